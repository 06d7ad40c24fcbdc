#include "conversion/datums/datum_heading.h"

#include <array>
#include <string>

#include "conversion/text/folded_cell.h"

namespace tavrinok {
namespace {

struct DatumName {
  std::string_view letters;
  std::string_view number;
};
// Folded: upper case Windows-1251, with С and К as the Latin C and K.
constexpr std::array<DatumName, 9> kNames = {{{"SK", "42"},
                                              {"SK", "1942"},
                                              {"CK", "42"},
                                              {"CK", "1942"},
                                              {"S", "42"},
                                              {"PULKOVO", "1942"},
                                              {"PULKOVO", "42"},
                                              {"\xCF\xD3\xCBK\xCE\xC2\xCE", "1942"},
                                              {"\xCF\xD3\xCBK\xCE\xC2\xCE", "42"}}};

// «Pulkovo 1942(58)» and «(83)» are later realisations with other
// parameters, not the SK-42 of the maps.
bool RealisationFollows(std::string_view text, std::size_t end) {
  if (end < text.size() && text[end] == ' ') ++end;
  const std::string_view rest = text.substr(end, 4);
  return rest == "(58)" || rest == "(83)";
}

// The length of a name of the datum at `at`: its letters, then a hyphen, a
// space or nothing, then its number, with no word byte just before it and no
// digit just after it. 0 when none starts there.
std::size_t NameLengthAt(std::string_view text, std::size_t at) {
  if (at > 0 && IsWordByte(static_cast<unsigned char>(text[at - 1]))) return 0;
  for (const DatumName& name : kNames) {
    if (text.substr(at, name.letters.size()) != name.letters) continue;
    std::size_t rest = at + name.letters.size();
    if (rest < text.size() && (text[rest] == '-' || text[rest] == ' ')) ++rest;
    if (text.substr(rest, name.number.size()) != name.number) continue;
    const std::size_t end = rest + name.number.size();
    if (end == text.size() || !IsDigit(static_cast<unsigned char>(text[end])))
      return RealisationFollows(text, end) ? 0 : end - at;
  }
  return 0;
}

bool NamesAt(std::string_view text, std::string_view word, std::size_t at) {
  if (at > 0 && IsWordByte(static_cast<unsigned char>(text[at - 1]))) return false;
  if (text.substr(at, word.size()) != word) return false;
  const std::size_t end = at + word.size();
  return end == text.size() || !IsWordByte(static_cast<unsigned char>(text[end])) ||
         IsDigit(static_cast<unsigned char>(text[end]));
}

bool NamesWgs84(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at)
    if (NamesAt(text, "WGS", at)) return true;
  return false;
}

// МСК-… (a local system of a region), or a later Pulkovo 1942.
bool NamesOtherDatum(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (NamesAt(text,
                "\xCC"
                "CK",
                at) ||
        NamesAt(text, "MSK", at))
      return true;
    for (const std::string_view pulkovo :
         {std::string_view("PULKOVO"), std::string_view("\xCF\xD3\xCBK\xCE\xC2\xCE")}) {
      if (!NamesAt(text, pulkovo, at)) continue;
      std::size_t end = at + pulkovo.size();
      if (end < text.size() && (text[end] == ' ' || text[end] == '-')) ++end;
      if (text.substr(end, 4) == "1942" && RealisationFollows(text, end + 4)) return true;
    }
  }
  return false;
}

}  // namespace

DatumNaming JudgeDatumCell(std::string_view cell) {
  const std::string text = FoldCell(cell);
  bool sk42 = false;
  for (std::size_t at = 0; at < text.size() && !sk42; ++at) sk42 = NameLengthAt(text, at) > 0;
  if (NamesOtherDatum(text)) return DatumNaming::kOtherDatum;
  if (!sk42) return DatumNaming::kNone;
  return NamesWgs84(text) ? DatumNaming::kAlsoWgs84 : DatumNaming::kSk42;
}

bool NamesPulkovo1942(std::string_view cell) {
  const std::string text = FoldCell(cell);
  for (std::size_t at = 0; at < text.size(); ++at)
    if (NameLengthAt(text, at) > 0) return true;
  return false;
}

bool HasDigitBesideDatumNames(std::string_view cell) {
  const std::string text = FoldCell(cell);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const std::size_t length = NameLengthAt(text, at)) {
      at += length - 1;
    } else if (IsDigit(static_cast<unsigned char>(text[at]))) {
      return true;
    }
  }
  return false;
}

}  // namespace tavrinok
