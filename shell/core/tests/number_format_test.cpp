// The number formatter: one table of values, fields and flags with the exact
// characters expected, worked out by hand from the formatting rules.
#include <gtest/gtest.h>

#include <string>

#include "shell/core/number_fields.h"
#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"

namespace qta {
namespace {

// What one formatter call left behind, copied out of the buffer and the shared format record so
// that later calls cannot change it.
struct Formatted {
  std::string before;  // the column in front of the field
  std::string field;
  int result;
  int position;  // 0-based position after the call, relative to the field start
};

// Formats into a buffer whose field starts at `lead` (the column before it holds `before`).
Formatted format_value(double value, int width, int decimals, std::uint8_t flags, int digits, int lead, char before,
                       char fill = ' ') {
  // Four spare characters follow the field. A fill other than a blank makes columns the formatter
  // did not touch visible.
  std::string buffer(static_cast<std::size_t>(lead + width + 4), fill);
  // The formatter may push a carry into this column, so its content is part of the test input.
  // With lead 0 there is no such column.
  if (lead > 0) buffer[static_cast<std::size_t>(lead - 1)] = before;
  set_number_format(flags, width, decimals, std::span<char>(buffer.data(), buffer.size()), lead, digits);
  const int result = format_real8(value);
  Formatted f;
  f.before = lead > 0 ? buffer.substr(static_cast<std::size_t>(lead - 1), 1) : "";
  f.field = buffer.substr(static_cast<std::size_t>(lead), static_cast<std::size_t>(width));
  f.result = result;
  f.position = number_format().position - lead;
  return f;
}

// In the table, a positive result is the 1-based column of the decimal point: "  3.25" gives 4.
// The others are -1 for no point, -2 for the exponent form of large values, -3 for the small
// exponent form, and 0 for stars or a special value.
struct RealCase {
  const char* what;
  double value;
  int width;
  int decimals;
  std::uint8_t flags;
  const char* field;
  int result;
  char before_in = ' ';   // what the column before the field holds
  char before_out = ' ';  // what it holds afterwards
  int digits = 14;
};

class RealFormatTable : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFormatTable, ExactCharacters) {
  const RealCase& c = GetParam();
  // A lead of 1 gives every row a column before the field, which is checked afterwards for a carry
  // or an unwanted write.
  const Formatted f = format_value(c.value, c.width, c.decimals, c.flags, c.digits, 1, c.before_in);
  EXPECT_EQ(f.field, c.field) << c.what;
  EXPECT_EQ(f.result, c.result) << c.what;
  EXPECT_EQ(f.before, std::string(1, c.before_out)) << c.what;
}

using namespace number_flag;

// The carry rows depend on the column before. 99.96 with one decimal rounds to 100.0, five
// characters for a field of four: a blank in front takes the 1 and the field holds "00.0", while
// an X there forces a new layout, "100.". In the exponent rows the exponent takes its columns
// first: 1.23456789e8 in six columns leaves four for the mantissa beside "E5", and 1234 followed
// by a 5 rounds to 1235.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealFormatTable,
    ::testing::Values(
        // Fixed form.
        RealCase{"plain", 3.25, 6, 2, 0, "  3.25", 4},
        RealCase{"no leading zero below one", -0.5, 6, 2, 0, "  -.50", 4},
        RealCase{"zero keeps its digit", 0.0, 6, 2, 0, "  0.00", 4},
        RealCase{"negative zero has no sign", -0.0, 6, 2, 0, "  0.00", 4},
        RealCase{"always a sign", 3.5, 5, 1, kAlwaysSign, " +3.5", 4},
        RealCase{"no point when integral", 5.0, 4, 2, kNoPointIfIntegral, "   5", -1},
        RealCase{"point kept when not integral", 5.5, 4, 1, kNoPointIfIntegral, " 5.5", 3},
        RealCase{"zero fill of an integral value", 42.0, 5, 0, kNoPointIfIntegral | kZeroFill, "00042", -1},
        RealCase{"zero fill not for negatives", -42.0, 5, 0, kNoPointIfIntegral | kZeroFill, "  -42", -1},
        RealCase{"width to decimals below one", 0.25, 6, 1, kAllDecimalsBelowOne, ".25000", 1},
        RealCase{"decimals cut to the width", 3.14159, 4, 5, 0, "3.14", 2},
        RealCase{"decimals cut to the digits held", 1.0 / 3.0, 20, 18, 0, "     .33333333333333", 6},
        RealCase{"integer digits beyond the digits held", 123456789012345678.0, 20, 0, 0, " 123456789012350000.",
                 20},
        RealCase{"trailing zeros stripped, point kept", 2.0, 6, 3, kStripZeros, " 2.   ", 3},
        // Rounding on the digit string (half up, after the 14-digit conversion).
        RealCase{"half up at the last digit", 2.345, 6, 2, 0, "  2.35", 4},
        RealCase{"carry into a blank", 9.995, 5, 2, 0, "10.00", 3},
        RealCase{"carry moves the sign", -9.96, 5, 1, 0, "-10.0", 4},
        RealCase{"carry into the blank column before", 99.96, 4, 1, 0, "00.0", 3, ' ', '1'},
        RealCase{"carry with no room formats again", 99.96, 4, 1, 0, "100.", 4, 'X', 'X'},
        RealCase{"sign at the first column formats again", -9.96, 4, 1, 0, "-10.", 4, 'X', 'X'},
        RealCase{"zeros ending at the last decimal round", 0.0096, 4, 2, 0, " .01", 2},
        RealCase{"zeros past the last decimal do not", 0.00096, 4, 2, 0, " .00", 2},
        // Exponent form of large values.
        RealCase{"mantissa rounded by the next digit", 1.23456789e8, 6, 0, 0, "1235E5", -2},
        RealCase{"one more mantissa digit for a short exponent", 1.5e10, 6, 0, 0, "1500E7", -2},
        RealCase{"two-digit exponent", 1.0e12, 6, 0, 0, "100E10", -2},
        RealCase{"mantissa carry formats again", 99999.0, 4, 0, 0, "10E4", -2, 'X', 'X'},
        RealCase{"overflow", 123456.0, 2, 0, 0, "**", 0},
        RealCase{"overflow with a sign", -5.0, 1, 0, 0, "*", 0},
        // Small exponent form.
        RealCase{"small exponent form", 0.000123, 6, 5, kSmallExponent, ".12E-3", -3},
        RealCase{"small value that fits in full", 0.000123, 7, 6, kSmallExponent, ".000123", 1},
        RealCase{"small exponent with a sign", -0.000123, 7, 5, kSmallExponent, "-.12E-3", -3},
        RealCase{"leading zeros without the switch", 0.000123, 6, 5, 0, ".00012", 1},
        // Special values by kind; they fill the whole field.
        RealCase{"code -1", special_value8(-1), 6, 2, 0, "  --  ", 0},
        RealCase{"code -7 odd width", special_value8(-7), 5, 2, 0, " --  ", 0},
        RealCase{"code -999 width 1 keeps to its field", special_value8(-999), 1, 0, 0, "-", 0, 'X', 'X'},
        RealCase{"code -2", special_value8(-2), 5, 2, 0, ".....", 0},
        RealCase{"code -3", special_value8(-3), 4, 2, 0, "    ", 0},
        RealCase{"code -4", special_value8(-4), 4, 2, 0, "----", 0},
        RealCase{"code -5", special_value8(-5), 4, 2, 0, "****", 0},
        RealCase{"a NaN that is no code", real8_from_bits(0xFFFFFFFFC0000000ull), 4, 2, 0, "****", 0}));

