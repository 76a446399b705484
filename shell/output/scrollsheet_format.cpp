// The sheet's values and texts, and the automatic format of its columns.
#include "shell/output/scrollsheet_format.h"

#include <algorithm>
#include <cmath>

#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/screen/progress_bar.h"

namespace qta {
namespace {

// Cuts single elements out of the caller's matrix and text arrays and writes the values into the
// cell texts. One column-major index finds both a value and its text. Pieces are cut with bounds
// checks, so a position past an array yields an empty text, or a code in place of a value.
// Formatting goes column by column: the column's maximum chooses the decimals, a caller's column
// format may narrow the result, and each value is then written into its own text in the caller's
// memory.
std::size_t element_index(const ScrollsheetParams& sheet, int row, int column) {
  return static_cast<std::size_t>(sheet.ld) * static_cast<std::size_t>(column - 1) + static_cast<std::size_t>(row - 1);
}

template <typename Span>
Span slot(Span s, std::size_t at, std::size_t n) {
  // A start past the end gives an empty span, and a piece that crosses the end comes back shorter
  // than n, so callers must go by the size they receive.
  if (at >= s.size()) return Span();
  return s.subspan(at, std::min(n, s.size() - at));
}

}  // namespace

int sheet_value_width(const ScrollsheetParams& sheet) { return sheet.flags & sheet_flag::kEightByteValues ? 8 : 4; }

double sheet_value(const ScrollsheetParams& sheet, int row, int column) {
  const std::size_t w = static_cast<std::size_t>(sheet_value_width(sheet));
  const std::size_t at = element_index(sheet, row, column) * w;
  if (at + w > sheet.values.size()) return special_value8(-3);
  const auto item = sheet.values.subspan(at, w);
  if (w == 8) return real8_from_bytes(item.first<8>());
  return widen_real4(real4_from_bytes(item.first<4>()));
}

std::span<char> sheet_cell_text(const ScrollsheetParams& sheet, int row, int column) {
  const std::size_t n = static_cast<std::size_t>(std::max<int>(sheet.cell_length, 0));
  return slot(sheet.cell_texts, element_index(sheet, row, column) * n, n);
}

std::span<const char> sheet_heading(const ScrollsheetParams& sheet, int line, int column) {
  const std::size_t n = static_cast<std::size_t>(std::max<int>(sheet.heading_length, 0));
  const bool two = sheet.flags & sheet_flag::kDoubleHeadings;
  const std::size_t stride = two ? 2 * n : n;
  const std::span<const char> source = line == 1 ? sheet.heading_line_1 : sheet.heading_line_2;
  return slot(source, static_cast<std::size_t>(column - 1) * stride + (two && line == 2 ? n : 0), n);
}

std::span<const char> sheet_row_label(const ScrollsheetParams& sheet, int row) {
  const std::size_t n = static_cast<std::size_t>(std::max<int>(sheet.row_label_length, 0));
  return slot(sheet.row_labels, static_cast<std::size_t>(row - 1) * n, n);
}

bool is_rule_label(std::span<const char> label) { return label.size() >= 2 && label[1] == kRuleLabelMark; }

bool is_rule_cell(std::span<const char> text) {
  return text.size() >= 3 && text[1] == kRuleMark && text[2] == kRuleMark;
}

int sheet_significant_digits(const ScrollsheetParams& sheet) { return sheet_value_width(sheet) == 8 ? 14 : 7; }

double column_maximum(const ScrollsheetParams& sheet, int column) {
  double m = 0.0;
  for (int r = 1; r <= sheet.rows; ++r) {
    const double x = sheet_value(sheet, r, column);
    if (special_value_kind(x) != 0 || !std::isfinite(x)) continue;
    // The factor of ten keeps a place for the minus sign: -12.5 counts as 125, as wide as a
    // three-digit number, and -0.02 counts as 1.
    m = std::max(m, x >= 0 ? x : std::max(1.0, -10.0 * x));
  }
  return m;
}

ColumnFormat automatic_column_format(const ScrollsheetParams& sheet, int column) {
  ColumnFormat f;
  const int length = sheet.cell_length;
  f.width = static_cast<std::int16_t>(length);
  const double m = column_maximum(sheet, column);
  if (m > 0) {
    // The starting count leaves two characters for a digit and the point: 6 decimals for a length
    // of 8.
    f.decimals = static_cast<std::int16_t>(std::max(0, length - 2));
    fit_decimals(m, length, f.decimals);
  } else {
    // The maximum stays 0 when the column holds only zeros, codes or non-finite values; there is
    // then nothing to fit, so at most two decimals are used.
    f.decimals = static_cast<std::int16_t>(std::max(0, std::min(2, length - 1)));
  }
  if ((sheet.flags & sheet_flag::kColumnFormats) && column >= 1 &&
      static_cast<std::size_t>(column) <= sheet.column_formats.size()) {
    const int k = sheet.column_formats[static_cast<std::size_t>(column - 1)];
    // -5 gives integers in the last 5 characters, 3 caps the automatic decimals at 3, and 0
    // changes nothing. The lower bound keeps -100, the text column, out of the integer case.
    if (k >= -99 && k <= -1) {
      f.integer = true;
      f.width = static_cast<std::int16_t>(std::min(-k, length));
      f.decimals = 0;
    } else if (k >= 1) {
      f.decimals = static_cast<std::int16_t>(std::min<int>(f.decimals, k));
    }
  }
  return f;
}

void format_value_into(double value, std::span<char> text, int width, int decimals, bool integer, bool small_exponent,
                       int significant_digits) {
  std::fill(text.begin(), text.end(), ' ');
  width = std::clamp(width, 0, static_cast<int>(text.size()));
  if (width == 0) return;
  std::uint8_t flags = small_exponent ? number_flag::kSmallExponent : 0;
  // A code must keep its exact value to show as its mark, so it is not rounded.
  if (integer && special_value_kind(value) == 0 && std::isfinite(value)) {
    value = std::round(value);
    flags |= number_flag::kNoPointIfIntegral;
  }
  // format_real8 receives only the value, so the layout and target must be set first. A width of 5
  // in a text of 8 starts at offset 3.
  set_number_format(flags, width, integer ? 0 : decimals, text, static_cast<int>(text.size()) - width,
                    significant_digits);
  format_real8(value);
}

bool sheet_text_column(const ScrollsheetParams& sheet, int column) {
  return (sheet.flags & sheet_flag::kColumnFormats) && column >= 1 &&
         static_cast<std::size_t>(column) <= sheet.column_formats.size() &&
         sheet.column_formats[static_cast<std::size_t>(column - 1)] == kTextColumnFormat;
}

void format_sheet_cell(const ScrollsheetParams& sheet, int row, int column, const ColumnFormat& f) {
  // Leave before format_value_into, which blanks the whole text and would lose the caller's own.
  if (sheet_text_column(sheet, column)) return;
  format_value_into(sheet_value(sheet, row, column), sheet_cell_text(sheet, row, column), f.width, f.decimals,
                    f.integer, false, sheet_significant_digits(sheet));
}

void format_sheet_columns(const ScrollsheetParams& sheet) {
  open_progress_bar(sheet.columns);
  int done = 0;
  // The columns run downwards while done counts up, so the bar still advances from 1 to the number
  // of columns.
  for (int c = sheet.columns; c >= 1; --c) {
    const ColumnFormat f = automatic_column_format(sheet, c);
    for (int r = 1; r <= sheet.rows; ++r) format_sheet_cell(sheet, r, c, f);
    update_progress_bar(++done);
  }
  finish_progress_bar();
}

}  // namespace qta
