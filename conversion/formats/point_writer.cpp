#include "conversion/formats/point_writer.h"

namespace tavrinok {

char* ByteSink::Space(std::size_t size) {
  if (space_.size() < size) {
    std::string().swap(space_);  // sized exactly, as a line can be huge
    space_.resize(size);
  }
  return space_.data();
}

void ByteSink::Written(const char* end) {
  Write({space_.data(), static_cast<std::size_t>(end - space_.data())});
}

}  // namespace tavrinok
