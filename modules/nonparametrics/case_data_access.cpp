// Case values with the validity rule, the sheet copy, erfc and the small
// report helpers of the nonparametrics module.
#include "modules/nonparametrics/case_data_access.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "modules/nonparametrics/nonparametrics_messages.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/value_of_case.h"
#include "shell/output/module_utilities.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/output/sheet_printing.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"

namespace qta {
namespace {

// Reads values out of case records, judges them by one shared validity rule, and turns the
// module's marker numbers into the program's special codes on the way to a sheet or report field.
// Both case readers clear the interrupted flag on entry and raise it again when a read stops, so a
// caller can tell a stopped pass from a case that merely has no usable value. The two formatting
// routines share auto_decimals, so a number gets the same decimals in a report line and as a text.
constexpr float kEmptyEntry = -9.99E-36f;
constexpr int kReportStyleBrief = 1;

bool eight_byte_file() { return data_description().value_width == 8; }

// A slot the record does not hold reads as zero.
double value_in_slot(std::span<const std::byte> record, int slot) {
  // The place is checked against the record before any byte is read. The 0.0 given for a slot that
  // is not held then passes valid_value unless the missing-data code is itself 0.
  const CaseValuePlace place = case_slot_place(slot);
  return holds_case_value(record, place) ? case_value_real8(record, place) : 0.0;
}

double code_at(std::span<const double> codes, int slot) {
  // Slots count from 1. One outside the list yields a special code, a NaN pattern, which
  // valid_value takes as "no missing-data code", so the comparison with a code is skipped.
  if (slot < 1 || static_cast<std::size_t>(slot) > codes.size()) return special_value8(-1);
  return codes[static_cast<std::size_t>(slot - 1)];
}

void empty_line() {
  clear_report_line();
  end_report_line();
}

}  // namespace

float not_computed_mark() { return not_computed_marker4(); }
float empty_entry_mark() { return kEmptyEntry; }
// The mark is an ordinary finite number, so the test is on its exact bits; a computed result that
// is merely close to it still counts as a result.
bool is_not_computed(float value) { return real4_bits(value) == kNotComputedBits; }

bool valid_value(double value, double missing_code) {
  if (std::isnan(value)) return false;
  // A NaN code switches this comparison off. The match is exact, which is why codes and values
  // must both be held as 8-byte reals widened in the same way.
  if (!std::isnan(missing_code) && value == missing_code) return false;
  // The limit itself is still valid, while an infinity fails here.
  return std::fabs(value) <= kValueLimit;
}

bool& nonpar_interrupted() {
  // One flag serves every caller and keeps its state until the next read clears it, so it must be
  // looked at before another case is read.
  static bool flag = false;
  return flag;
}

int read_case_value(int missing_slot, std::span<std::byte> case_buffer, std::span<const double> missing_codes,
                    std::int32_t case_number, int variable, bool& valid, bool& spare, double& value, double& code) {
  nonpar_interrupted() = false;
  valid = true;
  spare = false;
  const int r = read_next_case(case_number, case_buffer);
  // A left-out case is a normal result: value and code keep what they held before, so the caller
  // must test valid first.
  if (r == kCaseLeftOut) {
    valid = false;
    return 0;
  }
  if (r != kCaseUsed) {
    nonpar_interrupted() = true;
    return 1;
  }
  value = value_in_slot(case_buffer, variable_slot(variable));
  code = code_at(missing_codes, missing_slot);
  if (!valid_value(value, code)) valid = false;
  return 0;
}

int read_case_pair(int x_slot, int x_variable, int y_slot, int y_variable, std::span<const double> missing_codes,
                   std::int32_t case_number, bool& valid, bool& spare, double& x, double& x_code, double& y,
                   double& y_code) {
  nonpar_interrupted() = false;
  valid = true;
  spare = false;
  if (read_value_of_case(case_number, static_cast<std::int16_t>(x_variable), x, 0.0) != 0) {
    nonpar_interrupted() = true;
    return 1;
  }
  x_code = code_at(missing_codes, x_slot);
  // The early return leaves y and y_code as they were, so they may hold the previous case's
  // numbers; valid must be tested before either is used.
  if (!valid_value(x, x_code)) {
    valid = false;
    return 0;
  }
  if (y_variable <= 0) return 0;
  if (read_value_of_case(case_number, static_cast<std::int16_t>(y_variable), y, 0.0) != 0) {
    nonpar_interrupted() = true;
    return 1;
  }
  y_code = code_at(missing_codes, y_slot);
  if (!valid_value(y, y_code)) valid = false;
  return 0;
}

void copy_results_to_sheet(std::span<const float> source, std::span<float> target, int ld, int rows, int columns,
                           std::span<std::int8_t> column_flags) {
  for (int c = 1; c <= columns; ++c) {
    for (int r = 1; r <= rows; ++r) {
      // Column-major position: with ld 5, row 2 of column 3 is 5 * 2 + 1 = 11. Positions beyond
      // either span are skipped and leave the target unchanged.
      const auto at = static_cast<std::size_t>(ld) * static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(r - 1);
      if (at >= source.size() || at >= target.size()) continue;
      // The element is taken out before the same position is written, which is what lets source
      // and target be one array.
      const float x = source[at];
      if (real4_bits(x) == real4_bits(kEmptyEntry)) target[at] = special_value4(-3);
      else if (is_not_computed(x)) target[at] = special_value4(-1);
      else target[at] = x;
    }
    if (static_cast<std::size_t>(c) <= column_flags.size()) column_flags[static_cast<std::size_t>(c - 1)] = 0;
  }
}

void warn_too_many_cases(bool& flag) {
  // The flag is raised before the message waits for a key; the descriptive run tests it to show
  // the warning once for all its variables.
  flag = true;
  sound_beeps(1);
  const std::string_view text = nonpar_text(NonparText::kTooManyCases);
  show_error_wait_key(static_cast<int>(text.size()), text, kNonparPressAnyKey);
}

float erfc(float x) {
  // Coefficients of the rational approximation, single precision on purpose.
  const float z = std::fabs(x);
  // The fit works on |x|, so t runs from 1 at x = 0 down towards 0. At x = 0 the polynomial's
  // terms cancel almost exactly and the result is about exp(0) = 1.
  const float t = 1.0f / (1.0f + 0.5f * z);
  const float poly =
      -z * z - 1.26551223f +
      t * (1.00002368f +
           t * (0.37409196f +
                t * (0.09678418f +
                     t * (-0.18628806f +
                          t * (0.27886807f + t * (-1.13520398f + t * (1.48851587f + t * (-0.82215223f + t * 0.17087277f))))))));
  const float r = t * std::exp(poly);
  // Negative arguments use the symmetry erfc(-x) = 2 - erfc(x).
  return x >= 0.0f ? r : 2.0f - r;
}

void get_value_real4(std::span<const std::byte> record, int slot, float& value) {
  const double v = value_in_slot(record, slot);
  // A plain cast of a NaN would not keep its low 16 bits, where the code sits, so the narrow
  // pattern is built by hand.
  if (std::isnan(v)) {
    // A code keeps its code in the narrow form.
    value = real4_from_bits(0xFFFF0000u | static_cast<std::uint32_t>(real8_bits(v) & 0xFFFFu));
    return;
  }
  value = static_cast<float>(v);
}

int auto_decimals(float value) {
  float y = value;
  // A minus sign takes one place, so a negative value is sized as if it had one digit more: -123.4
  // counts as 1234, giving 4 decimals where 123.4 gets 5. The floor of 10 does the same for small
  // ones, so -0.5 gets 6.
  if (value < 0.0f) y = std::max(10.0f, -10.0f * value);
  const float z = std::max(0.0f, y);
  int k = 1;
  // Values below 0.1 give k of 0 or less and so more than 7 decimals: 0.05 has a truncated
  // logarithm of -1, k = 0 and 8 decimals. Zero and infinity keep k = 1, and large values stop at
  // 0 decimals.
  if (z > 0.0f && std::isfinite(z)) k = std::min(8, static_cast<int>(std::trunc(std::log10(z))) + 1);
  return 8 - k;
}

std::int16_t format_real_auto(float value, int width, std::int16_t& position, std::uint8_t flags) {
  OutputField& f = output_field();
  f.width = static_cast<std::int16_t>(width);
  // put_real4 is handed just the number, so width, decimals, position and flags must be in the
  // shared output field before the call, and the new position is read back from it afterwards.
  f.decimals = static_cast<std::int16_t>(special_value_kind(value) == 0 ? auto_decimals(value) : 0);
  f.position = position;
  f.flags = flags;
  put_real4(is_not_computed(value) ? special_value4(-1) : value);
  position = f.position;
  return position;
}

std::string format_real_auto_text(float value, int width) {
  // The field writer's own formatting (put_real4, no flags) into a text.
  std::string text(static_cast<std::size_t>(std::max(width, 0)), ' ');
  // The mark is replaced before the decimals are chosen; otherwise it would be sized as a tiny
  // negative number.
  const float shown = is_not_computed(value) ? special_value4(-1) : value;
  const int decimals = special_value_kind(shown) == 0 ? auto_decimals(shown) : 0;
  // The format is given a span over the characters of text itself, so text must not be resized
  // before format_real8 has run.
  set_number_format(0, width, decimals, std::span<char>(text.data(), text.size()), 0, 14);
  format_real8(widen_real4(shown));
  return text;
}

int print_test_header() {
  const SharedSettings& s = shared_settings();
  if (s.word(kOutputDestination) == 1 || s.word(kReportStyle) == kReportStyleBrief) return 8;
  print_report_header();
  empty_line();
  clear_report_line();
  put_text_in_line(1, 39, "VARIABLE  LIST and missing data values:");
  end_report_line();
  empty_line();
  const int n = nonpar_settings().list_variable_count;
  const AnalysisVariableList& list = analysis_variable_list();
  const int w = eight_byte_file() ? 8 : 4;
  const std::span<const std::byte> file_missing = data_file_missing_values();
  std::vector<std::int16_t> numbers;
  std::vector<char> names;
  std::vector<std::byte> missing;
  for (int k = 0; k < n; ++k) {
    const int v = list.variables[static_cast<std::size_t>(k)];
    numbers.push_back(static_cast<std::int16_t>(v));
    const auto& name = list.names[static_cast<std::size_t>(k)].bytes;
    names.insert(names.end(), name.begin(), name.end());
    // Each variable owns w bytes of the file's table: variable 3 with w = 8 starts at byte 16.
    // Bytes past its end are filled with zero so that the entries after it stay aligned.
    const auto at = static_cast<std::size_t>(v - 1) * static_cast<std::size_t>(w);
    for (int b = 0; b < w; ++b)
      missing.push_back(at + static_cast<std::size_t>(b) < file_missing.size() ? file_missing[at + static_cast<std::size_t>(b)]
                                                                               : std::byte{0});
  }
  // The work arrays hold one entry per variable of the file.
  const auto entries = static_cast<std::size_t>(std::max<int>({n, s.variable_count, 1}) + 1);
  std::vector<std::int16_t> counts(entries);
  std::vector<std::int32_t> offsets(entries), long_offsets(entries + 1);
  print_variable_list(n, numbers, names, missing, counts, offsets, long_offsets);
  empty_line();
  print_selection_header();
  empty_line();
  return 0;
}

void pop_screen_area_above_base() {
  if (screen_save_stack().depth > 1) pop_screen_area();
}

void pack_value_pairs(int n, std::span<const float> x, std::span<const float> y, std::span<float> pairs) {
  if (pairs.size() >= 2) pairs[0] = pairs[1] = 0.0f;
  for (int i = 1; i <= n; ++i) {
    // Pair 1 goes to 2 and 3, pair 3 to 6 and 7, so n pairs need 2n + 2 floats. Packing stops at
    // the first pair that does not fit or has no x or y.
    const auto at = static_cast<std::size_t>(2 * i);
    if (at + 1 >= pairs.size() || static_cast<std::size_t>(i) > x.size() || static_cast<std::size_t>(i) > y.size()) break;
    pairs[at] = x[static_cast<std::size_t>(i - 1)];
    pairs[at + 1] = y[static_cast<std::size_t>(i - 1)];
  }
}

}  // namespace qta
