// The correlation pass over the data file and its driver.
#include "modules/regression/correlation_pass.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "modules/regression/nonlinear_components.h"
#include "modules/regression/regression_records.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/core/byte_codec.h"
#include "shell/core/units.h"
#include "shell/core/number_special.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// Magnitudes above this (a single-precision constant) are missing for every
// builder but pairwise long, as in the other programs.
const double kLargestValue = static_cast<double>(1.0e15f);

// Any width other than 8 is treated as 4 bytes, so callers only have two layouts to handle.
int file_width() { return data_description().value_width == 8 ? 8 : 4; }

// Equal bit patterns are equal values or one NaN: the comparison and the
// NaN test cover them, without branches.
std::uint8_t value_state(double x, double code) {
  static_assert(kValuePresent == 0 && kValueMissing == 1 && kValueLarge == 2);
  const auto missing = static_cast<std::uint8_t>((x == code) | (x != x));
  const auto large = static_cast<std::uint8_t>(std::fabs(x) > kLargestValue);
  // Missing wins over large: the xor lets the large bit through only when missing is 0. A value of
  // 2.0E+15 gives (1 & 1) << 1 = 2, but if its missing code is also 2.0E+15 it gives 1 | 0 = 1.
  return static_cast<std::uint8_t>(missing | ((large & (missing ^ 1u)) << 1));
}

}  // namespace

DataFileCaseSource::DataFileCaseSource() {
  const int w = file_width();
  // Room for the case number and all variables of the file, not just the selected ones, because
  // the reader fills a whole record. The minimum of one variable keeps the buffer usable for an
  // empty description.
  record_.assign(static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, shared_settings().variable_count)),
                 std::byte{0});
  const RegressionSettings& s = regression_settings();
  const RegressionMatrixBlock& b = regression_matrix_block();
  for (int i = 1; i <= s.variable_count; ++i) {
    const int variable = std::abs(b.variables[static_cast<std::size_t>(i - 1)]);
    // Stored as a zero-based byte offset, hence the - 1. The offsets are worked out only here, so
    // a source has to be built after the variable selection is settled.
    positions_.push_back(get_case_value_position(variable_slot(variable)) - 1);
  }
  // The fast path cuts one run out of the record, so the whole run must fit in it. Offsets 4, 8,
  // 12 qualify; 4, 12, 8 hold the same bytes but fail the order test below.
  side_by_side_ = w == 4 && !positions_.empty() &&
                  static_cast<std::size_t>(positions_[0]) + 4 * positions_.size() <= record_.size();
  for (std::size_t i = 0; side_by_side_ && i < positions_.size(); ++i)
    side_by_side_ = positions_[i] == positions_[0] + 4 * static_cast<int>(i);
}

void DataFileCaseSource::rewind() {
  rewind_data_file();
  next_ = 1;
  open_case_progress_bar();
  bar_open_ = true;
}

void DataFileCaseSource::end_pass() {
  // The flag makes a second call harmless: next_case ends the pass itself at the last case or on a
  // cancel, and a builder may call this again.
  if (bar_open_) finish_progress_bar();
  bar_open_ = false;
}

void DataFileCaseSource::start_pair(int i, int j) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  std::string text = "Processing variables ";
  for (const int k : {i, j}) {
    if (k == j) text += " and ";
    for (const char c : b.names[static_cast<std::size_t>(k - 1)].trimmed())
      if (c != ' ') text += c;
  }
  clear_rows(7, 1);
  // Cut to 39 characters, so that text starting in column 42 ends at column 80.
  put_text_at(7, 42, std::min<int>(static_cast<int>(text.size()), 39), text);
}

