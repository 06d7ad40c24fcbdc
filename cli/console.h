// The converter's texts to and from the user. They are UTF-8 inside, paths
// and words alike. On Windows a console gets them as UTF-16, whatever its
// code page, and a redirected stream in the console's output code page (the
// OEM code page without a console); elsewhere they go out as they are.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tavrinok::cli {

void Print(std::FILE* stream, std::string_view text);

// One line typed at `input`, without its end, as UTF-8. On Windows only a
// console is read.
std::string ReadReply(std::FILE* input);

}  // namespace tavrinok::cli
