/*
 * Gives the C library's own text for an error number, unchanged.
 */
#include <cstring>

#include "texts/system_words.h"

namespace tavrinok {

std::string SystemErrorText(int code) {
  return std::strerror(code);
}

}  // namespace tavrinok
