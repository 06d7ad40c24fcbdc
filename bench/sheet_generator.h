// The benchmark's points as spreadsheets: an .ods marked up as LibreOffice
// Calc writes it and an .xlsx with shared strings as Excel writes it, made
// from a UTF-8 source table so that all three must give the same files.
#pragma once

#include <string>

namespace tavrinok::bench {

void WriteSpreadsheets(const std::string& utf8Table, const std::string& odsPath,
                       const std::string& xlsxPath);

// Two small hostile files: an .xlsx whose one cell names the last of four
// million empty shared strings (stored, as deflate would give the ratio
// away), and an .ods of half a kilobyte whose one row, minutes 1E+308,
// repeats to the sheet's last row.
void WriteHostileSheets(const std::string& sharedStringsPath, const std::string& repeatsPath);

}  // namespace tavrinok::bench
