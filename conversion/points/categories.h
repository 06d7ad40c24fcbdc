// The groups a table's waypoints fall into, by the category a heading's
// column gives them: a KML file keeps each group in a folder of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conversion/points/point.h"

namespace tavrinok {

struct Category {
  std::string text;  // the cell as typed, in `encoding`
  TextEncoding encoding = TextEncoding::kUtf8;
};

class Categories {
 public:
  // More groups than this are no legend a map program can show: the
  // waypoints of the later ones stay among those without a category.
  static constexpr std::size_t kMost = 30;
  // The number of the waypoint's group, from 1; 0 for none.
  static constexpr std::size_t kNone = 0;

  // Notes the waypoint's category, in the order the table first gives them.
  void Add(const Point& point);
  std::size_t Of(const Point& point) const;
  // Group n is All()[n - 1].
  const std::vector<Category>& All() const { return all_; }

 private:
  std::string_view Key(const Point& point) const;

  // Looked up by a view of the cell, with no copy of it.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  std::vector<Category> all_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> numbers_;
  mutable std::string unquoted_;
};

}  // namespace tavrinok
