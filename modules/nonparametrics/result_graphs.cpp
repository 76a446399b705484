// The result graphs of the tests.
#include "modules/nonparametrics/result_graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "modules/nonparametrics/fitting_data_pass.h"
#include "shell/data/valid_values.h"
#include "shell/data/value_labels.h"
#include "shell/graphs/axis_scaling.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/graph_records.h"
#include "shell/graphs/normal_scores.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// The limits start reversed, low above high, so that the first category replaces both of them.
constexpr float kStartLow = 3.0e32f;
constexpr float kStartHigh = -3.0e32f;
constexpr int kMostAxisIntervals = 10;

// The text may have at most 10 characters, because the terminator is written right behind it in
// the 11-byte field.
void set_name(std::array<char, 11>& field, std::string_view text) {
  field.fill(' ');
  std::copy(text.begin(), text.end(), field.begin());
  field[text.size()] = '\0';
}

void show_key_message(std::string_view text) { show_fit_message(text); }

// A position outside the list yields eight blanks, so titles and labels can be built without a
// check by the caller.
std::string name_of(const MeansPlotSetup& s, int position) {
  if (position < 1 || position > static_cast<int>(s.names.size())) return std::string(8, ' ');
  return std::string(s.names[static_cast<std::size_t>(position - 1)].view());
}

// 0 stands for "no variable": the scatterplot and histogram stop on it, and name_group_category
// then skips the value label lookup.
int variable_at(const MeansPlotSetup& s, int position) {
  if (position < 1 || position > static_cast<int>(s.variables.size())) return 0;
  return s.variables[static_cast<std::size_t>(position - 1)];
}

// The pair of row r when the rows run over (first position, second position).
void pair_of_row(int row, int second_count, int& first, int& second) {
  // The lower limit of 1 prevents a division by zero when the second list is empty. With 3
  // variables in the second list, row 5 gives 4 / 3 + 1 = 2 and 4 % 3 + 1 = 2.
  const int per = std::max(1, second_count);
  first = (row - 1) / per + 1;
  second = (row - 1) % per + 1;
}

}  // namespace

// A value label of the grouping variable wins. Without one the label is built from the group
// number and its code, for example "G_ 2:  5" for group 2 with code 5, which fills the 8
// characters exactly.
FixedText<8> name_group_category(int group, std::int16_t code, int grouping_variable) {
  float value = code;
  FixedText<8> label;
  if (grouping_variable > 0 && lookup_value_label(value, label, grouping_variable, false) == 0) return label;
  char text[16];
  std::snprintf(text, sizeof text, "G_%2d:%3d", group, static_cast<int>(code));
  return FixedText<8>(text);
}

// Both outputs are cleared first, so a false return caused by an unplottable code or pair leaves
// no categories from an earlier call.
bool means_plot_categories(int cursor_row, std::span<const float> group_statistics, const MeansPlotSetup& setup,
                           std::vector<MeansPlotCategory>& categories, std::string& title) {
  categories.clear();
  title.clear();
  const int P = std::max<int>(1, setup.rows_per_plane);
  const int row = std::max(1, cursor_row);
  auto entry = [&](int group, int r, int plane) {
    // Each group owns a block of 3P entries, one plane of P after another. With P = 4, group 2,
    // row 3, plane 1 is entry 12 + 4 + 2 = 18. An index past the end reads as 0.
    const auto at = static_cast<std::size_t>((group - 1) * 3 * P + plane * P + (r - 1));
    return at < group_statistics.size() ? group_statistics[at] : 0.0f;
  };
  auto add = [&](int group, int r, const FixedText<8>& label) {
    categories.push_back({label, entry(group, r, 0), entry(group, r, 1), entry(group, r, 2)});
  };
  switch (setup.analysis_code) {
    case 3:
    case 4:
    case 5:
    case 6: {
      // Here the first list holds the grouping variables, whose labels name the categories, and
      // the second list holds the variable measured, which gives the title. Its positions follow
      // the first list, hence the added count.
      int first = 1, second = 1;
      pair_of_row(row, setup.second_list_count, first, second);
      title = name_of(setup, setup.first_list_count + second);
      // Code 6 plots as many groups as there are codes, up to 10; the other three compare exactly
      // two.
      const int groups = setup.analysis_code == 6 ? setup.group_code_count : 2;
      for (int g = 1; g <= std::min<int>(groups, 10); ++g)
        add(g, row,
            name_group_category(g, setup.group_codes[static_cast<std::size_t>(g - 1)], variable_at(setup, first)));
      return true;
    }
    case 7:
    case 72:
      // Every variable of the list is a category of its own and its statistics stand in row 1, so
      // the cursor row plays no part.
      for (int g = 1; g <= static_cast<int>(setup.variables.size()); ++g)
        add(g, 1, setup.names.at(static_cast<std::size_t>(g - 1)));
      return true;
    case 8:
    case 82: {
      int first = 1, second = 1;
      pair_of_row(row, setup.second_list_count, first, second);
      const int a = variable_at(setup, first), b = variable_at(setup, setup.first_list_count + second);
      // The data-file numbers are compared, not the positions, since one variable can appear in
      // both lists.
      if (a == b) {
        show_key_message(" Comparing variable with itself; nothing to plot ... ");
        return false;
      }
      // Groups 1 and 2 stand for the two variables of the pair, not for codes of a grouping
      // variable.
      add(1, row, FixedText<8>(name_of(setup, first)));
      add(2, row, FixedText<8>(name_of(setup, setup.first_list_count + second)));
      return true;
    }
    default:
      return false;
  }
}

