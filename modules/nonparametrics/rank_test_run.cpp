// The rank-test run: case collection per pair, the tests' rows and the sheet.
#include "modules/nonparametrics/rank_test_run.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/kruskal_wallis_median_run.h"
#include "modules/nonparametrics/rank_correlations_run.h"
#include "modules/nonparametrics/wilcoxon_pairs_run.h"
#include "modules/nonparametrics/nonparametrics_messages.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/selection_condition.h"
#include "shell/data/value_labels.h"
#include "shell/output/module_utilities.h"
#include "shell/output/report_line.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Runs the rank tests chosen in the test setup. run_rank_tests lays out the result table and walks
// the pairs of variables; for each pair collect_pair_values reads the file into the shared
// two-half buffer and hand_pair_to_test passes the kept values to the test and stores its row.
// Group means and deviations are gathered in the same pass into the result work array.
// Correlations fill a table of their own, Kruskal-Wallis shows its tables pair by pair, and the
// other tests end in one sheet or report after the last pair. A break or a failed read ends the
// run with no final table.
constexpr int kProgressRow = 17;
// Cases with a grouping value beyond this, either way, are passed over before the codes are
// compared.
constexpr double kGroupValueLimit = 32000.0;

// The tests whose first variable is a grouping variable: runs, Mann-Whitney, Kolmogorov-Smirnov
// and Kruskal-Wallis.
bool is_group_code(std::int16_t code) { return code >= 3 && code <= 6; }

// Takes out blanks and zero bytes wherever they stand, then fills up to 8, so the progress text
// keeps its length for short names.
std::string squeezed(const FixedText<8>& name) {
  std::string s;
  for (const char c : name.bytes)
    if (c != ' ' && c != '\0') s += c;
  s.resize(8, ' ');
  return s;
}

// The frame hangs on the shared progress row, which the run must have set beforehand. The line
// below the text is cleared because show_read_count writes there once the pair has been read.
void show_pair_progress(const FixedText<8>& first, const FixedText<8>& second) {
  const int row = shared_settings().progress_row;
  draw_frame(row - 1, 5, 67, 4, 1);
  std::string text(nonpar_text(NonparText::kPleaseWait));
  text += squeezed(first) + std::string(nonpar_text(NonparText::kAndVariable)) + squeezed(second);
  clear_span_at(row, 6, 65);
  put_text_at(row, 6, static_cast<int>(std::min<std::size_t>(text.size(), 65)), text);
  clear_span_at(row + 1, 6, 65);
}

void show_read_count(std::int32_t count) {
  const int row = shared_settings().progress_row + 1;
  clear_span_at(row, 6, 65);
  std::string text(nonpar_text(NonparText::kReadCases));
  std::string number = std::to_string(std::min<std::int32_t>(count, 99999));
  // The number is right-justified in five places, so 42 gets three blanks in front. The cap at
  // 99,999 keeps it within the five characters replaced in the text.
  number.insert(0, 5 - std::min<std::size_t>(5, number.size()), ' ');
  text.replace(6, 5, number);
  put_text_at(row, 6, static_cast<int>(text.size()), text);
}

void show_file_inaccessible() {
  sound_beeps(1);
  finish_progress_bar();
  std::string text(nonpar_text(NonparText::kFileInaccessible1));
  text += std::string(shared_settings().input_file_name.view());
  text += nonpar_text(NonparText::kFileInaccessible2);
  show_error_wait_key(static_cast<int>(text.size()), text, kNonparPressAnyKey);
}

// Positions count from 1 over the first list followed by the second; one outside the list throws.
FixedText<8> variable_name(int position) {
  return analysis_variable_list().names.at(static_cast<std::size_t>(position - 1));
}

// Running mean and sum of squared deviations, with no second pass over the data. For 2, 4, 6 the
// mean goes 2, 3, 4 and the sum 0, 2, 8; dividing 8 by n - 1 = 2 later gives a variance of 4.
void update(float& count, float& mean, float& sum, double value) {
  count += 1.0f;
  const double d = value - mean;
  mean = static_cast<float>(mean + d / count);
  // d holds the distance from the old mean, while the other factor uses the new one; swapping this
  // line with the one before would give a wrong sum.
  sum = static_cast<float>(sum + (value - mean) * d);
}