// A field at the very start of the buffer must behave as if the column before were occupied: the
// carry has nowhere to go, so a decimal is given up.
TEST(RealFormat, WithoutAColumnBeforeTheCarryFormatsAgain) {
  const Formatted f = format_value(99.96, 4, 1, 0, 14, 0, ' ');
  EXPECT_EQ(f.field, "100.");
}

TEST(RealFormat, LeftAlignedLeavesTheRestAndAdvances) {
  Formatted f = format_value(3.5, 6, 1, kLeftAligned, 14, 1, ' ', '#');
  // The '#' fill proves that only three characters were written; right of them the old text stays.
  EXPECT_EQ(f.field, "3.5###");
  // Left-aligned output normally advances by the characters written, here 3; with
  // kAdvanceFullWidth it advances by the field width, 6.
  EXPECT_EQ(f.position, 3);
  f = format_value(3.5, 6, 1, kLeftAligned | kAdvanceFullWidth, 14, 1, ' ', '#');
  EXPECT_EQ(f.position, 6);
  // Special values ignore the alignment and fill all four columns.
  f = format_value(special_value8(-2), 4, 0, kLeftAligned, 14, 1, ' ', '#');
  EXPECT_EQ(f.field, "....");
}

TEST(RealFormat, FieldAtTheEndOfItsBufferWritesNothingOutside) {
  std::string buffer = "ab";
  // The field claims six columns but the span holds two. The value cannot fit in those two, so
  // they get stars and the result is 0.
  set_number_format(0, 6, 2, std::span<char>(buffer.data(), buffer.size()), 0, 14);
  // The field is laid out in the part of it that the buffer holds.
  EXPECT_EQ(format_real8(-1234.5), 0);
  EXPECT_EQ(buffer, "**");
}

