/*
 * Asks Windows for the user's decimal separator; the returned length counts the terminating zero,
 * so 1 means empty.
 */
#include <windows.h>

#include "conversion/text/locale_separator.h"

namespace tavrinok {

char LocaleDecimalSeparator() {
  char separator[8];
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                    static_cast<int>(sizeof separator));
  return length > 1 ? separator[0] : '.';
}

}  // namespace tavrinok
