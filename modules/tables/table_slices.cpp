// Two-way slices of the counted tables.
#include "modules/tables/table_slices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qta {
namespace {

// Turns the weighted cells of one counted table into a two-way slice of whole numbers, and builds
// the labels and title lines that go with it. extract_slice finds the cells through
// table_cell_index, rounds them, has adjust_slice_counts bring them to the rounded total and then
// calls sum_slice_margins, so the margins agree with the adjusted counts. A caller moves from
// slice to slice by stepping the control offsets with advance_odometer. The label and title
// functions are separate from that path and take the work space read-only. No state is kept
// between calls.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr std::size_t kTitleLine = 62;

std::string fit(std::string text, std::size_t n) {
  // Resizing works both ways: a short text is padded with blanks, a long one is cut.
  text.resize(n, ' ');
  return text;
}

}  // namespace

std::int32_t round_real_to_long(float x) {
  // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  return static_cast<std::int32_t>(std::trunc(x + std::copysign(0.5f, x)));
}

std::int32_t round_real_to_long(double x) {
  return static_cast<std::int32_t>(std::trunc(x + std::copysign(0.5, x)));
}

std::int16_t count_field_width(std::int32_t count) {
  // Zero and negative counts leave here too, so the digit loop starts from at least 100. A count
  // of 1234 gives 4.
  if (count < 100) return 3;
  std::int16_t digits = 0;
  for (std::int64_t c = count; c > 0; c /= 10) ++digits;
  return std::min<std::int16_t>(digits, 7);
}

// Offsets count categories from 0, while dimensions count from 1, so offsets[0] is not read and
// the span needs dimensions + 1 elements. With base 10, strides 1 and 3 and offsets 2 and 1, the
// cell is 10 + 2 + 3 = 15.
int table_cell_index(const TableWorkSpace& ws, int table, std::span<const int> offsets) {
  int cell = ws.cell_base[at(table)];
  const int first = ws.slot_start[at(table)];
  for (int j = 1; j <= ws.dimensions[at(table)]; ++j) cell += ws.slot_stride[at(first + j)] * offsets[at(j)];
  return cell;
}

// Reals 0.4, 0.4, 0.4 round to 0, 0, 0, but their sum 1.2 rounds to 1. One unit is missing, so the
// first cell, tied for the largest shortfall, becomes 1 and the result is 1. The counts are
// changed in place, and reals must be at least as long as counts.
int adjust_slice_counts(std::span<std::int32_t> counts, std::span<const double> reals,
                        const std::function<void()>& beep) {
  double real_sum = 0.0;
  std::int64_t n = 0;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    real_sum += reals[c];
    n += counts[c];
  }
  // The target is the rounded sum of the reals, not the sum of the rounded cells; the gap between
  // the two is what the loop closes.
  const std::int64_t target = round_real_to_long(real_sum);
  int units = 0;
  while (n != target) {
    if (beep) beep();
    const bool too_large = n > target;
    double best = 0.0;
    std::size_t chosen = counts.size();
    for (std::size_t c = 0; c < counts.size(); ++c) {
      const double difference = counts[c] - reals[c];
      // The strict comparison leaves a tie with the lowest index, so the outcome does not depend
      // on anything but the cell order.
      if (too_large ? difference > best : difference < best) {
        best = difference;
        chosen = c;
      }
    }
    if (chosen == counts.size()) break;  // cannot happen once the differences are current
    counts[chosen] += too_large ? -1 : 1;
    n += too_large ? -1 : 1;
    ++units;
  }
  return units;
}

// Needs rows, columns and a counts vector of their product. The totals are reset first, so it can
// be run again after the counts change.
void sum_slice_margins(SliceCounts& slice) {
  slice.row_totals.assign(at(slice.rows), 0);
  slice.column_totals.assign(at(slice.columns), 0);
  slice.total = 0;
  for (int j = 0; j < slice.columns; ++j)
    for (int i = 0; i < slice.rows; ++i) {
      const std::int32_t c = slice.counts[at(j * slice.rows + i)];
      slice.row_totals[at(i)] += c;
      slice.column_totals[at(j)] += c;
      slice.total += c;
    }
  // Starting at 1 keeps the maximum defined for an empty slice. Margins of 950 and 1200 give a
  // count width of 4.
  std::int32_t largest = 1;
  for (auto t : slice.row_totals) largest = std::max(largest, t);
  for (auto t : slice.column_totals) largest = std::max(largest, t);
  slice.count_width = count_field_width(largest);
  slice.percent_width = std::min<std::int16_t>(slice.count_width, 4);
}

