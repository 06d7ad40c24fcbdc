#include <langinfo.h>

#include <clocale>

#include "conversion/text/locale_separator.h"

namespace tavrinok {

char LocaleDecimalSeparator() {
  // Only here: loading the locale costs a third of the converter's memory.
  std::setlocale(LC_NUMERIC, "");
  const char* radix = nl_langinfo(RADIXCHAR);
  return radix != nullptr && radix[0] != '\0' ? radix[0] : '.';
}

}  // namespace tavrinok
