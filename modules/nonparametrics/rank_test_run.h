// The rank-test run: for every pair of variables of the setup's two lists,
// one pass over the data file that keeps the valid values in the rank-test
// buffer (selection, frequency weights, missing data, the 8000-value limit
// of each half), the running group statistics, the test's row of the result
// table, and at the end the table in the scrollsheet.
//
// Counts, rows, groups and variables are 1-based; the buffer and the table
// keep their contents until the next run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "modules/nonparametrics/nonpar_sheet.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "modules/nonparametrics/two_group_tests.h"
#include "platform/fixed_text.h"
#include "shell/output/scrollsheet.h"

namespace qta {

constexpr int kRankHalfCapacity = 8000;
constexpr int kGroupRows = 50;        // rows of a group-test table
constexpr int kGroupColumns = 10;
constexpr int kPairRows = 625;        // rows of a pair report
constexpr int kPairColumns = 4;
constexpr int kMaxTableColumns = 50;  // correlation matrices
constexpr int kPairLabelLength = 20;  // "name1    & name2   "
constexpr std::int8_t kTextColumn = -100;       // byte 156

// Two halves of 8000 4-byte reals, filled in case order (see the run).
struct RankTestBuffer {
  std::array<float, 2 * kRankHalfCapacity> values{};
  std::int32_t first_count = 0;
  std::int32_t second_count = 0;
  std::int32_t all_valid_pairs = 0;  // Wilcoxon: tied pairs too
  std::span<float> first() { return std::span(values).first(kRankHalfCapacity); }
  std::span<float> second() { return std::span(values).last(kRankHalfCapacity); }
};
RankTestBuffer& rank_test_buffer();

// The result matrix (column-major, leading dimension ld) and everything the
// sheet shows around it.
struct RankResultTable {
  int ld = kGroupRows;
  int rows = 0;
  int columns = 0;
  std::vector<float> values;             // ld x max columns
  std::vector<char> row_labels;          // row_label_length per row
  int row_label_length = 8;
  std::vector<char> row_texts;           // 8 per row: the text column's cells
  std::array<char, 8 * kMaxTableColumns> heading_1{};
  std::array<char, 8 * kMaxTableColumns> heading_2{};
  FixedText<8> label_heading;
  std::array<char, 3 * 62> title{};
  std::array<std::int8_t, kMaxTableColumns> formats{};
  FixedText<12> graph_kind;
  float& at(int row, int column) {
    return values.at(static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                     static_cast<std::size_t>(row - 1));
  }
  void set_title_line(int line, int column, std::string_view text);
  void set_heading(int column, std::string_view upper, std::string_view lower);
  void set_row_label(int row, std::string_view label);
  void set_row_text(int row, std::string_view text);
  // Empties the table for ld rows and `columns` columns.
  void reset(int new_ld, int max_columns, int label_length);
};
RankResultTable& rank_result_table();

// Group g, row r of the group statistics in ResultWorkArray: mean, sum of
// squares (after the pass the standard deviation) and count, in the planes
// at offsets 0, P and 2P of the group's block of 3P entries (P pairs).
float& group_statistic(int plane, int group, int row, int pairs);
constexpr int kMeanPlane = 0;
constexpr int kDeviationPlane = 1;
constexpr int kCountPlane = 2;

// What one pass over the file kept for one pair of variables.
struct PairPassInput {
  std::int16_t code = 0;             // analysis code
  int first_variable = 0;            // data-file numbers
  int second_variable = 0;
  int first_slot = 1;                // positions in the missing-code list
  int second_slot = 1;
  int row = 1;                       // result row
  int pairs = 1;                     // P, the number of pairs of the run
  std::span<const std::int16_t> group_codes;
};
struct PairPassState {
  bool too_many_shown = false;       // the message once per run
  bool read_error = false;           // the pass stopped on a failed read, not a break
  bool enough_data = false;          // at least 3 values kept
  GroupMoments ks_moments_1, ks_moments_2;
};

// The pair of a run: i over the first list, j over the second (the single
// list in the square matrix, j <= i); its result row (the row counter), and
// the positions of both variables in the analysis variable list. A matrix
// layout fills cell (i, j); the other tables fill row `row`.
struct RankPair {
  int i = 1, j = 1, row = 1;
  int first_position = 1, second_position = 1;
};

// One pass over every case for the pair: 0 done, 1 a read error or a break
// stopped it. Fills rank_test_buffer(), the group statistics of the row and
// the case counters of NonparSettings.
int collect_pair_values(const PairPassInput& in, PairPassState& state);

// The run of codes 2, 3, 4, 5, 6 and 8; returns 1 (back to the setup screen).
int run_rank_tests(const SheetGraphHook& scatter_hook, const SheetGraphHook& means_hook);

}  // namespace qta
