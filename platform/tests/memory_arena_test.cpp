// The DOS memory arena: first fit, a real largest free block, exhaustion.
#include "platform/memory_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <array>

#include "platform/io_error.h"

namespace qta {
namespace {

// Checks the arena's block allocation, its byte copies and its bounds check. The arena and the
// error word outlast a single test, so the fixture sets both afresh before each of its tests.
// Sizes count paragraphs of 16 bytes while addresses count bytes, so an expected address is a
// paragraph number times 16. The long-copy test stands outside the fixture and sets up a larger
// arena of its own.
class MemoryArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_memory_arena(64);  // 4096 paragraphs, the first one reserved
    io_error_word() = 0;
  }
};

TEST_F(MemoryArenaTest, FirstFitAndLargestFreeBlock) {
  EXPECT_EQ(get_largest_free_block(), 4095u);
  LinearAddress a = allocate_dos_block(100);
  LinearAddress b = allocate_dos_block(200);
  LinearAddress c = allocate_dos_block(300);
  // Block a starts at paragraph 1, after the reserved one; b follows at 1 + 100 = 101 and c at 101
  // + 200 = 301.
  EXPECT_EQ(a, 16u);
  EXPECT_EQ(b, 101u * 16);
  EXPECT_EQ(c, 301u * 16);
  EXPECT_EQ(get_largest_free_block(), 4095u - 600);
  free_dos_block(b);
  // The hole of 200 is the first that fits 150; 60 then fits the rest of it.
  EXPECT_EQ(allocate_dos_block(150), 101u * 16);
  EXPECT_EQ(allocate_dos_block(60), 601u * 16);  // 50 left in the hole: too small
  EXPECT_EQ(allocate_dos_block(50), 251u * 16);
  // The hole is filled exactly (150 + 50), so only the tail counts: 4095 less the first 600 and
  // the 60 taken since.
  EXPECT_EQ(get_largest_free_block(), 4095u - 660);
  EXPECT_EQ(io_error_word(), 0);
}

TEST_F(MemoryArenaTest, ExhaustionAndBadFreeSetTheErrorWord) {
  EXPECT_EQ(allocate_dos_block(4096), 0u);
  EXPECT_EQ(io_error_word(), kDosOutOfMemory);
  io_error_word() = 0;
  EXPECT_NE(allocate_dos_block(4095), 0u);
  EXPECT_EQ(get_largest_free_block(), 0u);
  EXPECT_EQ(allocate_dos_block(1), 0u);
  EXPECT_EQ(io_error_word(), kDosOutOfMemory);
  io_error_word() = 0;
  free_dos_block(17);  // not a block start
  EXPECT_EQ(io_error_word(), kDosBadBlock);
}

TEST_F(MemoryArenaTest, CopiesBetweenVariablesAndBlocks) {
  LinearAddress a = allocate_dos_block(2);
  std::array<std::byte, 8> in{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4},
                              std::byte{5}, std::byte{6}, std::byte{7}, std::byte{8}};
  copy_to_linear(in, a, 8);
  copy_linear_to_linear(a, a + 8, 8);
  std::array<std::byte, 8> out{};
  copy_from_linear(out, a + 8, 8);
  EXPECT_EQ(out, in);

  // Overlapping moves: forward copying smears, backward copying shifts.
  std::array<std::byte, 8> buf = in;
  // The target starts two bytes into the source; copying from the end reads each byte before it is
  // overwritten, giving 1 2 1 2 3 4 5 6.
  copy_bytes_backward(std::span(buf).first(6), std::span(buf).subspan(2), 6);
  EXPECT_EQ(buf[2], std::byte{1});
  EXPECT_EQ(buf[7], std::byte{6});
  buf = in;
  // From the front, bytes already overwritten are read again: 1 2 1 2 1 2 1 2.
  copy_bytes(std::span(buf).first(6), std::span(buf).subspan(2), 6);
  EXPECT_EQ(buf[7], std::byte{2});

  std::array<std::byte, 2> x{std::byte{1}, std::byte{2}}, y{std::byte{3}, std::byte{4}};
  exchange_bytes(x, y, 2);
  EXPECT_EQ(x[0], std::byte{3});
  EXPECT_EQ(y[1], std::byte{2});
  EXPECT_EQ(to_linear_address(linear_span(a, 1).data()), a);
}

TEST_F(MemoryArenaTest, RangeOutsideTheArenaIsRefused) {
  EXPECT_DEATH(linear_span(static_cast<LinearAddress>(memory_arena_bytes()) - 4, 8), "outside DOS memory");
}

TEST(CopyToLinearLong, CopiesInPiecesOfASegmentsWorth) {
  // The block below needs 4096 paragraphs, one more than the fixture's arena has free.
  reset_memory_arena(256);
  std::vector<std::byte> source(65536);
  // The pattern repeats every 251 bytes, which does not divide 32,752, so a piece taken from the
  // wrong place would show.
  for (std::size_t k = 0; k < source.size(); ++k) source[k] = static_cast<std::byte>(k * 7 % 251);
  const LinearAddress block = allocate_dos_block(65536 / kParagraphBytes);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(copy_to_linear_long(source, block, 65536), 3);  // 32,752 + 32,752 + 32
  const auto copied = linear_span(block, 65536);
  EXPECT_TRUE(std::equal(copied.begin(), copied.end(), source.begin()));
  EXPECT_EQ(copy_to_linear_long(source, block, 0), 0);
}

}  // namespace
}  // namespace qta
