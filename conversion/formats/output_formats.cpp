/*
 * Picks the output format from the path's ending, comparing the extension without regard to ASCII
 * case.
 */
#include "conversion/formats/output_formats.h"

#include "conversion/text/text_rules.h"

namespace tavrinok {

OutputFormat OutputFormatOf(std::string_view path) {
  for (const NamedOutputFormat& named : kNamedOutputFormats) {
    // The dot is included in the length, so a bare "gpx" (three bytes) never matches.
    const std::size_t length = named.extension.size() + 1;
    if (path.size() >= length && path[path.size() - length] == '.' &&
        SameIgnoringAsciiCase(path.substr(path.size() - named.extension.size()), named.extension))
      return named.format;
  }
  return OutputFormat::kOzi;
}

}  // namespace tavrinok