struct IntegerCase {
  std::int32_t value;
  int width;
  std::uint8_t flags;
  const char* field;
  int result;
};

// The smallest int32 needs all 11 columns, sign included, and is written as -2147483647 - 1
// because 2147483648 does not fit an int literal. 1234567 in five columns becomes 123E4, while
// -123 in three has no shorter form and gives stars.
TEST(IntegerFormat, Table) {
  const IntegerCase cases[] = {
      {42, 5, 0, "   42", -1},
      {42, 5, kZeroFill, "00042", -1},
      {0, 3, kZeroFill, "000", -1},
      {-42, 5, kZeroFill, "  -42", -1},
      {-2147483647 - 1, 11, 0, "-2147483648", -1},
      {1234567, 5, 0, "123E4", -2},  // too wide: the real formatter's exponent form
      {-123, 3, 0, "***", 0},
  };
  for (const IntegerCase& c : cases) {
    // The buffer is exactly as wide as the field and filled with '#', so a column left unwritten
    // would fail the comparison.
    std::string buffer(static_cast<std::size_t>(c.width), '#');
    set_number_format(c.flags, c.width, 0, std::span<char>(buffer.data(), buffer.size()), 0, 14);
    EXPECT_EQ(format_integer(c.value), c.result) << c.value;
    EXPECT_EQ(buffer, c.field) << c.value;
  }
}

TEST(FieldWriters, IntoTheReportLineAdvanceThePosition) {
  text_work_buffer().line.fill(' ');
  OutputField& f = output_field();
  // The output field is one global object shared by the tests, so it is reset before its members
  // are set.
  f = OutputField{};
  f.width = 6;
  f.decimals = 2;
  f.position = 3;
  f.flags = field_flag::kIntoReportLine | field_flag::kBlankAfter;
  put_real4(2.5f);
  EXPECT_EQ(std::string(text_work_buffer().line.data(), 12), "    2.50    ");
  // Six columns of field plus one trailing blank make 7, so the position moves from 3 to 10.
  EXPECT_EQ(f.count, 7);
  EXPECT_EQ(f.position, 10);
  // A 4-byte code widened on its bits shows its pattern.
  f.width = 4;
  f.flags = field_flag::kIntoReportLine;
  put_real4(special_value4(-2));
  // Column 10 is index 9 of the line; without kBlankAfter the next field starts at column 14.
  EXPECT_EQ(std::string(text_work_buffer().line.data() + 9, 4), "....");
  // Zero fill through the real path.
  f.width = 3;
  put_int2_as_real(7);
  // The zeros appear although kZeroFill is not set in the flags and decimals is still 2:
  // put_int2_as_real brings its own format.
  EXPECT_EQ(std::string(text_work_buffer().line.data() + 13, 3), "007");
  // Not into the line: the position stays, the count is the width.
  f.flags = 0;
  f.width = 5;
  put_int4(12);
  // 17 is where the three columns from 14 ended; the last call did not move it.
  EXPECT_EQ(f.position, 17);
  EXPECT_EQ(f.count, 5);
}

