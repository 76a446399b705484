// Filling runs of cells: the part of a run inside video memory is filled,
// the rest (before its start or past its end) is left alone.
#include "platform/video_memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qta {
namespace {

TEST(VideoMemory, FillCellsKeepsToVideoMemory) {
  struct Case {
    const char* what;
    std::int32_t start;  // byte offset of the first cell
    int count;
    std::int32_t first_filled;  // byte offsets of the cells filled, [first, last)
    std::int32_t end_filled;
  };
  const Case cases[] = {
      {"a row", 160, 80, 160, 320},
      {"one cell", 0, 1, 0, 2},
      {"past the end", 2 * kVideoCells - 6, 10, 2 * kVideoCells - 6, 2 * kVideoCells},
      {"from before the start", -4, 5, 0, 6},
      {"an odd place before the start", -3, 3, 1, 3},
      {"nothing", 100, 0, 100, 100},
      {"wholly past the end", 2 * kVideoCells, 4, 0, 0},
  };
  auto cells = video_memory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(cells.begin(), cells.end(), std::uint8_t{0});
    display_output_state().output_position = c.start;
    fill_cells(c.count, 'x', 0x1E);
    for (std::int32_t at = 0; at < 2 * kVideoCells; ++at) {
      const bool filled = at >= c.first_filled && at < c.end_filled;
      const std::uint8_t expected = !filled ? 0 : (at - c.first_filled) % 2 == 0 ? 'x' : 0x1E;
      ASSERT_EQ(cells[static_cast<std::size_t>(at)], expected) << at;
    }
  }
  display_output_state().output_position = 0;
}

}  // namespace
}  // namespace qta