// What the rank correlations and Kruskal-Wallis need beyond the result
// table: the correlations fill their own table, Kruskal-Wallis shows its
// tables per dependent variable.
struct RankRunTables {
  // The lists, names and layout that correlation_driver reads for each pair.
  RankCorrelationInput correlations;
  // The table that is filled and shown here; the `table` member inside `correlations` is not used
  // by this run.
  ResultSheet correlation_table = nonpar_sheet();
  // A copy of the codes in use, handed to Kruskal-Wallis for each dependent variable.
  std::vector<std::int16_t> group_codes;
  SheetGraphHook means_hook;
  bool batch = false;
};

// Copies the filled part of a buffer half, with n held to the size of the half.
std::vector<float> kept_values(std::span<const float> half, int n) {
  const auto count = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(half.size())));
  return {half.begin(), half.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The row's test, from the values the pass kept: 1 when the user broke off
// the Kendall computation (the run ends), else 0.
int hand_pair_to_test(std::int16_t code, const RankPair& pair, const PairPassState& state, bool& small_variation,
                      RankRunTables& tables) {
  const int row = pair.row;
  RankTestBuffer& b = rank_test_buffer();
  RankResultTable& t = rank_result_table();
  TwoGroupRow values{};
  const TestSetup& setup = test_setup();
  const float code_1 = setup.group_codes[0];
  const std::vector<float> first = kept_values(b.first(), b.first_count);
  // Cut to first_count as well, because the two halves are parallel. Kolmogorov-Smirnov fills them
  // separately and so takes its lists and both counts straight from the buffer.
  const std::vector<float> second = kept_values(b.second(), b.first_count);
  switch (code) {
    case analysis_code::kKruskalWallis: {
      KruskalWallisInput in;
      in.grouping_variable = analysis_variable_list().variables[0];
      in.grouping_name = std::string(variable_name(pair.first_position).view());
      in.dependent_name = std::string(variable_name(pair.second_position).view());
      in.codes = tables.group_codes;
      in.group_values = first;
      in.dependent_values = second;
      in.batch = tables.batch;
      in.means_hook = tables.means_hook;
      // Shows its own tables and writes nothing into the result table; 0 lets the run go on to the
      // next dependent variable.
      run_kruskal_wallis_median(in);
      return 0;
    }
    case analysis_code::kWilcoxon: {
      // The first argument includes the pairs with equal values, which the two lists leave out.
      const WilcoxonRow w = wilcoxon_matched_pairs(b.all_valid_pairs, first, second);
      values = {w.valid_n, w.t, w.z, w.p};
      break;
    }
    case analysis_code::kCorrelations:
      // The cells are written by the driver; its 1 after a break is passed on and ends the run.
      return correlation_driver(tables.correlation_table, tables.correlations, row, pair.i, pair.j, first, second,
                                b.first_count);
    case analysis_code::kRunsTest:
      // The flag is passed on from pair to pair, and the run gives its message once, after the
      // last row.
      runs_count(b.first_count, b.first(), b.second(), code_1, values, small_variation);
      break;
    case analysis_code::kMannWhitney:
      mann_whitney_test(code_1, b.first(), b.second(), b.first_count, values);
      break;
    case analysis_code::kKolmogorovSmirnov: {
      FixedText<8> text;
      kolmogorov_smirnov_test(b.first(), b.first_count, b.second(), b.second_count, state.ks_moments_1,
                              state.ks_moments_2, values, text);
      // This result is a text of 8 characters, kept beside the numbers until the sheet is built.
      t.set_row_text(row, text.view());
      break;
    }
    default:
      return 0;
  }
  // Columns follow the layout set before the loop; values a test did not set stay 0.
  for (int c = 1; c <= t.columns; ++c) t.at(row, c) = values[static_cast<std::size_t>(c - 1)];
  return 0;
}

// Copies the chosen variables from the shared lists into the input of the correlations. It
// appends, so it expects the empty lists of a fresh RankRunTables.
void set_up_correlations(RankRunTables& tables, bool square, int first_count, int second_count) {
  RankCorrelationInput& in = tables.correlations;
  const AnalysisVariableList& list = analysis_variable_list();
  const AnalysisMissingCodes& missing = analysis_missing_codes();
  // The option is held to 1 to 3 so that the cast yields one of the named kinds.
  in.kind = static_cast<CorrelationKind>(std::clamp<int>(test_options().correlation_kind, 1, 3));
  in.layout = test_options().correlation_layout;
  const auto add = [&](int position, std::vector<int>& v, std::vector<double>& m, std::vector<std::string>& n) {
    const auto at = static_cast<std::size_t>(position - 1);
    v.push_back(list.variables[at]);
    m.push_back(missing.codes[at]);
    n.emplace_back(list.names[at].view());
  };
  for (int i = 1; i <= first_count; ++i) add(i, in.first, in.first_missing, in.first_names);
  // The second list stands behind the first: with three variables in the first list, j = 2 is
  // position 5. The square matrix takes the same positions twice.
  for (int j = 1; j <= second_count; ++j)
    add(square ? j : first_count + j, in.second, in.second_missing, in.second_names);
  // Built last, as its size and labels come from the lists just filled.
  tables.correlation_table = correlation_sheet(in);
}

// The Wilcoxon report from the rows of the result table.
void show_wilcoxon_report(const RankResultTable& t, const RankRunTables& tables) {
  WilcoxonInput in;
  RankResultTable& rows = rank_result_table();  // the same table, writable for at()
  for (int r = 1; r <= t.rows; ++r) {
    in.rows.push_back({rows.at(r, 1), rows.at(r, 2), rows.at(r, 3), rows.at(r, 4)});
    // The labels form one run of characters without separators; row r starts after r - 1 labels.
    const auto at = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(t.row_label_length);
    in.labels.emplace_back(t.row_labels.data() + at, static_cast<std::size_t>(t.row_label_length));
  }
  in.batch = tables.batch;
  in.means_hook = tables.means_hook;
  run_wilcoxon_pairs(in);
}

}  // namespace

