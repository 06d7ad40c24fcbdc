// Names a case-blind file system (FAT, exFAT, NTFS, case-folded ext4) takes
// for one: the same letters in either case, Latin and Cyrillic (Ukrainian,
// Belarusian, Kazakh and the other Cyrillic alphabets too).
#pragma once

#include <string>

namespace tavrinok {

bool FoldedEqual(const std::string& a, const std::string& b);

}  // namespace tavrinok
