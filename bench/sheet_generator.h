// The benchmark's points as spreadsheets: an .ods marked up as LibreOffice
// Calc writes it and an .xlsx with shared strings as Excel writes it, made
// from a UTF-8 source table so that all three must give the same files.
#pragma once

#include <string>

namespace tavrinok::bench {

void WriteSpreadsheets(const std::string& utf8Table, const std::string& odsPath,
                       const std::string& xlsxPath);

}  // namespace tavrinok::bench
