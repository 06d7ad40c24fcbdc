// What the converter tells on standard error about the lines a run skipped.
#pragma once

#include <string>

#include "conversion/run/convert_table.h"

namespace tavrinok::cli {

// One line per listed skipped line, one for the rest, then the summary;
// empty for a run that skipped nothing. UTF-8.
std::string SkipReport(const RunSummary& summary);

}  // namespace tavrinok::cli
