// Module utility routines: text helpers, the 10-point chunk, the writers
// that choose decimals or stand in for the marker, and the error line on
// the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/output/module_utilities.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/screen/screen_save_stack.h"
#include "tests/headless.h"

namespace qta {
namespace {

TEST(TextHelpers, TrimmedLengthCompactingAndTrueFlags) {
  int length = -1;
  // The NUL ends the text, so the two blanks after it do not count; the explicit 5 keeps the NUL
  // inside the view.
  trimmed_length_nul(length, 5, std::string_view("AB\0  ", 5));
  EXPECT_EQ(length, 2);
  trimmed_length_nul(length, 4, "    ");
  EXPECT_EQ(length, 0);
  // The asterisk is the eighth character, past the count of 7, and shows that the freed places are
  // filled with blanks inside the counted part only.
  std::string text = " a b  c*";
  compact_text_blanks(std::span<char>(text.data(), text.size()), 7);
  EXPECT_EQ(text, "abc    *");
  std::array<std::byte, 6> logicals{};
  set_all_true(logicals, 3);
  EXPECT_EQ(logicals, (std::array<std::byte, 6>{std::byte{1}, std::byte{0}, std::byte{1}, std::byte{0}, std::byte{1},
                                                std::byte{0}}));
  // Counts bytes, not two-byte logicals: 4 clears the first two flags and leaves the third, at
  // index 4, set.
  clear_bytes(logicals, 4);
  EXPECT_EQ(logicals[3], std::byte{0});
  EXPECT_EQ(logicals[4], std::byte{1});
}

TEST(PadValueChunk, ShortChunksAreCopiedLongOnesUsedAsTheyAre) {
  const LinearAddress chunk = allocate_dos_block(8);
  const LinearAddress buffer = allocate_dos_block(8);
  ASSERT_NE(chunk, 0u);
  ASSERT_NE(buffer, 0u);
  auto bytes = linear_span(chunk, 8 + 3 * 8);
  // The fill differs from 0xFF so that copied points can be told from the padding.
  std::fill(bytes.begin(), bytes.end(), std::byte{0x11});
  // The chunk is an 8-byte head, with the point count low byte first in bytes 4 and 5, then 8
  // bytes a point. 3 is below 10, so the result is the buffer; the later 12 gives back the chunk
  // itself.
  bytes[4] = std::byte{3};
  bytes[5] = std::byte{0};
  LinearAddress result = 0;
  pad_value_chunk(chunk, result, buffer);
  EXPECT_EQ(result, buffer);
  const auto padded = linear_span(buffer, 8 + 10 * 8);
  EXPECT_EQ(padded[4], std::byte{10});
  EXPECT_EQ(padded[6], std::byte{10});
  EXPECT_EQ(padded[8 + 2 * 8 + 7], std::byte{0x11});  // point 3 copied
  for (int k = 8 + 3 * 8; k < 8 + 10 * 8; ++k) EXPECT_EQ(padded[static_cast<std::size_t>(k)], std::byte{0xFF});
  bytes[4] = std::byte{12};
  pad_value_chunk(chunk, result, buffer);
  EXPECT_EQ(result, chunk);
  free_dos_block(buffer);
  free_dos_block(chunk);
}

TEST(AutoDecimalWriters, DecimalsFromTheSize) {
  struct Case {
    float x;
    const char* text;
  };
  // Width 12: 8 - k decimals with k the integer digits (one more for a sign).
  const Case cases[] = {{1234.5f, "   1234.5000"}, {0.5f, "    .5000000"}, {-0.5f, "    -.500000"},
                        {5.0e8f, "  500000000."}, {0.0f, "   0.0000000"}};
  // 1234.5 has 4 integer digits and gets 4 decimals; .5 counts as one digit and gets 7, and -.5
  // gets 6 because of its sign. 5.0e8 has 9 digits, so the count stops at 0 decimals instead of
  // going to -1.
  for (const Case& c : cases) {
    text_work_buffer().line.fill(' ');
    std::int16_t position = 1;
    put_real_auto_decimals(c.x, 12, position, field_flag::kIntoReportLine);
    EXPECT_EQ(std::string(text_work_buffer().line.data(), 12), c.text) << c.x;
    EXPECT_EQ(position, 13);
  }
}

TEST(MarkerWriter, NotComputedBecomesTheMissingPattern) {
  text_work_buffer().line.fill(' ');
  // The position is 1-based and moves by 12 for each field, the marker included: 1, 13, 25.
  std::int16_t position = 1;
  put_real8_or_marker(position, not_computed_marker8());
  put_real8_or_marker(position, 0.25);
  EXPECT_EQ(std::string(text_work_buffer().line.data(), 24), "     --       .250000000");
  EXPECT_EQ(position, 25);
}

TEST(DataFileState, SavedAroundASecondFile) {
  reset_data_description();
  data_description().data_start = 1536;
  data_description().value_width = 8;
  // 0 stores the description and 1 brings it back, so the second file's values set in between are
  // replaced.
  save_data_file_state(0);
  data_description().data_start = 512;
  data_description().value_width = 4;
  save_data_file_state(1);
  EXPECT_EQ(data_description().data_start, 1536);
  EXPECT_EQ(data_description().value_width, 8);
  reset_data_description();
}

TEST(ErrorLine, MessageThenThePromptToColumn78) {
  test::TempDir dir;
  // The dump comes first so that screen.txt shows the prompt still standing; x then ends the wait.
  test::use_script_console(dir, "<dump>x");
  set_screen_rows(25);
  const std::string message(30, 'm');
  show_error_wait_key(30, message);
  const std::string screen = dir.read("screen.txt");
  // The screen as the key wait found it: row 25.
  const std::size_t row25 = [&] {
    std::size_t at = 0;
    for (int r = 1; r < 25; ++r) at = screen.find('\n', at) + 1;
    return at;
  }();
  const std::string row = screen.substr(row25, screen.find('\n', row25) - row25);
  EXPECT_EQ(row.substr(0, 30), message);
  EXPECT_EQ(row.substr(30, 18), " Press any key... ");
  EXPECT_EQ(row.substr(48, 30), std::string(30, ' '));
}

}  // namespace
}  // namespace qta
