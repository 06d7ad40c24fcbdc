/*
 * Numbers the distinct category cells of waypoints from 1, in the order Add first sees them and up
 * to kMost groups, so that Of maps a point back to its group or kNone.
 */
#include "conversion/points/categories.h"

#include "conversion/text/cell_quotes.h"

namespace tavrinok {

std::string_view Categories::Key(const Point& point) const {
  return UnquotedCell(point.category, unquoted_);
}

void Categories::Add(const Point& point) {
  const std::string_view key = Key(point);
  // Empty keys, repeats and any key after the list is full add nothing; a new key's number is the
  // size plus one, so group n is All()[n - 1].
  if (key.empty() || all_.size() == kMost || numbers_.find(key) != numbers_.end()) return;
  numbers_.emplace(std::string(key), all_.size() + 1);
  all_.push_back({std::string(key), point.encoding});
}

std::size_t Categories::Of(const Point& point) const {
  if (all_.empty()) return kNone;
  const std::string_view key = Key(point);
  if (key.empty()) return kNone;
  const auto at = numbers_.find(key);
  return at == numbers_.end() ? kNone : at->second;
}

}  // namespace tavrinok
