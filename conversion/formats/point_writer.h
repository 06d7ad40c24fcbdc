// What every output format implements: points in, the file's bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/files/file_layer.h"
#include "conversion/points/point.h"

namespace tavrinok {

// Where a writer's bytes go: an output file, or memory in the tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Room for up to `size` bytes that a writer fills in place and hands over
  // with Written(end of them); valid until the next call. Here a buffer of
  // the sink's own, written through Write; a file's sink offers its own.
  virtual char* Space(std::size_t size);
  virtual void Written(const char* end);

 private:
  std::string space_;
};

class PointWriter {
 public:
  virtual ~PointWriter() = default;
  // The file's start and its end, around the points.
  virtual void Begin() = 0;
  virtual void End() = 0;
  // A file of one kind of points is never handed the other kind; a table
  // that changed between the passes could try, and that write must fail.
  virtual void Waypoint(const Point&, std::int64_t /*number*/) {
    throw FileError(file_code::kNotOpen);
  }
  virtual void TrackPoint(const Point&) { throw FileError(file_code::kNotOpen); }
};

}  // namespace tavrinok
