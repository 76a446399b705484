// Module utility routines: F-test p-levels against F-table values and exact
// closed forms, the log-gamma series, index and text helpers, the 10-point
// chunk, the writers that choose decimals or stand in for the marker, and
// the error line on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/stats/f_distribution.h"
#include "shell/output/module_utilities.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/screen/screen_save_stack.h"
#include "tests/headless.h"

namespace qta {
namespace {

struct FTableCase {
  float f, df1, df2;
  double p;
  double tolerance;
};

// Critical values from a printed table of the F distribution (upper 5% and
// 1% points, three figures: the p-level is checked to what that rounding
// allows), and exact forms: df1 = 2 gives (1 + 2F/df2)^(-df2/2); df2 = 2
// gives 1 - (df1 F / (df1 F + 2))^(df1/2); F(1, 1) gives 1 - (2/pi) atan(sqrt F).
TEST(FTestPLevel, TableValuesAndExactForms) {
  const double pi = std::numbers::pi;
  const FTableCase cases[] = {
      {4.96f, 1, 10, 0.05, 2e-4},     {161.4f, 1, 1, 0.05, 2e-4},    {4052.0f, 1, 1, 0.01, 2e-5},
      {2.71f, 5, 20, 0.05, 5e-4},     {5.95f, 3, 12, 0.01, 2e-4},    {2.16f, 10, 30, 0.05, 1e-3},
      {4.98f, 2, 60, 0.01, 2e-4},     {2.45f, 4, 120, 0.05, 5e-4},   {3.84f, 1, 32000, 0.05, 2e-4},
      {3.0f, 2, 20, std::pow(1.3, -10.0), 2e-6},
      {1.0f, 4, 2, 1.0 - std::pow(4.0 / 6.0, 2.0), 2e-6},
      {1.0f, 1, 1, 0.5, 2e-6},
      {9.0f, 1, 1, 1.0 - 2.0 / pi * std::atan(3.0), 2e-6},
  };
  for (const FTableCase& c : cases)
    EXPECT_NEAR(f_test_p_level(c.f, c.df1, c.df2), c.p, c.tolerance) << c.f << " " << c.df1 << " " << c.df2;
}

TEST(FTestPLevel, EdgesOfTheArguments) {
  EXPECT_EQ(f_test_p_level(0.0f, 1, 10), 1.0f);
  EXPECT_EQ(real4_bits(f_test_p_level(-0.5f, 1, 10)), kNotComputedBits);
  EXPECT_EQ(real4_bits(f_test_p_level(3.0f, 0.4f, 10)), kNotComputedBits);  // 0.4 truncates to 0
  EXPECT_EQ(real4_bits(f_test_p_level(3.0f, 2, 0.9f)), kNotComputedBits);
  EXPECT_EQ(f_test_p_level(3.84f, 1, 100000), f_test_p_level(3.84f, 1, 32000));
  EXPECT_EQ(f_test_p_level(3.0f, 1.5f, 20), f_test_p_level(3.0f, 2, 20));  // halves away from zero
  float p = 0;
  incomplete_beta_ratio(0, 10, 2.0f, p);
  EXPECT_EQ(p, 1.0f);
  double r = 0;
  regularized_beta(2, 2, 0.5, r);
  EXPECT_NEAR(r, 0.5, 1e-6);
  regularized_beta(1, 1, 0.3, r);
  EXPECT_NEAR(r, 0.3, 1e-6);
  regularized_beta(1, 1, 1.5, r);
  EXPECT_EQ(r, 1.0);
}

TEST(LogGammaSeries, AgreesWithTheLibrary) {
  for (double x : {0.5, 1.0, 1.5, 2.5, 7.0, 30.5, 16000.0})
    EXPECT_NEAR(log_gamma_series(x), std::lgamma(x), 2e-9 * std::max(1.0, std::fabs(std::lgamma(x)))) << x;
}

TEST(IndexHelpers, TrianglesAndPackedIndexes) {
  EXPECT_EQ(triangle_count(180), 16290);
  EXPECT_EQ(triangle_count_strict(180), 16110);
  EXPECT_EQ(matrix_index(2, 3, 5), 8);
  EXPECT_EQ(packed_symmetric_index(2, 3), 5);
  EXPECT_EQ(packed_symmetric_index(3, 2), 5);
  EXPECT_EQ(packed_symmetric_index(1, 1), 1);
  EXPECT_EQ(packed_symmetric_index(4, 4), 10);
}

TEST(TextHelpers, TrimmedLengthCompactingAndTrueFlags) {
  int length = -1;
  trimmed_length_nul(length, 5, std::string_view("AB\0  ", 5));
  EXPECT_EQ(length, 2);
  trimmed_length_nul(length, 4, "    ");
  EXPECT_EQ(length, 0);
  std::string text = " a b  c*";
  compact_text_blanks(std::span<char>(text.data(), text.size()), 7);
  EXPECT_EQ(text, "abc    *");
  std::array<std::byte, 6> logicals{};
  set_all_true(logicals, 3);
  EXPECT_EQ(logicals, (std::array<std::byte, 6>{std::byte{1}, std::byte{0}, std::byte{1}, std::byte{0}, std::byte{1},
                                                std::byte{0}}));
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
  std::fill(bytes.begin(), bytes.end(), std::byte{0x11});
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
