// A table as a scrollsheet shows it, lent to the graph of one of its rows or
// columns: the title, the two heading lines, the row labels, the values
// (element (r, c), 1-based, at item ld (c - 1) + r, 4-byte reals or 8-byte
// ones with the sheet's 8-byte flag), the cell texts and the flags word of
// the sheet's form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

struct SheetBlock {
  std::span<const char> title;           // three lines of 62
  std::span<const char> heading_line_1;  // heading_length per column
  std::span<const char> heading_line_2;
  std::span<const char> row_labels;      // row_label_length per row
  std::int16_t rows = 0;
  std::int16_t columns = 0;
  std::int16_t row_label_length = 8;
  std::int16_t heading_length = 8;
  std::int16_t ld = 1;
  std::int16_t second_dimension = 1;
  std::span<std::byte> values;
  std::span<char> cell_texts;            // the cell texts, same shape as the values
  std::int16_t flags = 0;
};

}  // namespace qta
