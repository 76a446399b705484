// The histogram on the canvas: one bar per category, as wide as the
// category's share of the range and as high as its density, framed, with a
// vertical scale on the left and, on the screen, the title on row 1.
#pragma once

#include <array>
#include <cstdint>

#include "modules/diagrams/diagram_job.h"

namespace qta {

struct HistogramLayout {
  int top = 1, left = 7, width = 74, height = 24;
  std::array<std::int16_t, kMaxBounds> bar_width{};  // columns of category k at k - 1
  std::array<std::int16_t, kMaxBounds> half_rows{};
  std::int16_t gap = 1;
};

inline HistogramLayout screen_histogram_layout() { return HistogramLayout{1, 7, 74, 24, {}, {}, 1}; }
inline HistogramLayout print_histogram_layout() { return HistogramLayout{1, 7, 73, 39, {}, {}, 1}; }

// Draws on the canvas face its mode flag chooses; counts are the job's integer counts.
void draw_histogram(const DiagramJob& job, HistogramLayout& layout);

}  // namespace qta
