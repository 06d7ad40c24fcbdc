// The active sheet of an OpenDocument spreadsheet: its name from
// settings.xml, its rows streamed from content.xml.
#include <optional>

#include "conversion/sheets/ods_values.h"
#include "conversion/sheets/sheet_cells.h"
#include "conversion/sheets/sheet_parts.h"

namespace tavrinok {
namespace {

using Event = XmlReader::Event;

bool IsNumberType(std::optional<std::string_view> type) {
  return type && (*type == "float" || *type == "percentage" || *type == "currency");
}

// A saved password encrypts the parts and says so in the manifest.
bool IsEncrypted(ZipArchive& archive) {
  const ZipEntry* manifest = archive.Find("META-INF/manifest.xml");
  if (!manifest) return false;
  XmlPart part(archive, *manifest);
  for (Event e; (e = part.xml.Next()) != Event::kDone;)
    if (e == Event::kStart && part.xml.name() == "encryption-data") return true;
  return false;
}

// The name in settings.xml's ActiveTable item; empty when it has none.
std::string ActiveTableName(ZipArchive& archive) {
  const ZipEntry* settings = archive.Find("settings.xml");
  if (!settings) return {};
  XmlPart part(archive, *settings);
  for (Event e; (e = part.xml.Next()) != Event::kDone;) {
    if (e != Event::kStart || part.xml.name() != "config-item" ||
        part.xml.Attribute("name") != "ActiveTable")
      continue;
    std::string name;
    while ((e = part.xml.Next()) == Event::kText) name += part.xml.text();
    return name;
  }
  return {};
}

// Whether meta.xml names as the generator an office suite, which stores a
// result for every formula; scripts write formulas with none, or with a
// placeholder.
bool StoresFormulaResults(ZipArchive& archive) {
  const ZipEntry* meta = archive.Find("meta.xml");
  if (!meta) return false;
  XmlPart part(archive, *meta);
  for (Event e; (e = part.xml.Next()) != Event::kDone;) {
    if (e != Event::kStart || part.xml.name() != "generator") continue;
    std::string generator;
    while ((e = part.xml.Next()) == Event::kText) generator += part.xml.text();
    for (char& c : generator) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    static constexpr std::string_view kSuites[] = {
        "libreoffice",     "openoffice", "staroffice", "neooffice",  "collabora",
        "microsoftoffice", "calligra",   "koffice",    "onlyoffice", "gnumeric"};
    for (const std::string_view suite : kSuites)
      if (generator.find(suite) != std::string::npos) return true;
    return false;
  }
  return false;
}

class OdsSheet final : public SheetReader {
 public:
  OdsSheet(std::unique_ptr<ZipArchive> archive, char decimalSeparator)
      : archive_(std::move(archive)), decimalSeparator_(decimalSeparator) {
    if (IsEncrypted(*archive_)) throw SheetError(SheetProblem::kPasswordProtected);
    content_ = archive_->Find("content.xml");
    if (!content_) throw SheetError(SheetProblem::kDamaged);
    resultsStored_ = StoresFormulaResults(*archive_);
    const std::string active = ActiveTableName(*archive_);
    // A name that no table has leaves the first table.
    if (!FindTable(active) && !active.empty()) FindTable({});
  }

  bool Next(SheetRow& row) override {
    if (repeatsLeft_ > 0) {
      --repeatsLeft_;
      budget_.Spend(repeatedBytes_);
      row = repeated_;
      row.lineNumber = repeatedLine_++;
      row.repeatsPrevious = true;
      return true;
    }
    while (part_) {
      const Event e = part_->xml.Next();
      if (e == Event::kEnd && part_->xml.depth() < tableDepth_) part_.reset();
      if (e != Event::kStart || part_->xml.name() != "table-row") continue;
      const std::int64_t repeat =
          CountAttribute(part_->xml.Attribute("number-rows-repeated"), 1, kSheetMostRows + 1);
      ReadRow();
      const std::int64_t line = nextLine_;
      nextLine_ += std::max<std::int64_t>(repeat, 1);
      if (nextLine_ - 1 > kSheetMostRows) throw SheetError(SheetProblem::kTooManyRows);
      if (cells_.Empty()) continue;
      cells_.MoveTo(line, row);
      row.repeatsPrevious = false;
      if (repeat > 1) {
        repeated_ = row;
        repeatedBytes_ = 0;
        for (const std::string& cell : row.cells) repeatedBytes_ += cell.size();
        repeatsLeft_ = repeat - 1;
        repeatedLine_ = line + 1;
      }
      return true;
    }
    return false;
  }

 private:
  // Reads content.xml up to the start of the table named `name`, or of the
  // first one for an empty name.
  bool FindTable(const std::string& name) {
    part_.emplace(*archive_, *content_);
    for (Event e; (e = part_->xml.Next()) != Event::kDone;) {
      if (e == Event::kStart && part_->xml.name() == "null-date")
        nullDate_ = part_->xml.Attribute("date-value").value_or(kOdsNullDate);
      if (e == Event::kStart && part_->xml.name() == "table" &&
          (name.empty() || part_->xml.Attribute("name") == name)) {
        tableDepth_ = part_->xml.depth();
        return true;
      }
    }
    part_.reset();
    return false;
  }