SliceCounts extract_slice(const TableWorkSpace& ws, const CountCells& cells, int table, int row_dimension,
                          int column_dimension, std::span<const int> offsets, const std::function<void()>& beep) {
  SliceCounts slice;
  const int first = ws.slot_start[at(table)];
  // The slots must already hold positions in the used-variable list, since they index range here.
  slice.rows = ws.range[at(ws.slot_variable[at(first + row_dimension)])];
  slice.columns = ws.range[at(ws.slot_variable[at(first + column_dimension)])];
  // A padded copy lets the loops overwrite the row and column entries without touching the
  // caller's offsets; what those two entries held does not matter.
  std::vector<int> here(offsets.begin(), offsets.end());
  here.resize(at(kMaxDimensions + 1), 0);
  slice.reals.resize(at(slice.rows * slice.columns));
  slice.counts.resize(slice.reals.size());
  for (int j = 0; j < slice.columns; ++j)
    for (int i = 0; i < slice.rows; ++i) {
      here[at(row_dimension)] = i;
      here[at(column_dimension)] = j;
      const double real = cells[at(table_cell_index(ws, table, here))];
      slice.reals[at(j * slice.rows + i)] = real;
      slice.counts[at(j * slice.rows + i)] = round_real_to_long(real);
    }
  slice.adjusted_units = adjust_slice_counts(slice.counts, slice.reals, beep);
  // The cell just before the table's base holds its missing-data weight, so it stays outside the
  // slice and its total.
  slice.missing = round_real_to_long(cells[at(ws.cell_base[at(table)] - 1)]);
  sum_slice_margins(slice);
  return slice;
}

// With ranges 2 and 3, offsets 0,2 advance to 1,0, and 1,2 wraps to 0,0 with false. An empty span
// returns false at once, so a loop that tests after its body handles a table without controls
// once.
bool advance_odometer(std::span<int> offsets, std::span<const int> ranges) {
  for (std::size_t k = offsets.size(); k-- > 0;) {
    if (++offsets[k] < ranges[k]) return true;
    offsets[k] = 0;
  }
  return false;
}

void compute_block_percentages(int mode, std::span<const float> block, std::span<float> out, int rows, int columns) {
  // Dividing by a hundredth of the sum yields percentages: cells 1 and 3 sum to 4, the divisor is
  // 0.04 and the results are 25 and 75.
  auto divisor_of = [](double sum) { return sum == 0.0 ? 1.0f : static_cast<float>(sum) / 100.0f; };
  if (mode == 1) {
    for (int j = 0; j < columns; ++j) {
      double sum = 0.0;
      for (int i = 0; i < rows; ++i) sum += block[at(j * rows + i)];
      const float d = divisor_of(sum);
      for (int i = 0; i < rows; ++i) out[at(j * rows + i)] = block[at(j * rows + i)] / d;
    }
  } else if (mode == 2) {
    for (int i = 0; i < rows; ++i) {
      double sum = 0.0;
      for (int j = 0; j < columns; ++j) sum += block[at(j * rows + i)];
      const float d = divisor_of(sum);
      for (int j = 0; j < columns; ++j) out[at(j * rows + i)] = block[at(j * rows + i)] / d;
    }
  } else {
    double sum = 0.0;
    for (int c = 0; c < rows * columns; ++c) sum += block[at(c)];
    const float d = divisor_of(sum);
    for (int c = 0; c < rows * columns; ++c) out[at(c)] = block[at(c)] / d;
  }
}

CodeWidth measure_code_width(std::int32_t first, int range, int rows_plus_columns) {
  std::int64_t a = first, b = static_cast<std::int64_t>(first) - 1 + range;
  // The factor 10 reserves a place for the minus sign: -12 counts as 120 and so needs 3
  // characters.
  if (a < 0) a = -10 * a;
  if (b < 0) b = -10 * b;
  const std::int64_t largest = std::max<std::int64_t>({a, b, 1});
  CodeWidth w;
  w.width = static_cast<int>(std::trunc(std::log10(static_cast<double>(largest)))) + 1;
  if (w.width > 4 || (w.width == 4 && rows_plus_columns >= 939)) {
    w.compact = true;
    w.width = 3;
  }
  return w;
}

