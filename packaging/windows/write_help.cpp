// Writes the help window's text as help.txt for the installer and the zip:
// UTF-8 with a byte-order mark and CR LF, as Notepad shows it.
#include <cstdio>

#include "ui/logic/window_rules.h"

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 1;
  std::fputs("\xEF\xBB\xBF", file);
  for (const char* c = tavrinok::ui::kHelpText; *c != '\0'; ++c) {
    if (*c == '\n') std::fputc('\r', file);
    std::fputc(*c, file);
  }
  return std::fclose(file) == 0 ? 0 : 1;
}
