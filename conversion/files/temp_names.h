// Names of temporary files: the target's name, a random part and the
// program's suffix, "points.wpt.k3x9q2mz.tavrinok-tmp". Created exclusively,
// such a name is this run's alone; no user file is taken for one by chance.
#pragma once

#include <string>

namespace tavrinok {

// Within a folder's limit of 255 bytes: a long target name is cut (at a
// character boundary) to make room for the rest.
std::string TempNameFor(const std::string& name);

// True for a name TempNameFor(name) could have given.
bool IsTempNameFor(const std::string& candidate, const std::string& name);

}  // namespace tavrinok