std::string format_code_label(std::int32_t code, int width, bool compact, bool heading) {
  std::int64_t shown = code;
  bool cut = false;
  std::int64_t power = 1;
  for (int k = 1; k < width; ++k) power *= 10;  // 10^(w-1)
  // The minus sign costs one place, so at width 3 the codes -99 to 999 are shown whole and others
  // are cut. Code 12345 keeps 45 and becomes "*45".
  if (compact && (shown >= power * 10 || shown <= -power)) {
    shown = code % power;
    cut = true;
  }
  int digits = width;
  std::string suffix;
  // Wide fields give up places to the colon: at width 8 a row label has 7 for the number, a
  // heading 6. A 7-digit code in such a heading is shown as asterisks.
  if (width > 5) {
    digits = heading ? width - 2 : width - 1;
    suffix = heading ? ": " : ":";
  }
  std::string number = std::to_string(cut ? (shown < 0 ? -shown : shown) : shown);
  if (static_cast<int>(number.size()) > digits) number = std::string(static_cast<std::size_t>(digits), '*');
  std::string field = std::string(static_cast<std::size_t>(digits) - number.size(), ' ') + number + suffix;
  if (cut) {
    field[0] = '*';
    if (code < 0 && field.size() > 1) field[1] = '-';
  }
  return field;
}

std::int32_t first_code(const TableWorkSpace& ws, int k) {
  return static_cast<std::int32_t>(std::trunc(ws.minimum[at(k)]));
}

std::vector<std::string> build_category_labels(const TableWorkSpace& ws, int row_k, int column_k, int rows,
                                               int columns, const ValueLabelLookup& label_of, int& width) {
  const int both = rows + columns;
  const CodeWidth row_code = measure_code_width(first_code(ws, row_k), ws.range[at(row_k)], both);
  const CodeWidth column_code = measure_code_width(first_code(ws, column_k), ws.range[at(column_k)], both);
  auto has_labels = [&](int k) {
    if (!label_of) return false;
    for (int c = 0; c < ws.range[at(k)]; ++c)
      if (label_of(k, first_code(ws, k) + c)) return true;
    return false;
  };
  const bool row_labels = has_labels(row_k), column_labels = has_labels(column_k);
  // Rows and columns share one width, so value labels on either variable widen both to at least 8.
  width = std::max(row_labels ? 8 : row_code.width, column_labels ? 8 : column_code.width);
  std::vector<std::string> labels;
  auto add = [&](int k, int n, const CodeWidth& code, bool heading) {
    for (int c = 0; c < n; ++c) {
      const std::int32_t value = first_code(ws, k) + c;
      std::optional<std::string> label = label_of ? label_of(k, value) : std::nullopt;
      if (label) {
        std::string text = label->substr(0, 8);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // Headings are centred in 8 places: "Male" gets (9 - 4) / 2 = 2 leading blanks.
        if (heading && text.size() < 8) text.insert(0, (9 - text.size()) / 2, ' ');
        labels.push_back(fit(text, at(width)));
      } else {
        std::string text = format_code_label(value, width, code.compact, heading);
        labels.push_back(fit(text, at(width)));
      }
    }
  };
  add(row_k, rows, row_code, false);
  add(column_k, columns, column_code, true);
  return labels;
}

void build_slice_title_lines(std::span<const ControlValue> controls, int count_width, int columns,
                             bool selection_active, std::int32_t selected, std::int32_t missing,
                             std::string& line2, std::string& line3) {
  line2.clear();
  line3.clear();
  if (!controls.empty()) {
    std::vector<std::string> entries;
    for (std::size_t k = 0; k < controls.size(); ++k)
      entries.push_back((k ? "&  " : "  ") + controls[k].name + "=" + controls[k].value);
    std::string whole = "For:";
    for (const auto& e : entries) whole += e;
    // For 50 characters, count width 3 and 4 columns the limit is the largest of 30, 25 and 24, so
    // the text is broken at 30.
    const std::size_t limit = static_cast<std::size_t>(
        std::max({30, static_cast<int>(whole.size()) / 2, std::min(60, (count_width + 3) * columns)}));
    if (whole.size() <= limit) {
      line2 = whole;
    } else {
      line2 = "For:";
      std::size_t k = 0;
      for (; k < entries.size(); ++k) {
        if (line2.size() + entries[k].size() > limit && k > 0) break;
        line2 += entries[k];
      }
      for (; k < entries.size(); ++k) line3 += entries[k];
    }
  }
  if (selection_active || missing > 0) {
    std::string bracket = "[";
    std::int32_t shown = 0;
    if (selection_active) {
      bracket += std::to_string(selected) + " selected";
      shown = selected;
    }
    if (missing > 0) {
      if (selection_active) bracket += ", ";
      bracket += std::to_string(missing) + " MD";
      // With both parts present, the selected count decides between "case" and "cases".
      if (!selection_active) shown = missing;
    }
    bracket += shown <= 1 ? " case]" : " cases]";
    if (!line3.empty()) line3 += " ";
    line3 += bracket;
  }
  line2 = fit(line2, kTitleLine);
  line3 = fit(line3, kTitleLine);
}

}  // namespace qta
