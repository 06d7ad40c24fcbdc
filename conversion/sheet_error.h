// Why a spreadsheet cannot be read. Each has its own words, so that the user
// learns what to do about the file.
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
};

// The reason in Russian, to follow the file's name in a message.
std::string SheetProblemText(SheetProblem problem);

class SheetError : public std::runtime_error {
 public:
  explicit SheetError(SheetProblem problem)
      : std::runtime_error(SheetProblemText(problem)), problem_(problem) {}
  SheetProblem problem() const { return problem_; }

 private:
  SheetProblem problem_;
};

}  // namespace tavrinok