// One buffer for the whole program. Its contents belong to the pair read last and are replaced by
// the next call of collect_pair_values.
RankTestBuffer& rank_test_buffer() {
  static RankTestBuffer b;
  return b;
}

// One table for the whole program; a run must reset it before use, since it keeps the rows of the
// run before.
RankResultTable& rank_result_table() {
  static RankResultTable t;
  return t;
}

void RankResultTable::set_title_line(int line, int column, std::string_view text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::size_t c = static_cast<std::size_t>(column - 1) + k;
    if (c >= 62) break;
    title[static_cast<std::size_t>(line - 1) * 62 + c] = text[k];
  }
}

// Each column owns 8 characters in both heading lines. Short texts are filled with blanks, so an
// empty upper text clears what stood there.
void RankResultTable::set_heading(int column, std::string_view upper, std::string_view lower) {
  const auto at = static_cast<std::size_t>(column - 1) * 8;
  for (std::size_t k = 0; k < 8; ++k) {
    heading_1[at + k] = k < upper.size() ? upper[k] : ' ';
    heading_2[at + k] = k < lower.size() ? lower[k] : ' ';
  }
}

// Cuts or pads the label to the length given to reset; a row beyond the table's storage throws.
void RankResultTable::set_row_label(int row, std::string_view label) {
  const auto n = static_cast<std::size_t>(row_label_length);
  const auto at = static_cast<std::size_t>(row - 1) * n;
  for (std::size_t k = 0; k < n; ++k) row_labels.at(at + k) = k < label.size() ? label[k] : ' ';
}

// Keeps one text of 8 characters a row, which the run later copies into the text columns.
void RankResultTable::set_row_text(int row, std::string_view text) {
  const auto at = static_cast<std::size_t>(row - 1) * 8;
  for (std::size_t k = 0; k < 8; ++k) row_texts.at(at + k) = k < text.size() ? text[k] : ' ';
}

