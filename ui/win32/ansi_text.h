// The program's texts are UTF-8 in the sources; the ANSI calls of Windows
// take them in Windows-1251. Paths stay the system's bytes throughout.
#pragma once

#include <string>

namespace tavrinok::ui::win32 {

// One of the program's own texts for the ANSI calls.
std::string Cp1251(const char* utf8);

// A message for MessageBoxW: the program's UTF-8 text around path bytes in
// the ANSI code page, each byte read the way it makes sense.
std::wstring MessageText(const std::string& mixed);

}  // namespace tavrinok::ui::win32
