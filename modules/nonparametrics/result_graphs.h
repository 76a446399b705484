// Graphs behind the result tables of the tests: the means plot of the
// groups (or variables) of a row with two-standard-deviation and
// two-standard-error bounds, the scatterplot of a correlation's pair and the
// histogram of a variable of the descriptive statistics.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/fixed_text.h"

namespace qta {

// One plotted category.
struct MeansPlotCategory {
  FixedText<8> label;
  float mean = 0, sd = 0, count = 0;
};

// What the means plot needs of the test that made the table.
struct MeansPlotSetup {
  std::int16_t analysis_code = 4;
  std::int16_t first_list_count = 0, second_list_count = 0;
  std::int16_t rows_per_plane = 1;  // P: first x second list count for codes 3-6, 8, 82, else 1
  std::int16_t group_code_count = 0;
  std::array<std::int16_t, 10> group_codes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<std::int16_t> variables;     // the analysis list: first list, then second
  std::vector<FixedText<8>> names;         // the 8-character names of the list's variables
};

// The category label of a group: its code's value label of the grouping
// variable, else "G_", the group number (2 wide), ":" and the code (3 wide).
FixedText<8> name_group_category(int group, std::int16_t code, int grouping_variable);

// The categories of the cursor's row from the group statistics (per group g
// of 3P entries: means at 0, standard deviations at P, counts at 2P) and the
// graph title; false (with the message shown) for a variable paired with itself.
bool means_plot_categories(int cursor_row, std::span<const float> group_statistics, const MeansPlotSetup& setup,
                           std::vector<MeansPlotCategory>& categories, std::string& title);

// Fills the graph records: five series (mean -+ 2 sd, mean -+ 2 se, the
// mean) over the categories 1..C, their labels and the value axis.
void build_means_sd_graph(const std::vector<MeansPlotCategory>& categories, const std::string& title);
// The records built and handed to the graph programs under the wait box.
void draw_means_sd_graph(const std::vector<MeansPlotCategory>& categories, const std::string& title);

// The graph key of a means-plot table: 0, or 1 when no graph was drawn.
int means_sd_plot(int cursor_row, std::span<const float> group_statistics, const MeansPlotSetup& setup);

// The pair of a correlation table's cell, by layout: 1 the row's pair in list
// order, 2 the row's first-list and the column's second-list variable, 3 the
// row's and the column's variables of the single list. List positions, 1-based.
void correlation_pair(int layout, int cursor_row, int cursor_column, int first_count, int second_count, int& first,
                      int& second);

// The graph key of a correlation table: the scatterplot of its pair.
// variables and missing codes by list position. 0, or 1 when no graph was drawn.
int result_scatterplot(int cursor_row, int cursor_column, int layout, const MeansPlotSetup& setup,
                       std::span<const double> missing_codes);

// The graph key of the descriptive statistics: the histogram of the row's
// variable (list position cursor_row) with the expected normal curve.
int result_histogram(int cursor_row, const MeansPlotSetup& setup, std::span<const double> missing_codes);

constexpr int kMostScatterPairs = 3898;
constexpr int kMostHistogramValues = 6800;

}  // namespace qta