// Sets the storage and blanks the texts. The rows and columns in use start at 0 and are set by the
// run, which shows nothing while either is still 0.
void RankResultTable::reset(int new_ld, int max_columns, int label_length) {
  ld = new_ld;
  rows = 0;
  columns = 0;
  row_label_length = label_length;
  values.assign(static_cast<std::size_t>(new_ld) * static_cast<std::size_t>(max_columns), 0.0f);
  row_labels.assign(static_cast<std::size_t>(new_ld) * static_cast<std::size_t>(label_length), ' ');
  row_texts.assign(static_cast<std::size_t>(new_ld) * 8 * static_cast<std::size_t>(max_columns), ' ');
  heading_1.fill(' ');
  heading_2.fill(' ');
  label_heading = FixedText<8>{};
  title.fill(' ');
  formats.fill(0);
  graph_kind = FixedText<12>{};
}

// The work array holds a block per group, each of three planes with one element per pair. Group 2,
// plane 1, row 3 of 5 pairs is element 15 + 5 + 2 = 22. With 10 groups, 266 pairs fit in the 8,000
// elements; an index beyond them throws.
float& group_statistic(int plane, int group, int row, int pairs) {
  const auto at = static_cast<std::size_t>(group - 1) * 3 * static_cast<std::size_t>(pairs) +
                  static_cast<std::size_t>(plane) * static_cast<std::size_t>(pairs) + static_cast<std::size_t>(row - 1);
  return result_work_array().at(at);
}

