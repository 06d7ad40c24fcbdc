// Why a spreadsheet cannot be read. Each gets its own words from the front
// ends (UnreadableSheetText), so that the user learns what to do about it.
#pragma once

#include <stdexcept>
#include <string>

namespace tavrinok {

enum class SheetProblem {
  kPasswordProtected,
  kNotSpreadsheet,   // a zip archive, but no .ods or .xlsx workbook
  kOldBinaryFormat,  // an Excel 97-2003 workbook or another compound document
  kDamaged,          // broken, truncated, or not as the format says
  kUnsupportedCompression,
  kZipBomb,             // would unpack to far more than any sheet needs
  kEntityDeclarations,  // XML with a document type (entity bombs live there)
  kXmlTooComplex,       // nesting too deep, a tag or a text too long
  kTooManyColumns,
  kTooManyRows,
  kTooManySharedStrings,  // more than a table of points could need
};

class SheetError : public std::runtime_error {
 public:
  explicit SheetError(SheetProblem problem, std::string path = {})
      : std::runtime_error("unreadable spreadsheet"), problem_(problem), path_(std::move(path)) {}
  SheetProblem problem() const { return problem_; }
  // The source as the run was given it; empty below the run.
  const std::string& path() const { return path_; }

 private:
  SheetProblem problem_;
  std::string path_;
};

}  // namespace tavrinok
