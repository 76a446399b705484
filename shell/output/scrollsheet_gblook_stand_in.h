// Stand-in for the block-to-graph routine of the graph side, which has not
// landed yet: the sheet's graph key calls it when the caller's graph hook
// does not take the graph. It builds nothing and leaves the cell texts alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qta::stand_in {

// Orientation > 0: a graph of that column; <= 0: of row -orientation. true
// when the cell texts were used as scratch and must be formatted again.
bool gblook(std::int16_t orientation, std::int16_t graph_type, std::span<const char> title,
            std::span<const char> heading_line_1, std::span<const char> heading_line_2,
            std::span<const char> row_labels, std::int16_t rows, std::int16_t columns, std::int16_t row_label_length,
            std::int16_t heading_length, std::int16_t ld, std::int16_t second_dimension,
            std::span<std::byte> values, std::span<char> cell_texts, std::int16_t flags);

}  // namespace qta::stand_in
