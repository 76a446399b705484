// The sized screen-save area: the largest free block, capped, and the
// shortage flag that makes a module refuse to run.
#include "shell/startup/module_run.h"

#include <gtest/gtest.h>

#include "platform/memory_arena.h"
#include "shell/core/units.h"
#include "shell/screen/screen_save_stack.h"

namespace qta {
namespace {

struct SizingCase {
  std::uint32_t free_paragraphs;
  std::uint32_t taken;
  bool short_area;
};

class ScreenSaveSizing : public ::testing::TestWithParam<SizingCase> {};

// The arena holds one free block of exactly the case's size: the rest is taken.
TEST_P(ScreenSaveSizing, TakesTheLargestBlockUpToTheCap) {
  const SizingCase c = GetParam();
  reset_memory_arena(64);
  const std::uint32_t all = get_largest_free_block();
  ASSERT_GT(all, c.free_paragraphs + 1);
  const LinearAddress first = allocate_dos_block(c.free_paragraphs);
  ASSERT_NE(allocate_dos_block(all - c.free_paragraphs), 0u);
  free_dos_block(first);
  ASSERT_EQ(get_largest_free_block(), c.free_paragraphs);

  screen_save_block_address() = 0;
  set_up_screen_save_stack(1300);
  EXPECT_EQ(work_space_short(), c.short_area);
  EXPECT_EQ(screen_save_stack().size, static_cast<std::int32_t>(c.taken * 16));
  EXPECT_EQ(screen_save_block_address(), first);
  // A second call keeps the area it has.
  set_up_screen_save_stack(1300);
  EXPECT_EQ(screen_save_block_address(), first);
  screen_save_block_address() = 0;
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, ScreenSaveSizing,
                         ::testing::Values(SizingCase{1299, 1299, true}, SizingCase{1300, 1300, false},
                                           SizingCase{2000, 1300, false}));

}  // namespace
}  // namespace qta
