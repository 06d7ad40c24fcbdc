/*
 * Decides what kind of spreadsheet a source is and holds what the two readers share. OpenSheet
 * refuses compound documents first, telling a password-protected package from an old binary one by
 * scanning for a stream name. It then opens the zip and tries the mimetype entry for ODS, then
 * [Content_Types].xml for an XLSX workbook part. CountAttribute, CheckCellLength and TextBudget
 * limit what a sheet may make the readers do. RowCells gathers one row's first cells for either
 * reader and hands them over with MoveTo.
 */
#include "conversion/sheets/sheet_reader.h"

#include <algorithm>
#include <array>

#include "conversion/sheets/sheet_cells.h"
#include "conversion/sheets/sheet_parts.h"
#include "conversion/sources/table_encoding.h"

namespace tavrinok {
namespace {

constexpr std::string_view kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::string_view kOdsTypes[] = {
    "application/vnd.oasis.opendocument.spreadsheet",
    "application/vnd.oasis.opendocument.spreadsheet-template"};
constexpr std::string_view kWorkbookTypes[] = {
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
    "application/vnd.ms-excel.sheet.macroEnabled.main+xml"};

// An Office document saved with a password is a compound document holding
// the encrypted package; any other compound document is an old binary
// format (.xls).
[[noreturn]] void RefuseCompoundDocument(RandomAccessSource& file) {
  static constexpr char16_t kStream[] = u"EncryptedPackage";
  std::string name;
  // The stream name as UTF-16LE bytes, each character followed by a zero byte, 32 bytes in all.
  for (const char16_t c : std::u16string_view(kStream)) name += {static_cast<char>(c), '\0'};
  constexpr std::size_t kChunk = 64 * 1024;
  std::string window(kChunk + name.size(), '\0');
  std::size_t kept = 0;
  for (std::uint64_t at = 0;;) {
    // After the first chunk, reads land behind the bytes carried over, and the window leaves room
    // for them.
    const std::size_t got = file.ReadAt(at, window.data() + kept, kChunk);
    if (std::string_view(window.data(), kept + got).find(name) != std::string_view::npos)
      throw SheetError(SheetProblem::kPasswordProtected);
    // A short read means the end of the file; the last chunk has already been searched.
    if (got < kChunk) break;
    at += got;
    const std::size_t total = kept + got;
    // The last name.size()-1 bytes are moved to the window's front, so a name split across two
    // chunks is still found.
    kept = std::min(total, name.size() - 1);
    std::copy(window.begin() + (total - kept), window.begin() + total, window.begin());
  }
  throw SheetError(SheetProblem::kOldBinaryFormat);
}

std::string SmallEntryText(ZipArchive& archive, const ZipEntry& entry) {
  constexpr std::size_t kLongest = 256;
  // Larger entries give empty text, which matches no ODS type.
  if (entry.size > kLongest) return {};
  const auto stream = archive.Open(entry);
  std::string text(kLongest, '\0');
  std::size_t size = 0;
  // Read to its end, where the CRC is checked.
  while (const std::size_t got = stream->Read(text.data() + size, kLongest - size)) size += got;
  text.resize(size);
  return text;
}

// The workbook's part name, from [Content_Types].xml; empty when the package
// holds none (a text document or a presentation).
std::string WorkbookPart(ZipArchive& archive, const ZipEntry& types) {
  XmlPart part(archive, types);
  for (;;) {
    const auto event = part.xml.Next();
    if (event == XmlReader::Event::kDone) return {};
    if (event != XmlReader::Event::kStart || part.xml.name() != "Override") continue;
    const auto type = part.xml.Attribute("ContentType");
    const auto name = part.xml.Attribute("PartName");
    // The first Override with a workbook content type wins, and its leading slash is dropped so it
    // matches the archive's entry names.
    if (type && name &&
        std::find(std::begin(kWorkbookTypes), std::end(kWorkbookTypes), *type) !=
            std::end(kWorkbookTypes))
      return std::string(name->substr(name->starts_with('/') ? 1 : 0));
  }
}

}  // namespace

SourceKind KindOfSource(std::string_view start) {
  return LooksLikeZip(start) || start.starts_with(kCompoundSignature) ? SourceKind::kSpreadsheet
                                                                      : SourceKind::kText;
}

std::unique_ptr<SheetReader> OpenSheet(RandomAccessSource& file, char decimalSeparator) {
  std::array<char, kSourceKindBytes> start{};
  const std::size_t got = file.ReadAt(0, start.data(), start.size());
  // A source shorter than the signature gives fewer bytes and does not match.
  if (std::string_view(start.data(), got).starts_with(kCompoundSignature))
    RefuseCompoundDocument(file);
  auto archive = std::make_unique<ZipArchive>(file);
  // A package whose mimetype names no spreadsheet may still be a workbook by its content types.
  if (const ZipEntry* mimetype = archive->Find("mimetype")) {
    const std::string type = SmallEntryText(*archive, *mimetype);
    if (std::find(std::begin(kOdsTypes), std::end(kOdsTypes), type) != std::end(kOdsTypes))
      return OpenOds(std::move(archive), decimalSeparator);
  }
  if (const ZipEntry* types = archive->Find("[Content_Types].xml")) {
    std::string workbook = WorkbookPart(*archive, *types);
    if (!workbook.empty())
      return OpenXlsx(std::move(archive), std::move(workbook), decimalSeparator);
  }
  throw SheetError(SheetProblem::kNotSpreadsheet);
}

std::int64_t CountAttribute(std::optional<std::string_view> value, std::int64_t fallback,
                            std::int64_t ceiling) {
  if (!value) return fallback;
  // A present but empty attribute, or one with a sign or any non-digit, is kDamaged.
  if (value->empty()) throw SheetError(SheetProblem::kDamaged);
  std::int64_t count = 0;
  for (const char c : *value) {
    if (c < '0' || c > '9') throw SheetError(SheetProblem::kDamaged);
    // Saturating at each digit keeps the count from overflowing as long as ceiling*10+9 fits: with
    // ceiling 1048577, "99999999999" reads as 1048577.
    count = std::min(ceiling, count * 10 + (c - '0'));
  }
  return count;
}

void CheckCellLength(const std::string& text) {
  if (text.size() > kLongestCellText) throw SheetError(SheetProblem::kXmlTooComplex);
}

void TextBudget::Spend(std::uint64_t bytes) {
  // The total is kept across every call, so the limit holds for the whole sheet, shared strings
  // included.
  spent_ += bytes;
  if (spent_ > kMostCellBytes) throw SheetError(SheetProblem::kZipBomb);
}

void RowCells::Clear() {
  // Only the cells below used_ can hold text, so clearing them leaves every kept cell empty.
  for (std::size_t i = 0; i < used_; ++i) {
    cells_[i].clear();
    stored_[i].clear();
  }
  used_ = 0;
  formulas_ = 0;
}

void RowCells::MarkFormula(std::int64_t column, std::int64_t repeat) {
  const auto kept = static_cast<std::int64_t>(kSheetCellsKept);
  // The range is cut at kSheetCellsKept, so the shift never reaches 64 bits.
  for (std::int64_t i = column; i < std::min(column + repeat, kept); ++i)
    formulas_ |= std::uint64_t{1} << i;
  if (column < kept)
    used_ = std::max(used_, static_cast<std::size_t>(std::min(column + repeat, kept)));
}

void RowCells::Put(std::int64_t column, std::int64_t repeat, std::string& text,
                   const std::string& stored) {
  // Empty text leaves the row as it is, so empty cells never move used_ forward.
  if (text.empty() || column >= static_cast<std::int64_t>(kSheetCellsKept)) return;
  // Nothing checks the XML's bytes; the writers of XML need UTF-8 cells.
  RepairUtf8(text);
  CellAsField(text);
  const auto last = static_cast<std::size_t>(
      std::min<std::int64_t>(column + repeat, static_cast<std::int64_t>(kSheetCellsKept)));
  // Each kept copy is charged: "ab" at column 62 repeated 5 times keeps 2 cells and spends 4
  // bytes.
  budget_.Spend(text.size() * (last - static_cast<std::size_t>(column)));
  for (auto i = static_cast<std::size_t>(column); i < last; ++i) {
    cells_[i] = text;
    stored_[i] = stored;
  }
  used_ = std::max(used_, last);
}

void RowCells::MoveTo(std::int64_t lineNumber, SheetRow& row) {
  row.lineNumber = lineNumber;
  row.formulasWithoutValue = formulas_;
  row.cells.resize(used_);
  row.stored.resize(used_);
  for (std::size_t i = 0; i < used_; ++i) {
    // Swapping hands over the strings without copying them; the row's old strings come back and
    // are emptied by Clear, keeping their storage.
    row.cells[i].swap(cells_[i]);
    row.stored[i].swap(stored_[i]);
  }
  Clear();
}

}  // namespace tavrinok