  void ReadRow() {
    const std::size_t rowDepth = part_->xml.depth();
    std::int64_t column = 0;
    for (;;) {
      const Event e = part_->xml.Next();
      if (e == Event::kEnd && part_->xml.depth() < rowDepth) return;
      if (e != Event::kStart || part_->xml.depth() != rowDepth + 1) continue;
      const std::string_view name = part_->xml.name();
      if (name != "table-cell" && name != "covered-table-cell") continue;
      if (column >= static_cast<std::int64_t>(kSheetCellsKept)) {
        part_->xml.SkipToEnd();
        part_->xml.SkipToEnd();
        return;
      }
      const std::int64_t repeat =
          CountAttribute(part_->xml.Attribute("number-columns-repeated"), 1, kSheetMostColumns + 1);
      if (ReadCell())
        cells_.Put(column, repeat, text_, stored_);
      else
        cells_.MarkFormula(column, repeat);
      column += repeat;
      if (column > kSheetMostColumns) throw SheetError(SheetProblem::kTooManyColumns);
    }
  }

  // The stored number of a boolean, date or time cell; empty for others.
  std::string StoredNumber(std::optional<std::string_view> type) const {
    const XmlReader& xml = part_->xml;
    if (type == "boolean") return std::string(xml.Attribute("boolean-value") == "true" ? "1" : "0");
    std::string stored;
    if (type == "date")
      stored = OdsDateNumber(xml.Attribute("date-value").value_or(""), nullDate_);
    else if (type == "time")
      stored = OdsTimeNumber(xml.Attribute("time-value").value_or(""));
    return stored.empty() ? stored : NumberCellText(stored, decimalSeparator_);
  }

  // The cell's text into text_: the text of its paragraphs (not of notes or
  // shapes inside it), as the sheet shows it; a cell that shows none gives
  // its stored number. A number cell's stored number goes into stored_ when
  // it shows another text. False
  // for a formula without a result to trust: none given, or a generator
  // that stores none.
  bool ReadCell() {
    text_.clear();
    XmlReader& xml = part_->xml;
    const std::size_t cellDepth = xml.depth();
    const auto type = xml.Attribute("value-type");
    if (xml.Attribute("formula") && (!resultsStored_ || !type)) {
      xml.SkipToEnd();
      return false;
    }
    const bool number = IsNumberType(type);
    stored_.clear();
    if (number) {
      if (const auto value = xml.Attribute("value"))
        stored_ = NumberCellText(*value, decimalSeparator_);
    }
    std::string stored = StoredNumber(type);
    bool firstParagraph = true;
    std::size_t paragraphDepth = 0;  // 0 outside a paragraph
    bool afterBlank = true;          // blanks collapse, leading ones go
    for (;;) {
      CheckCellLength(text_);
      const Event e = xml.Next();
      if (e == Event::kEnd) {
        if (xml.depth() < cellDepth) {
          if (text_.empty()) text_.swap(number ? stored_ : stored);
          if (text_ == stored_) stored_.clear();
          return true;
        }
        if (xml.depth() < paragraphDepth) paragraphDepth = 0;
        continue;
      }
      if (e == Event::kStart && paragraphDepth == 0) {
        if (xml.name() != "p" || xml.depth() != cellDepth + 1) continue;
        if (!firstParagraph) text_ += '\n';
        firstParagraph = false;
        paragraphDepth = xml.depth();
        afterBlank = true;
      } else if (e == Event::kStart) {
        const std::string_view name = xml.name();
        if (name == "s") {
          text_.append(static_cast<std::size_t>(CountAttribute(xml.Attribute("c"), 1, 1024)), ' ');
          afterBlank = false;
        } else if (name == "tab") {
          text_ += '\t';
          afterBlank = false;
        } else if (name == "line-break") {
          text_ += '\n';
          afterBlank = false;
        }
      } else if (e == Event::kText && paragraphDepth != 0) {
        for (const char c : xml.text()) {
          const bool blank = c == ' ' || c == '\t' || c == '\n';
          if (blank && afterBlank) continue;
          text_ += blank ? ' ' : c;
          afterBlank = blank;
        }
      }
    }
  }

  std::unique_ptr<ZipArchive> archive_;
  const char decimalSeparator_;
  const ZipEntry* content_ = nullptr;
  std::optional<XmlPart> part_;  // while the table is being read
  std::size_t tableDepth_ = 0;
  std::string nullDate_{kOdsNullDate};
  std::int64_t nextLine_ = 1;
  bool resultsStored_ = false;
  TextBudget budget_;
  RowCells cells_{budget_};
  std::string text_;
  std::string stored_;
  SheetRow repeated_;
  std::uint64_t repeatedBytes_ = 0;  // of its cells' text
  std::int64_t repeatsLeft_ = 0;
  std::int64_t repeatedLine_ = 0;
};

}  // namespace

std::unique_ptr<SheetReader> OpenOds(std::unique_ptr<ZipArchive> archive, char decimalSeparator) {
  return std::make_unique<OdsSheet>(std::move(archive), decimalSeparator);
}

}  // namespace tavrinok
