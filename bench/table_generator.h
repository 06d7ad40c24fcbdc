// Synthetic point tables for the benchmark: the converter's tab-separated
// source (Windows-1251 or UTF-8, CRLF, a heading row) and the same points as
// decimal degrees in a unicsv table for gpsbabel.
#pragma once

#include <cstdint>
#include <string>

namespace tavrinok::bench {

struct TableSize {
  std::uint64_t lines = 0;  // point lines, the heading row not counted
  std::uint64_t bytes = 0;  // of the source table
};

enum class TableText { kWindows1251, kUtf8 };
// Whether the heading row names SK-42, so that every point is transformed.
enum class TableDatum { kWgs84, kSk42 };
// The fixed columns (degrees and minutes), or columns a heading names with
// decimal degrees: Имя, Долгота, Широта, Высота, Описание, Тип; or with
// Gauss–Krüger grid coordinates: Имя, X, Y, Высота, Описание, Тип.
enum class TableLayout { kFixed, kNamed, kGrid };

// Writes `lines` points, or as many as reach `minBytes` when `lines` is 0.
// The same seed gives the same points in both formats and both texts.
TableSize WriteSourceTable(const std::string& path, std::uint64_t lines, std::uint64_t minBytes = 0,
                           TableText text = TableText::kWindows1251,
                           TableDatum datum = TableDatum::kWgs84,
                           TableLayout layout = TableLayout::kFixed);
void WriteUnicsvTable(const std::string& path, std::uint64_t lines);

}  // namespace tavrinok::bench
