// The settings file's text. On Windows it is in the ANSI code page, as
// programs of this kind have always kept it, while paths inside the program
// are UTF-8; elsewhere paths are the file's bytes as they are.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// The file's content as the program's paths and words. On Windows a file
// in UTF-8 (with or without a mark) or in UTF-16 with a mark is read too.
std::string SettingsText(std::string_view fileBytes);

// A path as the file stores it. Throws std::runtime_error naming the path
// when the file's encoding cannot hold it, rather than storing a mangled one.
std::string SettingsBytes(const std::string& path);

#ifdef _WIN32
// The same for the ANSI code page `codePage`.
std::string SettingsBytes(const std::string& path, unsigned codePage);
#endif

}  // namespace tavrinok