TEST(FieldWriters, DataValuesOfBothWidths) {
  text_work_buffer().line.fill(' ');
  OutputField& f = output_field();
  f = OutputField{};
  f.width = 5;
  f.decimals = 1;
  f.position = 1;
  f.flags = field_flag::kIntoReportLine;
  // The bytes are little-endian, so they form FFFFFFFCh, whose low half is -4. The span's length,
  // 4 or 8, tells put_data_value which format to read.
  const std::byte code4[] = {std::byte{0xFC}, std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}};  // code -4
  put_data_value(code4);
  const std::byte two8[] = {std::byte{0}, std::byte{0}, std::byte{0}, std::byte{0},
                            std::byte{0}, std::byte{0}, std::byte{0}, std::byte{0x40}};  // 2.0
  put_data_value(two8);
  // Two fields of five columns side by side: the code fills its field with dashes, the number is
  // right-aligned in the next.
  EXPECT_EQ(std::string(text_work_buffer().line.data(), 10), "-----  2.0");
}

TEST(FieldWriters, IntoACallersText) {
  std::string text(12, ' ');
  TextFormatParams& p = text_format_params();
  p = TextFormatParams{2, 5, 2};
  format_real8_to_text(3.0, std::span<char>(text.data(), text.size()));  // flag 02h: integral, no point
  // Five columns from column 2 end at column 6, so the next field starts at 7 and the second call
  // fills 7 to 11.
  EXPECT_EQ(p.position, 7);
  format_int2_to_text(-7, std::span<char>(text.data(), text.size()));
  EXPECT_EQ(text, "     3   -7 ");
}

// decimals_in is the number of decimals asked for; fit_decimals overwrites it with the number that
// fits. A result of 1 means that even the integer part is too wide.
struct FitCase {
  double value;
  int width;
  int decimals_in;
  int result;
  int decimals_out;
};

// Sign, point and integer digits are paid for first. 99.996 in five columns seems to leave two
// decimals, but at two it rounds to 100.00, six characters, so one remains. 9999.7 without
// decimals becomes 10000, which with its point needs six columns, hence result 1. Below one no
// leading zero is counted: -0.5 keeps three decimals beside the sign and the point.
TEST(FitDecimals, Table) {
  const FitCase cases[] = {
      {123.456, 8, 5, 0, 4},   // 8 - 1 - 3
      {123.456, 8, 2, 0, 2},   // never more than asked
      {99.996, 5, 3, 0, 1},    // 100.0: the rounding adds an integer digit
      {123456.0, 5, 2, 1, 0},  // the integer part does not fit
      {1234.0, 5, 2, 0, 0},
      {9999.7, 5, 2, 1, 0},  // rounds to five integer digits
      {-0.5, 5, 9, 0, 3},
      {0.001, 6, 9, 0, 5},
  };
  for (const FitCase& c : cases) {
    // The argument is both input and output, so each case needs its own variable.
    std::int16_t d = static_cast<std::int16_t>(c.decimals_in);
    EXPECT_EQ(fit_decimals(c.value, c.width, d), c.result) << c.value;
    EXPECT_EQ(d, c.decimals_out) << c.value;
  }
}

TEST(SignificantDigits, CountsWithoutTrailingZeros) {
  // Zeros in front of the first non-zero digit do not count either, so 0.000123 has three digits.
  // For a value such as 1/3 that never ends, the second argument is the limit.
  EXPECT_EQ(count_significant_digits(0.000123, 14), 3);
  EXPECT_EQ(count_significant_digits(2.5, 14), 2);
  EXPECT_EQ(count_significant_digits(0.0, 14), 0);
  EXPECT_EQ(count_significant_digits(1.0 / 3.0, 14), 14);
  EXPECT_EQ(count_significant_digits(1.0 / 3.0, 7), 7);
}

}  // namespace
}  // namespace qta
