// The active sheet of an Office Open XML workbook: workbook.xml's activeTab
// names the sheet, its relationship the part; the sheet's rows are streamed,
// the shared strings read as they are named.
#include <charconv>
#include <map>
#include <system_error>
#include <vector>

#include "conversion/sheets/number_format.h"
#include "conversion/sheets/shared_strings.h"
#include "conversion/sheets/sheet_cells.h"
#include "conversion/sheets/sheet_parts.h"

namespace tavrinok {
namespace {

using Event = XmlReader::Event;

// Far more cell formats than a real workbook holds.
constexpr std::size_t kMostCellFormats = 65536;

// One entry of a .rels part, keyed by its Id in ReadRelationships.
struct Relationship {
  std::string type;
  std::string target;  // a part name, without the leading slash
};

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string FolderOf(std::string_view part) {
  // "xl/workbook.xml" gives "xl/"; a name without a slash gives an empty folder.
  const auto slash = part.rfind('/');
  return std::string(slash == std::string_view::npos ? "" : part.substr(0, slash + 1));
}

// A relationship's target as a part name: absolute, or relative to the
// folder of the part it belongs to, with "." and ".." resolved.
std::string ResolveTarget(std::string_view folder, std::string_view target) {
  std::string joined = target.starts_with('/') ? std::string(target.substr(1))
                                               : std::string(folder) + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The <= also takes the last segment, the one after the final slash.
  while (start <= joined.size()) {
    auto slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    const std::string segment = joined.substr(start, slash - start);
    if (segment == "..") {
      // A ".." at the root is dropped, so a target never climbs out of the archive's names.
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string part;
  for (const std::string& s : segments) part += (part.empty() ? "" : "/") + s;
  return part;
}

const ZipEntry& RequiredPart(ZipArchive& archive, const std::string& name) {
  const ZipEntry* entry = archive.Find(name);
  if (!entry) throw SheetError(SheetProblem::kDamaged);
  return *entry;
}

std::map<std::string, Relationship> ReadRelationships(ZipArchive& archive,
                                                      const std::string& part) {
  const std::string folder = FolderOf(part);
  // The relationships of "xl/workbook.xml" live in "xl/_rels/workbook.xml.rels"; when that part is
  // missing, RequiredPart throws kDamaged.
  const std::string name = folder + "_rels/" + part.substr(folder.size()) + ".rels";
  XmlPart rels(archive, RequiredPart(archive, name));
  std::map<std::string, Relationship> found;
  for (Event e; (e = rels.xml.Next()) != Event::kDone;) {
    if (e != Event::kStart || rels.xml.name() != "Relationship") continue;
    const auto id = rels.xml.Attribute("Id");
    const auto type = rels.xml.Attribute("Type");
    const auto target = rels.xml.Attribute("Target");
    // Relationships missing an attribute and external targets are passed over; a later duplicate
    // Id replaces the earlier one.
    if (!id || !type || !target || rels.xml.Attribute("TargetMode") == "External") continue;
    found[std::string(*id)] = {std::string(*type), ResolveTarget(folder, *target)};
  }
  return found;
}

// The column of a reference such as "AB12", from 0; -1 when it has none.
std::int64_t ReferenceColumn(std::string_view reference) {
  std::int64_t column = 0;
  std::size_t i = 0;
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i)
    column = std::min(column * 26 + (reference[i] - 'A' + 1), kSheetMostColumns + 1);
  return i == 0 ? -1 : column - 1;
}

// The format code of each cell format (a cell's s attribute), from
// styles.xml; empty for General.
std::vector<std::string> ReadCellFormats(ZipArchive& archive, const std::string& part) {
  XmlPart styles(archive, RequiredPart(archive, part));
  std::map<std::int64_t, std::string> codes;
  std::vector<std::string> formats;
  std::size_t cellXfs = 0;  // depth of <cellXfs> while inside it
  for (Event e; (e = styles.xml.Next()) != Event::kDone;) {
    XmlReader& xml = styles.xml;
    // Leaving <cellXfs> ends the counting, so xf elements of other lists are never taken as cell
    // formats.
    if (e == Event::kEnd && xml.depth() < cellXfs) cellXfs = 0;
    if (e != Event::kStart) continue;
    if (xml.name() == "numFmt") {
      // A numFmt is seen only by the xf elements that come after it.
      codes[CountAttribute(xml.Attribute("numFmtId"), 0, 1 << 20)] =
          xml.Attribute("formatCode").value_or("");
    } else if (xml.name() == "cellXfs") {
      cellXfs = xml.depth();
    } else if (xml.name() == "xf" && cellXfs != 0 && xml.depth() == cellXfs + 1) {
      if (formats.size() >= kMostCellFormats) throw SheetError(SheetProblem::kXmlTooComplex);
      const std::int64_t id = CountAttribute(xml.Attribute("numFmtId"), 0, 1 << 20);
      const auto custom = codes.find(id);
      // An id without a custom code falls back to the built-in format of that number.
      formats.emplace_back(custom != codes.end() ? std::string_view(custom->second)
                                                 : BuiltinNumberFormat(static_cast<int>(id)));
    }
  }
  return formats;
}

class XlsxSheet final : public SheetReader {
 public:
  XlsxSheet(std::unique_ptr<ZipArchive> archive, const std::string& workbook, char decimalSeparator)
      : archive_(std::move(archive)), decimalSeparator_(decimalSeparator) {
    // The relationships are read first, since the sheet list names its parts only through their
    // Ids.
    const auto rels = ReadRelationships(*archive_, workbook);
    std::int64_t active = 0;
    std::vector<std::string> sheetIds;
    {
      XmlPart book(*archive_, RequiredPart(*archive_, workbook));
      bool viewSeen = false;
      for (Event e; (e = book.xml.Next()) != Event::kDone;) {
        if (e != Event::kStart) continue;
        if (book.xml.name() == "workbookView" && !viewSeen) {
          // Only the first workbookView counts; without activeTab the first sheet is taken.
          active = CountAttribute(book.xml.Attribute("activeTab"), 0, 1 << 30);
          viewSeen = true;
        } else if (book.xml.name() == "calcPr") {
          // Written by tools that store no results, or placeholders for them.
          const auto full = book.xml.Attribute("fullCalcOnLoad");
          resultsStale_ = full == "1" || full == "true";
        } else if (book.xml.name() == "workbookPr") {
          const auto system = book.xml.Attribute("date1904");
          system1904_ = system == "1" || system == "true";
        } else if (book.xml.name() == "sheet") {
          // Sheet ids are kept in document order, so activeTab indexes them directly.
          sheetIds.emplace_back(book.xml.Attribute("id").value_or(""));
        }
      }
    }
    // The active sheet, or the first worksheet when it is a chart.
    const auto worksheet = [&](std::size_t i) -> const Relationship* {
      const auto rel = rels.find(sheetIds[i]);
      return rel != rels.end() && EndsWith(rel->second.type, "/worksheet") ? &rel->second : nullptr;
    };
    const Relationship* sheet = nullptr;
    // An activeTab beyond the list, or naming something other than a worksheet, falls back to the
    // first worksheet in order.
    if (active < static_cast<std::int64_t>(sheetIds.size()))
      sheet = worksheet(static_cast<std::size_t>(active));
    for (std::size_t i = 0; !sheet && i < sheetIds.size(); ++i) sheet = worksheet(i);
    if (!sheet) throw SheetError(SheetProblem::kDamaged);
    for (const auto& [id, rel] : rels) {
      if (EndsWith(rel.type, "/sharedStrings"))
        shared_.emplace(*archive_, RequiredPart(*archive_, rel.target), budget_);
      if (EndsWith(rel.type, "/styles")) formats_ = ReadCellFormats(*archive_, rel.target);
    }
    // The sheet part is opened last, once the shared strings and formats its cells need are in
    // place.
    part_.emplace(*archive_, RequiredPart(*archive_, sheet->target));
  }

  bool Next(SheetRow& row) override {
    while (part_) {
      const Event e = part_->xml.Next();
      if (e == Event::kDone) {
        part_.reset();
        break;
      }
      if (e != Event::kStart || part_->xml.name() != "row") continue;
      const std::int64_t line =
          CountAttribute(part_->xml.Attribute("r"), lastLine_ + 1, kSheetMostRows + 1);
      if (line > kSheetMostRows) throw SheetError(SheetProblem::kTooManyRows);
      if (line < 1) throw SheetError(SheetProblem::kDamaged);  // rows count from 1
      // lastLine_ moves on even for a row that turns out empty, so unnumbered rows after it keep
      // their places.
      lastLine_ = line;
      ReadRow();
      // Rows with neither text nor a formula without a value are passed over.
      if (cells_.Empty()) continue;
      cells_.MoveTo(line, row);
      return true;
    }
    return false;
  }

 private:
  void ReadRow() {
    XmlReader& xml = part_->xml;
    const std::size_t rowDepth = xml.depth();
    // Starting at -1, a first cell without r lands in column 0, and each later one follows its
    // neighbour.
    std::int64_t column = -1;
    for (;;) {
      const Event e = xml.Next();
      if (e == Event::kEnd && xml.depth() < rowDepth) return;
      if (e != Event::kStart || xml.name() != "c" || xml.depth() != rowDepth + 1) continue;
      const auto reference = xml.Attribute("r");
      const std::int64_t given = reference ? ReferenceColumn(*reference) : -1;
      column = given >= 0 ? given : column + 1;
      // Checked before the kept-column test, so a reference past the sheet's largest column is
      // refused even though its cell would not be kept.
      if (column >= kSheetMostColumns) throw SheetError(SheetProblem::kTooManyColumns);
      if (column >= static_cast<std::int64_t>(kSheetCellsKept)) {
        // Cells come in the order of their columns: the rest are not kept.
        xml.SkipToEnd();
        xml.SkipToEnd();
        return;
      }
      // A formula without a trusted value leaves the cell's text empty but is still marked.
      if (ReadCell())
        cells_.Put(column, 1, text_, stored_);
      else
        cells_.MarkFormula(column, 1);
    }
  }

  // The cell's text into text_, as its type says; false for a formula
  // without a result to trust.
  bool ReadCell() {
    XmlReader& xml = part_->xml;
    // A cell without t is a number.
    const std::string type(xml.Attribute("t").value_or("n"));
    const auto style = static_cast<std::size_t>(
        CountAttribute(xml.Attribute("s"), 0, static_cast<std::int64_t>(kMostCellFormats)));
    const std::size_t cellDepth = xml.depth();
    text_.clear();
    stored_.clear();
    bool inValue = false;
    bool formula = false;
    bool valued = false;
    for (;;) {
      const Event e = xml.Next();
      if (e == Event::kEnd) {
        if (xml.depth() < cellDepth) break;
        // Any end inside the cell closes the value, so only the text directly in <v> is gathered.
        inValue = false;
      } else if (e == Event::kStart && xml.depth() == cellDepth + 1) {
        inValue = xml.name() == "v";
        valued |= inValue;
        formula |= xml.name() == "f";
        // An inline string's text comes from ReadRichText, which reads to the end of <is>.
        if (xml.name() == "is") ReadRichText(xml, text_);
      } else if (e == Event::kText && inValue) {
        text_ += xml.text();
        CheckCellLength(text_);
      }
    }
    // With fullCalcOnLoad set, every formula's stored result is treated as stale, even one that is
    // present.
    if (formula && (!valued || resultsStale_)) {
      text_.clear();
      return false;
    }
    // An empty cell returns true, and Put then leaves the row as it is.
    if (text_.empty()) return true;
    if (type == "s") {
      if (!shared_) throw SheetError(SheetProblem::kDamaged);
      // The value must be digits only; an index past the last string the part holds is kDamaged
      // from At.
      const std::int64_t index = CountAttribute(text_, 0, std::int64_t{1} << 40);
      text_ = shared_->At(static_cast<std::uint64_t>(index));
    } else if (type == "str") {
      DecodeOoxmlEscapes(text_);
    } else if (type == "b") {
      // As Calc shows them in Russian, and an .ods saved by it holds them.
      text_ = text_ == "0" ? "ЛОЖЬ" : "ИСТИНА";
    } else if (type == "n") {
      std::string stored = NumberCellText(text_, decimalSeparator_);
      double value = 0;
      const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
      std::string shown;
      if (style < formats_.size() && !formats_[style].empty() && error == std::errc() &&
          end == text_.data() + text_.size())
        shown = FormatNumber(value, formats_[style], decimalSeparator_, system1904_);
      // A format that gives the same text as the stored number keeps only one text. When a format
      // shows 12.5 as 12.50, the cell shows "12.50" and stored_ keeps "12.5", with the decimal
      // separator in place of the point.
      if (shown.empty() || shown == stored) {
        text_ = std::move(stored);
      } else {
        text_ = std::move(shown);
        stored_ = std::move(stored);
      }
    }
    return true;
  }

  // Declared first so it is destroyed last, after shared_ and part_, whose streams it opened.
  std::unique_ptr<ZipArchive> archive_;
  const char decimalSeparator_;
  TextBudget budget_;
  std::optional<SharedStrings> shared_;
  std::optional<XmlPart> part_;
  std::int64_t lastLine_ = 0;
  bool resultsStale_ = false;
  bool system1904_ = false;
  std::vector<std::string> formats_;
  // Built from budget_, declared above, so cells and shared strings spend from one budget.
  RowCells cells_{budget_};
  // Reused for every cell, so their storage carries from cell to cell.
  std::string text_;
  std::string stored_;
};

}  // namespace

std::unique_ptr<SheetReader> OpenXlsx(std::unique_ptr<ZipArchive> archive, std::string workbookPart,
                                      char decimalSeparator) {
  // The constructor reads the relationships, the workbook and the styles, so a SheetError can come
  // before any row is read.
  return std::make_unique<XlsxSheet>(std::move(archive), workbookPart, decimalSeparator);
}

}  // namespace tavrinok
