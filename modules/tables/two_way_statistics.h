// Association statistics of one two-way slice, composed as the short text
// lines of the statistics box: entropies and uncertainty coefficients,
// Pearson's chi-square (Yates for a 2 x 2 with a small expected count), the
// contingency coefficient, Kendall's family and Spearman's rank correlation.
//
// Counts are the slice's adjusted integer counts, NR x NC stored by columns
// (row i, column j at (j - 1) NR + i, 1-based); margins are the NR row
// totals then the NC column totals. Sums are 8-byte reals, p-values 4-byte.
// Lines are 38 columns; columns beyond are cut off. Kendall's and Spearman's
// sums are exact in 8-byte reals while N^4 < 2^53 (N below about 9,000 for
// the pair products; beyond, about 1e-16 relative). Tests compare with
// brute-force pair counts, a reference package's chi-square, tau-b and
// Spearman, and hand-worked entropies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "modules/tables/table_probability.h"

namespace qta {

constexpr int kStatisticsLineColumns = 38;
constexpr int kStatisticsLineCount = 8;
constexpr char kSuperscriptTwo = '\xFD';  // code page 437
constexpr char kTauSign = '\xE7';

// Switches of the statistics selection, in this order.
enum StatisticsSwitch { kEntropySwitch, kChiSquareSwitch, kContingencySwitch, kKendallSwitch, kSpearmanSwitch };

// A special character of a line: kind 4 is column 4 of the chi-square line,
// kind 1 column 1 of the Kendall line; line 0 when not set.
struct StatisticsMark {
  int line = 0;
  int kind = 0;
};

struct StatisticsLines {
  std::array<std::array<char, kStatisticsLineColumns>, kStatisticsLineCount> text{};
  int count = 0;
  std::array<StatisticsMark, 2> marks{};
  std::string line(int k) const;  // line k (1-based) as text
};

// The values behind the lines, for callers that need the numbers.
struct TwoWayValues {
  bool computed = false;  // false for the empty and degenerate slices
  double entropy_x = 0, entropy_y = 0, entropy_xy = 0, information = 0;
  double s_xy = 0, s_x_given_y = 0, s_y_given_x = 0;
  bool s_shown = false;
  double pearson_chi_square = 0;  // uncorrected, over the non-empty rows and columns
  double chi_square = 0;          // as shown: Yates where taken
  int df = 0;
  float p = 0;
  bool yates = false, low_expectation = false;
  double contingency = 0;
  double concordant = 0, discordant = 0;
  double gamma = 0, tau_a = 0, tau_b = 0, tau_c = 0, d_x_given_y = 0, d_y_given_x = 0;
  bool rs_defined = false, t_shown = false, t_defined = false;
  double rs = 0, t = 0;
  float rs_p = 0;
  BetaWarning rs_p_warning;  // the p's continued fraction did not converge
};

// One slice: counts and margins as above, N, the names of X (rows) and Y
// (columns) and the five switches (non-zero = on).
struct TwoWaySlice {
  std::span<const std::int32_t> cells;
  std::span<const std::int32_t> margins;
  int rows = 0;     // NR
  int columns = 0;  // NC
  std::int32_t total = 0;
  std::string_view x_name, y_name;
  std::array<std::uint8_t, 5> switches{1, 1, 1, 1, 1};
};

// Stores columns 1..38 of the work line as line k and clears the work line.
void store_statistics_line(int k, StatisticsLines& lines);
// The switched-on statistics of the slice (none for an empty or degenerate one).
void compute_two_way_values(const TwoWaySlice& slice, TwoWayValues& values);
// The lines of the slice's names and its computed values, on the work line.
void compose_two_way_lines(const TwoWaySlice& slice, const TwoWayValues& values, StatisticsLines& lines);
// Computes the switched-on statistics of the slice and composes its lines.
void compute_two_way_statistics(const TwoWaySlice& slice, TwoWayValues& values, StatisticsLines& lines);
// The printer's form of the lines: the superscript two as "2", the tau sign as "g".
void replace_marked_characters(StatisticsLines& lines);

}  // namespace qta
