// The sheet's automatic number format: each column's maximum over its real
// values (codes skipped; a negative x counts as max(1, -10 x)) chooses its
// decimals, and every value is written into its cell text, right-aligned in
// L_cell characters, with 7 significant digits for 4-byte values and 14 for
// 8-byte values. Codes show as their marks.
#pragma once

#include <cstdint>
#include <span>

#include "shell/output/scrollsheet.h"

namespace qta {

struct ColumnFormat {
  std::int16_t width = 8;
  std::int16_t decimals = 0;
  bool integer = false;  // no decimals and no decimal point
};

int sheet_value_width(const ScrollsheetParams& sheet);
int sheet_significant_digits(const ScrollsheetParams& sheet);
// The column maximum the decimals are chosen by (0 for a column of codes only).
double column_maximum(const ScrollsheetParams& sheet, int column);
ColumnFormat automatic_column_format(const ScrollsheetParams& sheet, int column);
// The value into the whole text, right-aligned in its last `width` characters.
void format_value_into(double value, std::span<char> text, int width, int decimals, bool integer, bool small_exponent,
                       int significant_digits);
// Format -100: a text column, whose cells show the caller's texts unformatted.
constexpr std::int8_t kTextColumnFormat = -100;
bool sheet_text_column(const ScrollsheetParams& sheet, int column);
void format_sheet_cell(const ScrollsheetParams& sheet, int row, int column, const ColumnFormat& format);
// Every column, last to first, with the "Processing the data ..." bar.
void format_sheet_columns(const ScrollsheetParams& sheet);

}  // namespace qta