// Reads the whole file for one pair of variables and leaves the usable values in the shared
// buffer. The counts and moments start anew for each pair, but state.too_many_shown is left alone,
// so the limit message appears once a run. Returns 1 after a break or a failed read, and
// state.read_error tells the two apart.
int collect_pair_values(const PairPassInput& in, PairPassState& state) {
  NonparSettings& s = nonpar_settings();
  RankTestBuffer& b = rank_test_buffer();
  const std::span<const double> codes = analysis_missing_codes().codes;
  b.first_count = b.second_count = 0;
  b.all_valid_pairs = 0;
  s.valid_case_count = 0;
  s.unweighted_case_count = 0.0;
  state.read_error = false;
  state.ks_moments_1 = GroupMoments{};
  state.ks_moments_2 = GroupMoments{};
  // Wilcoxon has no grouping variable; its two variables take the places of groups 1 and 2.
  const int groups = in.code == analysis_code::kWilcoxon ? 2 : static_cast<int>(in.group_codes.size());
  // The codes from the runs test to Wilcoxon keep means and deviations; correlations do not, and
  // leave the work array untouched.
  if (in.code >= 3 && in.code <= 8)
    for (int g = 1; g <= groups; ++g)
      for (const int plane : {kMeanPlane, kDeviationPlane, kCountPlane}) group_statistic(plane, g, in.row, in.pairs) = 0.0f;

  // With a selection or weights in force each case goes through the case reader; otherwise the two
  // values are read directly.
  const bool through_reader = selection_active() != 0 || weight_state().on;
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> case_buffer(static_cast<std::size_t>(kCaseNumberBytes) +
                                     static_cast<std::size_t>(std::max<int>(shared_settings().variable_count, 1) + 2) *
                                         static_cast<std::size_t>(w));
  const std::int32_t cases = shared_settings().case_count;
  const double second_code = codes[static_cast<std::size_t>(in.second_slot - 1)];
  rewind_data_file();
  open_case_progress_bar();
  int result = 0;
  bool full = false;
  for (std::int32_t c = 1; c <= cases && !full; ++c) {
    bool valid = true, spare = false;
    double x = 0, x_code = 0, y = 0, y_code = 0;
    if (through_reader) {
      if (read_case_value(in.first_slot, case_buffer, codes, c, in.first_variable, valid, spare, x, x_code) != 0) {
        // The case reader drops the input file's state after a failed read.
        state.read_error = shared_settings().word(kInputFileState) != 3;
        result = 1;
        break;
      }
      // A case ruled out here is dropped before its second value is fetched.
      if (!valid) continue;
      std::array<std::byte, 8> bytes{};
      if (w == 8) {
        get_case_value(bytes, case_buffer, variable_slot(in.second_variable));
        y = real8_from_bytes(std::span<const std::byte, 8>(bytes.data(), 8));
      } else {
        // A 4-byte value is widened the same way for each case, as the missing-data code it is
        // compared with is a widened one too.
        get_case_value(std::span(bytes).first(4), case_buffer, variable_slot(in.second_variable));
        y = widen_real4(real4_from_bytes(std::span<const std::byte, 4>(bytes.data(), 4)));
      }
    } else {
      if (poll_user_break() != 0) {
        // The break leaves read_error false, so the run ends without the message about the file.
        result = 1;
        break;
      }
      update_progress_bar(c);
      if (read_case_pair(in.first_slot, in.first_variable, in.second_slot, in.second_variable, codes, c, valid, spare, x,
                         x_code, y, y_code) != 0) {
        state.read_error = true;
        result = 1;
        break;
      }
      if (!valid) continue;
    }
    // A weight of 2 or more uses the case ceil(weight) times.
    int repeats = 1;
    // A weight of 2.3 gives 3 uses, and one of 1.5 stays at a single use. The upper limit keeps
    // the conversion to int in range.
    if (through_reader && weight_state().on && weight_state().weight8 >= 2.0)
      repeats = static_cast<int>(std::min(std::ceil(weight_state().weight8), 2.0e9));
    int group = 0;
    if (is_group_code(in.code)) {
      if (std::fabs(x) > kGroupValueLimit) continue;
      // The value must equal a code exactly: 1.5 belongs to no group. If a code is entered twice,
      // the first place takes the case.
      for (std::size_t k = 0; k < in.group_codes.size(); ++k)
        if (x == static_cast<double>(in.group_codes[k])) {
          group = static_cast<int>(k) + 1;
          break;
        }
      if (group == 0) continue;
    }
    // The second variable is tested here for both ways of reading, before it can enter a mean or
    // the buffer.
    if (!valid_value(y, second_code)) continue;
    for (int pass = 1; pass <= repeats; ++pass) {
      // Checked before each repeat, so neither half can run over. Reaching the limit ends the pass
      // but is no failure: the test is made from the values kept so far.
      if (b.first_count >= kRankHalfCapacity || b.second_count >= kRankHalfCapacity) {
        if (!state.too_many_shown) warn_too_many_cases(state.too_many_shown);
        full = true;
        break;
      }
      if (is_group_code(in.code)) {
        update(group_statistic(kCountPlane, group, in.row, in.pairs), group_statistic(kMeanPlane, group, in.row, in.pairs),
               group_statistic(kDeviationPlane, group, in.row, in.pairs), y);
      } else if (in.code == analysis_code::kWilcoxon) {
        // Both variables are counted before equal pairs are left out below, so the means and
        // deviations cover every valid pair kept by the pass.
        update(group_statistic(kCountPlane, 2, in.row, in.pairs), group_statistic(kMeanPlane, 2, in.row, in.pairs),
               group_statistic(kDeviationPlane, 2, in.row, in.pairs), y);
        update(group_statistic(kCountPlane, 1, in.row, in.pairs), group_statistic(kMeanPlane, 1, in.row, in.pairs),
               group_statistic(kDeviationPlane, 1, in.row, in.pairs), x);
      }
      if (in.code == analysis_code::kKolmogorovSmirnov) {
        // This test fills the halves separately, y of the first code in one and y of the second in
        // the other. Cases of any further code are in the group means by now but go no further.
        const double whole = std::trunc(x);
        if (whole == in.group_codes[0]) {
          b.first()[static_cast<std::size_t>(b.first_count++)] = static_cast<float>(y);
          state.ks_moments_1.add(y);
        } else if (in.group_codes.size() > 1 && whole == in.group_codes[1]) {
          b.second()[static_cast<std::size_t>(b.second_count++)] = static_cast<float>(y);
          state.ks_moments_2.add(y);
        } else {
          continue;
        }
        ++s.valid_case_count;
        // The unweighted count takes the case once, whatever its number of repeats.
        if (pass == 1) s.unweighted_case_count += 1.0;
      } else if (in.code == analysis_code::kWilcoxon) {
        ++b.all_valid_pairs;
        // A pair without a difference counts as valid but is not stored, so the count shown on the
        // screen is that of the pairs that differ.
        if (x == y) continue;
        b.first()[static_cast<std::size_t>(b.first_count)] = static_cast<float>(x);
        // The shared index moves on after both values are in, which keeps the halves parallel.
        b.second()[static_cast<std::size_t>(b.first_count++)] = static_cast<float>(y);
        ++s.valid_case_count;
      } else {
        // For the tests with groups the first half holds the grouping value and the second the
        // dependent one; for correlations they are x and y.
        b.first()[static_cast<std::size_t>(b.first_count)] = static_cast<float>(x);
        b.second()[static_cast<std::size_t>(b.first_count++)] = static_cast<float>(y);
        ++s.valid_case_count;
      }
    }
  }
  // Placed before the result is looked at, so that a break or a failed read also takes down the
  // progress bar and rewinds the file.
  clear_report_line();
  rewind_data_file();
  finish_progress_bar();
  if (result != 0) return 1;
  if (in.code >= 3 && in.code <= 8)
    for (int g = 1; g <= groups; ++g) {
      const float n = group_statistic(kCountPlane, g, in.row, in.pairs);
      float& sum = group_statistic(kDeviationPlane, g, in.row, in.pairs);
      // Turns the sum of squared deviations into the standard deviation in place: 8 over three
      // values gives sqrt(8 / 2) = 2. A group of one case or none gets 0.
      sum = n > 1.0f ? std::sqrt(sum / (n - 1.0f)) : 0.0f;
    }
  if (in.code != analysis_code::kWilcoxon && in.code != analysis_code::kKolmogorovSmirnov) b.second_count = 0;
  state.enough_data = b.first_count >= 3;
  return 0;
}

