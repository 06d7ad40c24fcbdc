// A cell's text as the XML of the workbooks the tests and the benchmark
// make: only the two characters that would end the text are escaped.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok::testing_support {

inline std::string SheetText(std::string_view text) {
  std::string xml;
  for (const char c : text) {
    if (c == '&')
      xml += "&amp;";
    else if (c == '<')
      xml += "&lt;";
    else
      xml += c;
  }
  return xml;
}

}  // namespace tavrinok::testing_support