void build_means_sd_graph(const std::vector<MeansPlotCategory>& categories, const std::string& title) {
  const int C = static_cast<int>(categories.size());
  // Series 1, 2: mean -+ 2 sd; 3, 4: mean -+ 2 se; 5: the mean.
  std::array<std::vector<GraphPoint>, 5> series;
  float low = kStartLow, high = kStartHigh;
  for (int k = 1; k <= C; ++k) {
    const MeansPlotCategory& c = categories[static_cast<std::size_t>(k - 1)];
    // A group without cases gets a standard error of 0, which avoids the division by zero and puts
    // its error points on the mean.
    const float e = c.count > 0.0f ? c.sd / std::sqrt(c.count) : 0.0f;
    const float x = static_cast<float>(k);
    // With mean 10, sd 3 and count 9, e is 1 and the five values are 4, 16, 8, 12 and 10.
    const float values[5] = {c.mean - 2.0f * c.sd, c.mean + 2.0f * c.sd, c.mean - 2.0f * e, c.mean + 2.0f * e, c.mean};
    for (int s = 0; s < 5; ++s) series[static_cast<std::size_t>(s)].push_back({x, values[s]});
    // The 2 sd points are enough for the limits: for a count of 1 or more the standard error never
    // exceeds the sd.
    low = std::min(low, values[0]);
    high = std::max(high, values[1]);
  }
  const float span = high - low;
  // The upper margin is taken from the already lowered y_low, so it is slightly larger than the
  // lower one. Limits 4 and 16 become 2.8 and 17.32 before widen_axis_range sees them.
  float y_low = low - span / 10.0f;
  float y_high = high + (high - y_low) / 10.0f;
  float step = 0.0f;
  widen_axis_range(y_low, y_high, step, kMostAxisIntervals, kMostAxisIntervals);

  GraphTitleBlock titles;
  titles[0] = FixedText<62>(title);
  GraphRecordSet& g = graph_records();
  // A new graph for the graph programs: without the state byte they would
  // take the records for the graph they ended last and show nothing.
  clear_graph_flags();
  g.state.series_count = kSeriesSlots;
  g.state.state = 3;
  reset_module_graph_state(titles, "", "");
  // The loop covers all slots, not just the five that are filled next.
  for (int k = 1; k <= kSeriesSlots; ++k) init_graph_series(k);
  static constexpr std::string_view kSecondNames[5] = {"Deviation", "Deviation", "Error", "Error", ""};
  for (int s = 1; s <= 5; ++s) {
    link_padded_chunk(s, series[static_cast<std::size_t>(s - 1)]);
    GraphSeries& r = g.slot(s);
    // Only the means are joined by a line; the four deviation and error series stay separate
    // points.
    r.kind = s == 5 ? graph_type::kLine : graph_type::kPoints;
    set_name(r.name1, s == 5 ? "MEAN" : "\xF1" "2 Stand.");
    set_name(r.name2, kSecondNames[s - 1]);
  }
  // Label k is placed at the same x = k that the points of category k received above.
  for (int k = 1; k <= C; ++k)
    add_module_category_label(static_cast<float>(k), categories[static_cast<std::size_t>(k - 1)].label);
  // The values stand on the first (vertical) axis, the categories 1..C on the second.
  set_plot_axes_default();
  GraphOptions& o = g.options;
  o.range1_kind = 2;
  o.range1_min = y_low;
  o.range1_max = y_high;
  o.range1_step = step;
  o.range2_kind = 2;
  o.range2_min = 0.0f;
  // The range 0..C + 1 leaves one empty unit on either side of the categories.
  o.range2_max = static_cast<float>(C + 1);
  o.range2_step = 1.0f;
}

void draw_means_sd_graph(const std::vector<MeansPlotCategory>& categories, const std::string& title) {
  build_means_sd_graph(categories, title);
  open_box(20, 20, 25, 3, 1);
  put_text_at(21, 21, 23, " WAIT: preparing graph ");
  show_graph();
  pop_screen_rect();
  flush_keyboard();
}

