// Putting a run's outputs in place on Windows: one after the other while
// console events wait, and paths compared by their files' identities.
#include "conversion/file_layer.h"
#include "conversion/temp_cleanup.h"

namespace tavrinok {

bool CommitOutputs(const std::vector<OutputFile*>& outputs,
                   const std::function<bool(const std::string&)>&) {
  const EndingDeferred allOrNone;
  for (OutputFile* output : outputs) output->Commit();
  return true;
}

bool NameOneFile(const std::string& a, const std::string& b) {
  const auto first = IdentifyPath(a);
  const auto second = IdentifyPath(b);
  return first && second && *first == *second;
}

}  // namespace tavrinok
