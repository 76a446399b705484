// The screen-save stack: windows save the screen rectangle they cover in
// one arena area that grows downward from its last byte. Depth 1 is empty;
// 8 rectangles can be saved. Rows and columns are 1-based.
#pragma once

#include <array>
#include <cstdint>

#include "platform/memory_arena.h"

namespace qta {

constexpr std::int32_t kScreenSaveAreaBytes = 16640;
constexpr int kScreenSaveEntries = 8;

struct WindowGeometry {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t width = 0;  // width 0: a refused push that saved nothing
  std::uint8_t height = 0;
};

struct ScreenSaveStack {
  std::int32_t size = 0;
  LinearAddress start = 0;
  // tops[d - 1] is the top of depth d; a rectangle saved at depth d lies just
  // below it, and its start is the top of depth d + 1.
  std::array<std::int32_t, kScreenSaveEntries + 1> tops{};
  std::array<WindowGeometry, kScreenSaveEntries> geometry{};
  std::uint8_t depth = 1;
  // Pushes refused once the tables were full; each one's pop restores nothing.
  std::int32_t overflow = 0;
};

ScreenSaveStack& screen_save_stack();

// Points the stack at `size` bytes from `start` and empties it.
void set_screen_save_area(LinearAddress start, std::int32_t size);

void push_screen_area(int row, int column, int width, int height);
void pop_screen_area();
// push_screen_area of one row.
void push_screen_line(int row, int column, int width);
void reset_screen();
void save_whole_screen();
void push_lower_screen(int row);

// Pops the area the window opened just before it, on every way out of a scope.
struct SavedScreenArea {
  SavedScreenArea() = default;
  SavedScreenArea(const SavedScreenArea&) = delete;
  SavedScreenArea& operator=(const SavedScreenArea&) = delete;
  ~SavedScreenArea() { pop_screen_area(); }
};

}  // namespace qta
