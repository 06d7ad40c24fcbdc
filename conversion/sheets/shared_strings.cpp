#include "conversion/sheets/shared_strings.h"

#include "conversion/sheets/sheet_cells.h"

namespace tavrinok {
namespace {

using Event = XmlReader::Event;

// What each string costs beyond its bytes: its place in the index, and the
// parsing of its elements, so that countless empty strings are refused as
// soon as a few long ones would be.
constexpr std::uint64_t kStringOverhead = 64;

}  // namespace

void ReadRichText(XmlReader& xml, std::string& text) {
  const std::size_t depth = xml.depth();
  std::size_t textDepth = 0;  // inside a <t> that counts
  std::size_t phonetic = 0;   // inside an <rPh>
  for (;;) {
    const Event e = xml.Next();
    if (e == Event::kEnd) {
      if (xml.depth() < depth) break;
      if (xml.depth() < textDepth) textDepth = 0;
      if (xml.depth() < phonetic) phonetic = 0;
    } else if (e == Event::kStart) {
      if (xml.name() == "rPh" && phonetic == 0) phonetic = xml.depth();
      if (xml.name() == "t" && phonetic == 0 && textDepth == 0) textDepth = xml.depth();
    } else if (e == Event::kText && textDepth != 0) {
      text += xml.text();
      CheckCellLength(text);
    }
  }
  DecodeOoxmlEscapes(text);
}

SharedStrings::SharedStrings(ZipArchive& archive, const ZipEntry& part, TextBudget& budget)
    : part_(archive, part), budget_(budget) {}

bool SharedStrings::ReadOne() {
  for (Event e; !done_ && (e = part_.xml.Next()) != Event::kDone;) {
    if (e != Event::kStart || part_.xml.name() != "si") continue;
    piece_.clear();
    ReadRichText(part_.xml, piece_);
    const std::uint64_t cost = piece_.size() + kStringOverhead;
    held_ += cost;
    if (held_ > kMostSharedStringBytes) throw SheetError(SheetProblem::kTooManySharedStrings);
    budget_.Spend(cost);
    text_ += piece_;
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    return true;
  }
  done_ = true;
  return false;
}

std::string_view SharedStrings::At(std::uint64_t index) {
  while (index >= ends_.size())
    if (!ReadOne()) throw SheetError(SheetProblem::kDamaged);
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(text_).substr(begin, ends_[index] - begin);
}

}  // namespace tavrinok