// Returns 1 on each path. The shared settings, the records and the file position are used
// throughout, so runs cannot overlap.
int run_rank_tests(const SheetGraphHook& scatter_hook, const SheetGraphHook& means_hook) {
  NonparSettings& s = nonpar_settings();
  const TestSetup& setup = test_setup();
  const std::int16_t code = s.analysis_code;
  const std::int16_t layout = test_options().correlation_layout;
  const bool correlations = code == analysis_code::kCorrelations;
  const bool square = correlations && layout == kLayoutSquare;
  // Wilcoxon and the detailed correlations have a row per pair labelled with both names; the other
  // correlation layouts are matrices.
  const bool pair_report = code == analysis_code::kWilcoxon || (correlations && layout == kLayoutDetailed);
  const bool matrix = correlations && !pair_report;
  const bool batch = s.processing_mode == kBatchProcessing;
  rewind_data_file();
  SharedSettings& shared = shared_settings();
  // The progress texts take their row from this shared setting, so the caller's value is kept and
  // put back after the loop.
  const std::int16_t saved_progress_row = shared.progress_row;
  shared.progress_row = kProgressRow;
  RankResultTable& t = rank_result_table();
  spearman_rank_cache().clear();
  // Must come before the layout and label calls below, because it blanks what they write and sizes
  // the storage they write into.
  t.reset(pair_report ? kPairRows : kGroupRows, pair_report ? kPairColumns : kMaxTableColumns,
          pair_report ? kPairLabelLength : 8);
  // The square matrix uses the single list on both sides.
  const int first_count = square ? s.list_variable_count : setup.first_list_count;
  const int second_count = square ? s.list_variable_count : setup.second_list_count;
  // Fixed for the whole run: it is the spacing of the planes in the work array, and a value that
  // changed between pairs would mix up their statistics.
  const int pairs = std::max(1, first_count * second_count);
  // The count is held to 0 to 10, the size of the code array, before the span is cut.
  const std::span<const std::int16_t> group_codes = std::span<const std::int16_t>(setup.group_codes)
                                                        .first(static_cast<std::size_t>(
                                                            std::clamp<int>(setup.group_code_count, 0, kMaxGroupCodes)));
  if (group_test(code)) {
    FixedText<8> label_1, label_2;
    float c1 = setup.group_codes[0], c2 = setup.group_codes[1];
    const int grouping = analysis_variable_list().variables[0];
    // A result of 0 is taken as a label found; otherwise the layout gets a null pointer for that
    // group.
    const bool has_1 = lookup_value_label(c1, label_1, grouping, false) == 0;
    const bool has_2 = lookup_value_label(c2, label_2, grouping, false) == 0;
    set_two_group_table_layout(code, variable_name(1), setup.group_codes[0], setup.group_codes[1],
                               has_1 ? &label_1 : nullptr, has_2 ? &label_2 : nullptr, t);
  }
  // For the two-group tests the layout call above is what sets the columns.
  if (pair_report) t.columns = kPairColumns;
  if (matrix) t.columns = second_count;
  t.graph_kind = FixedText<12>(correlations ? "SCATTER PLOT" : "BOX PLOT    ");
  RankRunTables tables;
  tables.batch = batch;
  tables.means_hook = means_hook;
  tables.group_codes.assign(group_codes.begin(), group_codes.end());
  if (correlations) set_up_correlations(tables, square, first_count, second_count);
  PairPassState state;
  bool small_variation = false;
  int row = 0;
  int result = 0;
  for (int i = 1; i <= first_count && result == 0; ++i) {
    if (matrix) t.set_row_label(i, variable_name(i).view());
    // The square matrix visits the cells up to the diagonal and mirrors them.
    const int last_j = square ? i : second_count;
    for (int j = 1; j <= last_j; ++j) {
      // In a matrix `row` counts cells, not table rows, so the limit does not apply there.
      if (!matrix && row >= t.ld) break;
      // Counted before the pair is examined, so a skipped pair keeps its row and its place in the
      // work array.
      ++row;
      RankPair pair;
      pair.i = i;
      pair.j = j;
      pair.row = row;
      pair.first_position = i;
      pair.second_position = square ? j : first_count + j;
      const FixedText<8> first_name = variable_name(pair.first_position);
      const FixedText<8> second_name = variable_name(pair.second_position);
      if (matrix) t.set_heading(j, "", second_name.view());
      if (pair_report) {
        // The first name takes characters 1 to 8, the sign stands at 10 and the second name starts
        // at 12.
        std::string label(static_cast<std::size_t>(kPairLabelLength), ' ');
        label.replace(0, 8, first_name.view());
        label[9] = '&';
        label.replace(11, 8, second_name.view());
        t.set_row_label(row, label);
      } else if (!matrix) {
        t.set_row_label(row, second_name.view());
      }
      const int first_variable = analysis_variable_list().variables[static_cast<std::size_t>(pair.first_position - 1)];
      const int second_variable = analysis_variable_list().variables[static_cast<std::size_t>(pair.second_position - 1)];
      show_pair_progress(first_name, second_name);
      // A variable paired with itself is not read.
      if ((correlations || code == analysis_code::kWilcoxon) && first_variable == second_variable) {
        // The sheet shown for correlations is this separate table, so the diagonal is written here
        // as well as in the result table.
        if (correlations && matrix) {
          ResultSheet& table = tables.correlation_table;
          table.at4(i, j) = 1.0f;
          if (square) table.at4(j, i) = 1.0f;
          table.heading_2.at(static_cast<std::size_t>(j - 1)) = std::string(second_name.view());
        }
        if (matrix) {
          t.at(i, j) = 1.0f;
          if (square) t.at(j, i) = 1.0f;
        } else {
          // The detailed correlation table needs nothing here: its cells were marks from the
          // start.
          for (int c = 1; c <= kPairColumns; ++c) t.at(row, c) = not_computed_mark();
        }
        continue;
      }
      PairPassInput in;
      in.code = code;
      in.first_variable = first_variable;
      in.second_variable = second_variable;
      in.first_slot = pair.first_position;
      in.second_slot = pair.second_position;
      in.row = row;
      in.pairs = pairs;
      in.group_codes = group_codes;
      // The same state object serves all pairs, which lets its message flag last while the rest is
      // set anew.
      if (collect_pair_values(in, state) != 0) {
        result = 1;
        break;
      }
      show_read_count(s.valid_case_count);
      if (hand_pair_to_test(code, pair, state, small_variation, tables) != 0) {
        result = 1;
        break;
      }
    }
  }
  // Comes before the exits below, so each of them leaves the caller's row in place.
  shared.progress_row = saved_progress_row;
  if (result != 0) {
    // After a break by the user nothing is said; rows finished earlier are not shown in either
    // case.
    if (state.read_error) show_file_inaccessible();
    return 1;
  }
  // Kruskal-Wallis has shown its tables pair by pair.
  if (code == analysis_code::kKruskalWallis) return 1;
  // A matrix has a row for each variable of the first list; otherwise the number of pairs reached
  // is the number of rows.
  t.rows = matrix ? first_count : std::min(row, t.ld);
  if (t.rows == 0 || t.columns == 0) return 1;
  if (correlations) {
    ResultSheet& table = tables.correlation_table;
    table.options = static_cast<std::int16_t>(kSheetOptions | (batch ? kSheetBatchFlag : 0));
    table.graph_hook = scatter_hook;
    show_nonpar_sheet(table);
    return 1;
  }
  if (code == analysis_code::kWilcoxon) {
    show_wilcoxon_report(t, tables);
    return 1;
  }
  // One message stands for all the rows concerned, and it comes before the sheet is opened.
  if (code == analysis_code::kRunsTest && small_variation) {
    sound_beeps(1);
    const std::string_view text = nonpar_text(NonparText::kSmallVariation);
    show_error_wait_key(static_cast<int>(text.size()), text, kNonparPressAnyKey);
  }
  std::array<std::int8_t, kMaxTableColumns> flags{};
  copy_results_to_sheet(t.values, t.values, t.ld, t.rows, t.columns, flags);
  // The format bytes go in after the copy, which clears them.
  std::array<std::int8_t, kMaxTableColumns> formats = t.formats;
  // Eight characters for each cell, laid out like the values, with blanks where a column holds
  // numbers.
  std::vector<char> cell_texts(t.values.size() * 8, ' ');
  for (int r = 1; r <= t.rows; ++r)
    for (int c = 1; c <= t.columns; ++c) {
      // In a text column the number is set to 0 and the text goes to the cell's place, counted
      // down the columns: with ld = 50, row 2 of column 4 starts at (150 + 1) * 8 = 1208.
      if (formats[static_cast<std::size_t>(c - 1)] != kTextColumn) continue;
      t.at(r, c) = 0.0f;
      const auto at = (static_cast<std::size_t>(t.ld) * static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(r - 1)) * 8;
      std::copy_n(t.row_texts.begin() + static_cast<std::ptrdiff_t>((r - 1) * 8), 8, cell_texts.begin() + static_cast<std::ptrdiff_t>(at));
    }
  // The sheet refers to the table, `formats` and `cell_texts` without owning them; they must stay
  // in place until view_scrollsheet returns.
  ScrollsheetParams sheet;
  sheet.values = std::as_writable_bytes(std::span(t.values));
  sheet.cell_texts = cell_texts;
  // The formats and headings are cut to the columns in use, while second_dimension below gives the
  // columns allocated.
  sheet.column_formats = std::span<const std::int8_t>(formats).first(static_cast<std::size_t>(t.columns));
  sheet.heading_line_1 = std::span<const char>(t.heading_1).first(static_cast<std::size_t>(t.columns) * 8);
  sheet.heading_line_2 = std::span<const char>(t.heading_2).first(static_cast<std::size_t>(t.columns) * 8);
  sheet.row_labels = t.row_labels;
  sheet.title = t.title;
  sheet.ld = static_cast<std::int16_t>(t.ld);
  sheet.second_dimension = static_cast<std::int16_t>(kMaxTableColumns);
  sheet.rows = static_cast<std::int16_t>(t.rows);
  sheet.columns = static_cast<std::int16_t>(t.columns);
  sheet.row_label_length = static_cast<std::int16_t>(t.row_label_length);
  sheet.title_width = kSheetTitleLineBytes;
  sheet.flags = static_cast<std::int16_t>(sheet_flag::kColumnFormats | (batch ? sheet_flag::kPrintAllAtOnce : 0));
  sheet.graph_mode = correlations ? kGraphModeHookOnly : -1;
  sheet.graph_hook = correlations ? scatter_hook : means_hook;
  // The heading of the label column goes to the viewer through the shared texts, so it must be in
  // place before the call; label_heading names the entry.
  shared.label_heading_texts[0] = FixedText<64>(t.label_heading.view());
  sheet.label_heading = 1;
  const int viewed = view_scrollsheet(sheet);
  // For the two-group tests, any other result waits for a key before the run returns; which key it
  // was does not matter.
  if (viewed != 1 && group_test(code)) {
    std::uint8_t key = 0;
    read_key(key);
  }
  return 1;
}

}  // namespace qta