// Returns 0 once the graph has been shown and 1 when there was nothing to plot.
int means_sd_plot(int cursor_row, std::span<const float> group_statistics, const MeansPlotSetup& setup) {
  std::vector<MeansPlotCategory> categories;
  std::string title;
  if (!means_plot_categories(cursor_row, group_statistics, setup, categories, title) || categories.empty()) return 1;
  draw_means_sd_graph(categories, title);
  return 0;
}

// Both results are positions in the joint variable list. With 2 and 3 variables in the lists,
// layout 1 turns row 5 into 2 and 4, and layout 2 turns row 2, column 3 into 2 and 5. Any other
// layout takes row and column as they are.
void correlation_pair(int layout, int cursor_row, int cursor_column, int first_count, int second_count, int& first,
                      int& second) {
  if (layout == 1) {
    pair_of_row(cursor_row, second_count, first, second);
    second += first_count;
  } else if (layout == 2) {
    first = cursor_row;
    second = first_count + cursor_column;
  } else {
    first = cursor_row;
    second = cursor_column;
  }
}

int result_scatterplot(int cursor_row, int cursor_column, int layout, const MeansPlotSetup& setup,
                       std::span<const double> missing_codes) {
  show_wait_notice(1, 1, 27, " Preparing scatterplot ... ");
  int first = 1, second = 1;
  correlation_pair(layout, cursor_row, cursor_column, setup.first_list_count, setup.second_list_count, first, second);
  const int a = variable_at(setup, first), b = variable_at(setup, second);
  if (a == 0 || b == 0) return 1;
  // A position without an entry in the code list falls back to 0.0.
  auto missing = [&](int position) {
    return position >= 1 && position <= static_cast<int>(missing_codes.size())
               ? missing_codes[static_cast<std::size_t>(position - 1)]
               : 0.0;
  };
  std::vector<float> pairs(2 * kMostScatterPairs);
  // The count goes in as the room for pairs and is afterwards read as the number of cases kept;
  // the buffer has two values per pair.
  std::int16_t count = kMostScatterPairs;
  if (read_valid_values(static_cast<std::int16_t>(a), pairs, static_cast<std::int16_t>(b), count, missing(first),
                        missing(second)) != 0)
    return 1;
  if (count < 3) {
    show_key_message(" Less than 3 valid cases ");
    return 1;
  }
  const std::string x_name = name_of(setup, first), y_name = name_of(setup, second);
  GraphTitleBlock titles;
  titles[0] = FixedText<62>(x_name + " vs. " + y_name);
  std::vector<GraphPoint> points(static_cast<std::size_t>(count));
  // The pairs lie interleaved, x before y: k = 2 takes entries 4 and 5.
  for (std::size_t k = 0; k < points.size(); ++k) points[k] = {pairs[2 * k], pairs[2 * k + 1]};
  std::array<GraphPoint, kBandPoints> upper{}, lower{};
  float intercept = 0, slope = 0;
  ProbabilityPlotFlags flags;
  flags.equation_lines = true;
  if (probability_plot(count, intercept, slope, points, x_name, y_name, titles, 0, upper, lower, flags) == 1) {
    show_key_message(" QTA Plotweaver not loaded       ");
    return 1;
  }
  show_wait_notice(1, 1, 27, " Preparing scrollsheet ... ");
  return 0;
}

int result_histogram(int cursor_row, const MeansPlotSetup& setup, std::span<const double> missing_codes) {
  show_wait_notice(1, 1, 25, " Preparing histogram ... ");
  const int v = variable_at(setup, cursor_row);
  if (v == 0) return 1;
  DistributionSheetTexts& texts = distribution_sheet_texts();
  // The sheet texts are shared, so they are copied before the title is overwritten. Every path
  // from here reaches the restore at the end; a new early return would have to restore them too.
  const DistributionSheetTexts saved = texts;
  std::string title = "Frequency Distribution: ";
  title += name_of(setup, cursor_row);
  texts.titles[0] = FixedText<62>(title);
  std::vector<float> values(kMostHistogramValues);
  std::int16_t count = kMostHistogramValues;
  // A nonzero v already proves that cursor_row is at least 1, so only the upper end needs a test.
  const double code = cursor_row <= static_cast<int>(missing_codes.size())
                          ? missing_codes[static_cast<std::size_t>(cursor_row - 1)]
                          : 0.0;
  // Failure is the default: a failed read, fewer than 3 values or a failed graph all leave 1.
  int result = 1;
  // A second variable of 0 asks for single values, so the buffer needs one entry per case instead
  // of two.
  if (read_valid_values(static_cast<std::int16_t>(v), values, 0, count, code, 0.0) == 0) {
    if (count < 3) {
      show_key_message(" Less than 3 valid cases ");
    } else {
      int error = 0;
      if (frequency_table_normal(count, std::span<float>(values).first(static_cast<std::size_t>(count)), error, v) ==
          1)
        show_key_message(" QTA Plotweaver not loaded       ");
      else
        result = 0;
    }
  }
  texts = saved;
  return result;
}

}  // namespace qta
