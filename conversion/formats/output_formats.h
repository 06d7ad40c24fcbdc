// The formats an output is written in, each chosen by its file's name: the
// one table both the run and the windows' file dialogs read.
#pragma once

#include <array>
#include <string_view>

namespace tavrinok {

enum class OutputFormat { kOzi, kGpx, kKml };

struct NamedOutputFormat {
  OutputFormat format;
  std::string_view extension;  // without the dot, in small letters
  std::string_view title;      // as a file dialog lists it
};

// The formats a name's ending chooses; every other name is an OziExplorer
// waypoint or track file, as the output's box says.
inline constexpr std::array<NamedOutputFormat, 2> kNamedOutputFormats = {{
    {OutputFormat::kGpx, "gpx", "GPX"},
    {OutputFormat::kKml, "kml", "KML"},
}};

// By the ending, in any case: "Маршрут.GPX" is a GPX file.
OutputFormat OutputFormatOf(std::string_view path);

}  // namespace tavrinok
