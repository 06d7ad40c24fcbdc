// The settings file's text. On Windows it is in the ANSI code page, as
// programs of this kind have always kept it, while paths inside the program
// are UTF-8; elsewhere paths are the file's bytes as they are.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// The file's content as the program's paths and words. On Windows a file
// in UTF-8 (with or without a mark) or in UTF-16 with a mark is read too;
// with UTF-8 as the ANSI code page, a file that is not UTF-8 is read in the
// user's legacy code page (Windows-1251 for Russian), as it was written.
std::string SettingsText(std::string_view fileBytes);

// The file's bytes for its whole text. On Windows: the ANSI code page when
// it holds every letter, else UTF-8 with a byte-order mark, so that no path
// is lost.
std::string SettingsBytes(const std::string& text);

#ifdef _WIN32
// The same with `ansiCodePage` as the ANSI code page.
std::string SettingsText(std::string_view fileBytes, unsigned ansiCodePage);
std::string SettingsBytes(const std::string& text, unsigned ansiCodePage);
#endif

}  // namespace tavrinok
