/*
 * Holds the lists of file types that each path box's dialog offers, and picks the extension a name
 * typed without one gets. Both functions read the same static lists, and each list ends with every
 * file, which has no extension.
 */
#include "ui/logic/file_types.h"

namespace tavrinok::ui {
namespace {

const FileType kEveryFile{"Все файлы", {}};
const FileType kGpx{"GPX", {"gpx"}};
const FileType kKml{"KML", {"kml"}};

}  // namespace

const std::vector<FileType>& FileTypesFor(PathBox box) {
  // A source is read by its content; its list only offers the usual kinds.
  static const std::vector<FileType> source{{"Таблицы", {"txt", "csv", "tsv", "ods", "xlsx"}},
                                            kEveryFile};
  static const std::vector<FileType> waypoints{
      {"Путевые точки OziExplorer", {"wpt"}}, kGpx, kKml, kEveryFile};
  static const std::vector<FileType> tracks{{"Трек OziExplorer", {"plt"}}, kGpx, kKml, kEveryFile};
  switch (box) {
    case PathBox::kSource:
      return source;
    case PathBox::kWaypoints:
      return waypoints;
    case PathBox::kTracks:
      break;
  }
  // kTracks, and any value outside the enum, fall through to the track list.
  return tracks;
}

std::string DefaultExtension(PathBox box, std::size_t chosen) {
  const std::vector<FileType>& types = FileTypesFor(box);
  const FileType& type = chosen < types.size() ? types[chosen] : types.back();
  // For example, waypoints with type 3 or with an out-of-range number gets every file, which has
  // no extension, so the first type's "wpt" is used.
  return type.extensions.empty() ? types.front().extensions.front() : type.extensions.front();
}

}  // namespace tavrinok::ui
