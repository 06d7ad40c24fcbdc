// Paths and texts are UTF-8 inside the program on Windows; the system's W
// functions take UTF-16. The one place where the two meet.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::wstring Widen(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view wide);

// UTF-8 to the ANSI code page `codePage`. A character it lacks becomes "?",
// never a look-alike that could name another file, and sets `lost`.
std::string ToCodePage(std::string_view utf8, unsigned codePage, bool& lost);

// A path for the W calls: widened and, where its full form is MAX_PATH
// characters or more, that form with the \\?\ prefix, which takes the
// longer paths NTFS allows: a temporary name beside a target that fits
// within MAX_PATH may itself not fit.
std::wstring SystemPath(std::string_view utf8);

}  // namespace tavrinok