int DataFileCaseSource::next_case(std::span<double> values, std::span<std::uint8_t> states, std::int32_t& uses) {
  const std::int32_t cases = shared_settings().case_count;
  const RegressionSettings& s = regression_settings();
  const RegressionMatrixBlock& b = regression_matrix_block();
  const int w = file_width();
  const int n = static_cast<int>(values.size());
  for (; next_ <= cases; ++next_) {
    // The case reader moves the progress bar.
    const int result = read_next_case(next_, record_);
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      end_pass();
      return kSourceCancelled;
    }
    // Advanced by hand because the return below skips the loop's own increment. Without it the
    // same case would be asked for again, and case_number(), which is next_ - 1, would be one too
    // low.
    ++next_;
    const WeightState& weight = weight_state();
    uses = 1;
    // Weights below 2, or weighting switched off, leave a single use. A weight of 2.0 gives 2 uses
    // and 2.3 gives 3.
    if (weight.on && weight.weight8 >= 2.0) {
      const double repeats = std::ceil(weight.weight8);
      // Clamped before the cast, since converting a double outside the 32-bit range is undefined.
      uses = repeats >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(repeats);
    }
    const int v = std::min<int>(s.variable_count, n);
    // Through local pointers: the state stores (bytes) may alias anything
    // reached through a member or a record.
    const std::span<const std::byte> record = record_;
    const int* const positions = positions_.data();
    const double* const codes = b.missing_codes.data();
    double* const out = values.data();
    std::uint8_t* const out_states = states.data();
    // The run spans every selected variable, so this path is taken only when the caller's span has
    // room for all of them.
    if (side_by_side_ && v == static_cast<int>(positions_.size())) {
      // 4-byte values one after the other: one loop that vectorises, and the
      // special codes (high half FFFFh) put right after it.
      const std::span<const std::byte> run = record.subspan(static_cast<std::size_t>(positions[0]), 4 * positions_.size());
      std::uint32_t special = 0;
      for (int i = 0; i < v; ++i) {
        const std::uint32_t bits = get_u32le(run, 4 * static_cast<std::size_t>(i));
        // Gathered with OR instead of a branch, so the second loop is skipped entirely for the
        // usual case without special codes.
        special |= static_cast<std::uint32_t>((bits >> 16) == 0xFFFFu);
        out[i] = static_cast<double>(std::bit_cast<float>(bits));
        out_states[i] = value_state(out[i], codes[i]);
      }
      for (int i = 0; special != 0 && i < v; ++i) {
        const std::uint32_t bits = get_u32le(run, 4 * static_cast<std::size_t>(i));
        if ((bits >> 16) != 0xFFFFu) continue;
        // The plain cast above made a NaN of this value. It is decoded again from its bits, and
        // the state has to be recomputed from the new value.
        out[i] = widen_real4(std::bit_cast<float>(bits));
        out_states[i] = value_state(out[i], codes[i]);
      }
    } else {
      for (int i = 0; i < v; ++i) {
        out[i] = case_value_real8(record, CaseValuePlace{static_cast<std::size_t>(positions[i]), w == 8});
      }
      for (int i = 0; i < v; ++i) out_states[i] = value_state(out[i], codes[i]);
    }
    // The fixed non-linear components, in their own places (never in the case record).
    int p = v;
    // p runs once through the component places while i walks the sources, so derived_source must
    // list its 1-based sources in ascending order. With v = 3, n = 6 and sources 1, 1, 3 in places
    // 3 to 5, variable 1 fills places 3 and 4 from t[0] and t[1], variable 2 fills none, and
    // variable 3 fills place 5 from its own t[0].
    for (int i = 1; i <= v && p < n; ++i) {
      std::array<double, 10> t{};
      t[0] = values[static_cast<std::size_t>(i - 1)];
      const std::uint8_t source = states[static_cast<std::size_t>(i - 1)];
      // Works in place: t[0] goes in as the source value and the components are read back from
      // t[0] onwards.
      transform_value(t);
      for (std::size_t k = 0; p < n && b.derived_source[static_cast<std::size_t>(p)] == i; ++k, ++p) {
        const double y = t[k];
        values[static_cast<std::size_t>(p)] = y;
        // A component of a large source inherits kValueLarge, so the builders treat it like its
        // source.
        states[static_cast<std::size_t>(p)] =
            source == kValueMissing || is_not_computed_marker(y) ? kValueMissing : source;
      }
    }
    return kSourceCase;
  }
  end_pass();
  return kSourceEnd;
}

MatrixFileContents& matrix_input_file() {
  // One instance for the whole program, created on the first call; the file name set in it is what
  // read_correlation_matrix opens.
  static MatrixFileContents contents;
  return contents;
}

int read_correlation_matrix(int& status) {
  // Read into a local first, so a failed read leaves the contents held so far untouched.
  MatrixFileContents fresh;
  if (read_matrix_file(matrix_input_file().name, 20, fresh) != kMatrixRead) return 1;
  matrix_input_file() = std::move(fresh);
  take_matrix_statistics(matrix_input_file(), status);
  // Reported here because compute_correlations returns straight after a matrix read and never
  // reaches its own message. The result is still 0, so the program goes on.
  if (status == kStatusNoPairVariance) {
    const std::string_view text = correlation_status_text(status);
    show_message_and_wait(static_cast<int>(text.size()), text, true);
  }
  return 0;
}

// The views point at string literals, so they stay valid for as long as the caller likes.
std::string_view correlation_status_text(int status) {
  switch (status) {
    case kStatusFewCases: return " Some variables have too few valid cases.";
    case kStatusNoVariance: return " Some variables have no variance.";
    case kStatusFewPairCases: return " Some variable pairs have too few valid cases.";
    case kStatusNoPairVariance: return " Some variable pairs have no variance.";
    default: return "";
  }
}

int compute_correlations(std::int16_t&) {
  RegressionSettings& s = regression_settings();
  const bool expanded = regression_definition().expanded_count != -1;
  const int row = expanded ? 18 : 15;
  clear_rows(3, module_screen_rows() - 3);
  set_highlight_colour();
  put_text_at(row, 5, 34, " Computing correlation matrix ...  ");
  set_normal_colour();
  const int n = matrix_order();
  clear_matrix_statistics(n);
  int status = kStatusFine;
  if (s.input_kind == kInputMatrix) {
    // Zeroed before the read, so a failed read does not leave the count of an earlier run behind.
    s.valid_cases = 0;
    if (read_correlation_matrix(status) != 0) return 1;
    s.valid_cases = s.matrix_cases = matrix_input_file().cases;
    s.cases_processed = s.valid_cases;
    return 0;
  }
  rewind_data_file();
  DataFileCaseSource source;
  int result = 0;
  switch (s.md_mode) {
    case kMdMeans:
      result = means_pass(status, source);
      // The second pass relies on the means from the first, so it runs only if that one ended
      // without a problem or a cancel.
      if (result == 0) result = correlations_casewise(status, source, true);
      break;
    case kMdPairwise:
      result = n <= 60 ? correlations_pairwise(status, source) : correlations_pairwise_compact(status, source);
      break;
    case kMdPairwiseLong:
      // At most 60 variables: a stored 4 is used as 3.
      if (s.variable_count <= 60) result = correlations_pairwise(status, source);
      else result = correlations_pairwise_long(status, source);
      break;
    default: result = correlations_casewise(status, source, false); break;
  }
  // Done before the result is looked at, so the file is back at its start after a cancel as well.
  rewind_data_file();
  if (result == 2) return 1;
  // A problem in the status is only announced; the return value stays 0 and the user goes on to
  // the review.
  if (result == 1) {
    sound_beep();
    const std::string_view text = correlation_status_text(status);
    show_message_and_wait(static_cast<int>(text.size()), text, true);
  }
  return 0;
}

}  // namespace qta
