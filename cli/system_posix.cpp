#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "cli/system.h"

namespace tavrinok::cli {

void KeepStandardStreamsBinary() {}

char LocaleDecimalSeparator() {
  // Only here: loading the locale costs a third of the converter's memory.
  std::setlocale(LC_NUMERIC, "");
  const char* radix = nl_langinfo(RADIXCHAR);
  return radix != nullptr && radix[0] != '\0' ? radix[0] : '.';
}

bool StandardInputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

std::string SystemErrorText(int code) {
  return std::strerror(code);
}

}  // namespace tavrinok::cli
