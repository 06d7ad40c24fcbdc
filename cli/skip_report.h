// What the converter tells on standard error about the lines a run skipped.
#pragma once

#include <string>

#include "conversion/run/convert_table.h"

namespace tavrinok::cli {

// One line per listed skipped or remarked line, one for each rest, then the
// summary (naming the table's encoding when it is not Windows-1251), then the
// lines on the heading's columns and the datum; empty
// for a run that skipped and remarked nothing and has none of those. UTF-8.
std::string SkipReport(const RunSummary& summary);

}  // namespace tavrinok::cli
