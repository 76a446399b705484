// Two-way statistics: slices in, values and lines out, checked against a
// reference package's results, brute-force pair counts and hand values.
#include "modules/tables/two_way_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace qta {
namespace {

// A slice given column by column, with its margins and total.
struct Fixture {
  // Cells lie column by column, so cell (i, j) from zero is at j * rows + i. The margins hold the
  // row totals first and the column totals after them, from index rows on.
  int rows, columns;
  std::vector<std::int32_t> cells;
  std::vector<std::int32_t> margins;
  std::int32_t total = 0;
  Fixture(int nr, int nc, std::vector<std::int32_t> by_columns) : rows(nr), columns(nc), cells(std::move(by_columns)) {
    margins.assign(static_cast<std::size_t>(nr + nc), 0);
    // Each cell enters one row total, one column total and the grand total, so both sets of
    // margins add up to total. For t1 the rows give 22, 30 and 33, the columns 20, 27, 25 and 13,
    // and both sum to 85.
    for (int j = 0; j < nc; ++j)
      for (int i = 0; i < nr; ++i) {
        const std::int32_t n = cells[static_cast<std::size_t>(j * nr + i)];
        margins[static_cast<std::size_t>(i)] += n;
        margins[static_cast<std::size_t>(nr + j)] += n;
        total += n;
      }
  }
  std::int32_t at(int i, int j) const { return cells[static_cast<std::size_t>(j * rows + i)]; }
};

struct Result {
  TwoWayValues values;
  StatisticsLines lines;
};

// All five switches are on unless a test says otherwise; the third one is the contingency
// coefficient. Every call starts from a fresh Result, so nothing carries over between slices.
Result run(const Fixture& f, std::string_view x = "ROWVAR", std::string_view y = "COLVAR",
           std::array<std::uint8_t, 5> switches = {1, 1, 1, 1, 1}) {
  Result r;
  TwoWaySlice s{f.cells, f.margins, f.rows, f.columns, f.total, x, y, switches};
  compute_two_way_statistics(s, r.values, r.lines);
  return r;
}

// Pair counts over all pairs of cases.
struct Pairs {
  // The two tie counts leave out pairs tied on both variables, that is, two cases of the same
  // cell; those enter none of the four sums.
  double concordant = 0, discordant = 0, same_row_only = 0, same_column_only = 0;
};
Pairs count_pairs(const Fixture& f) {
  Pairs p;
  // A slow but independent count to hold the computed values against. The sign of (i - k) * (j -
  // l) tells whether a pair is ordered alike or oppositely. For t3 this gives 15 x 40 = 600
  // concordant and 25 x 30 = 750 discordant pairs.
  for (int i = 0; i < f.rows; ++i)
    for (int j = 0; j < f.columns; ++j)
      for (int k = 0; k < f.rows; ++k)
        for (int l = 0; l < f.columns; ++l) {
          const double w = double(f.at(i, j)) * f.at(k, l) / 2;  // each pair seen twice
          const int s = (i - k) * (j - l);
          if (s > 0) p.concordant += w;
          if (s < 0) p.discordant += w;
          if (i == k && j != l) p.same_row_only += w;
          if (j == l && i != k) p.same_column_only += w;
        }
  return p;
}

// Spearman's coefficient as the Pearson correlation of mid-ranks of the cases.
double spearman_of_cases(const Fixture& f) {
  // The table is unrolled into one x and one y per case. The final division needs at least two
  // occupied rows and two occupied columns, otherwise a sum of squares is 0 and the result is not
  // a number.
  std::vector<double> x, y;
  for (int j = 0; j < f.columns; ++j)
    for (int i = 0; i < f.rows; ++i)
      for (int c = 0; c < f.at(i, j); ++c) x.push_back(i), y.push_back(j);
  const auto rank = [](std::vector<double> v) {
    std::vector<double> sorted = v, r(v.size());
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < v.size(); ++k) {
      // lo counts the smaller values and hi the values up to and including this one, so equal
      // values share ranks lo + 1 to hi and take their mean. In 0, 0, 1 the zeros get (0 + 1 + 2)
      // / 2 = 1.5 and the one gets 3.
      const auto lo = std::lower_bound(sorted.begin(), sorted.end(), v[k]) - sorted.begin();
      const auto hi = std::upper_bound(sorted.begin(), sorted.end(), v[k]) - sorted.begin();
      r[k] = (lo + 1 + hi) / 2.0;
    }
    return r;
  };
  const auto rx = rank(x), ry = rank(y);
  const double n = double(rx.size());
  double mx = 0, my = 0;
  for (std::size_t k = 0; k < rx.size(); ++k) mx += rx[k] / n, my += ry[k] / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t k = 0; k < rx.size(); ++k) {
    sxy += (rx[k] - mx) * (ry[k] - my);
    sxx += (rx[k] - mx) * (rx[k] - mx);
    syy += (ry[k] - my) * (ry[k] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

const Fixture t1(3, 4, {12, 5, 3, 7, 14, 6, 2, 8, 15, 1, 3, 9});
// The empty column does not count toward the degrees of freedom: 2 x 1 = 2 are expected, not 2 x 2
// = 4.
const Fixture t2(3, 3, {20, 0, 4, 0, 0, 0, 5, 9, 30});  // empty column
const Fixture t3(2, 2, {15, 25, 30, 40});               // every E >= 10
const Fixture t4(2, 2, {3, 7, 12, 9});                  // smallest E 4.84
const Fixture t5(3, 3, {4, 0, 0, 0, 5, 0, 0, 0, 6});    // diagonal
const Fixture t7(2, 2, {5, 9, 9, 5});                   // every E = 7

bool has(const Result& r, int k, std::string_view text) {
  return r.lines.line(k).find(text) != std::string::npos;
}

TEST(TwoWayStatistics, ChiSquareAgainstTheReferencePackage) {
  struct Case {
    const Fixture* f;
    double chi, pearson;
    int df;
    bool yates;
    const char* mark;  // after the p, or "" for none
  };
  // In t7 every cell is 2 away from its expected 7: uncorrected 4 x 4 / 7 = 16/7, with the Yates
  // correction 4 x 1.5 x 1.5 / 7 = 9/7. In these cases the correction applies to the 2 x 2 tables
  // with an expected count below 10, so t3 goes without.
  const Case cases[] = {{&t1, 27.8940, 27.8940, 6, false, "; Nij<10"},
                        {&t2, 35.0303, 35.0303, 2, false, "; Nij<10"},
                        {&t3, 0.3022, 0.3022, 1, false, ""},
                        {&t4, 1.0593, 1.9984, 1, true, "; Nij<5 "},
                        {&t5, 30.0, 30.0, 4, false, "; Nij<10"},
                        {&t7, 9.0 / 7, 16.0 / 7, 1, true, " (Yates)"}};
  for (const Case& c : cases) {
    const Result r = run(*c.f);
    SCOPED_TRACE(c.chi);
    EXPECT_NEAR(r.values.chi_square, c.chi, 5e-5);
    EXPECT_NEAR(r.values.pearson_chi_square, c.pearson, 5e-5);
    EXPECT_EQ(r.values.df, c.df);
    EXPECT_EQ(r.values.yates, c.yates);
    // C from the uncorrected chi-square.
    EXPECT_NEAR(r.values.contingency, std::sqrt(c.pearson / (c.pearson + c.f->total)), 1e-5);
    const std::string chi_line = r.lines.line(4);
    EXPECT_EQ(chi_line.substr(0, 5), std::string("chi\xFD="));
    const std::size_t p_at = chi_line.find("; p=");
    // Must stop the test here: npos + 4 wraps round to 3, and the code below would pick its mark
    // out of unrelated text.
    ASSERT_NE(p_at, std::string::npos);
    const std::string tail = chi_line.substr(p_at + 4);
    // The digits of p end at a blank or a semicolon, which covers both forms of mark as well as
    // the blank padding of a line without one.
    const std::string after_p = tail.substr(tail.find_first_of(" ;"));
    if (*c.mark)
      EXPECT_EQ(after_p.substr(0, std::string(c.mark).size()), c.mark) << chi_line;
    else
      EXPECT_EQ(after_p.find_first_not_of(' '), std::string::npos) << chi_line;
    EXPECT_EQ(r.lines.marks[0].line, 4);
    EXPECT_EQ(r.lines.marks[0].kind, 4);
  }
  // The p of the Yates value with 1 df: erfc(sqrt(chi / 2)).
  EXPECT_NEAR(run(t7).values.p, std::erfc(std::sqrt(9.0 / 14)), 1e-6);
  // 16 e^-15 for 30 on 4 df.
  EXPECT_NEAR(run(t5).values.p, 16 * std::exp(-15.0), 1e-11);
}

TEST(TwoWayStatistics, KendallFamilyAgainstPairCounts) {
  for (const Fixture* f : {&t1, &t2, &t3, &t4, &t5, &t7}) {
    const Pairs p = count_pairs(*f);
    const double pq = p.concordant - p.discordant;
    const double n = f->total;
    // The full dimensions count, empty columns included. For t2, concordant less discordant is 780
    // - 56 = 724, so tau-c is 2 x 3 x 724 / (68 x 68 x 2) = 0.4697; with m = 2 it would be 0.626.
    const double m = std::min(f->rows, f->columns);
    // dx holds the pairs that differ in column and dy those that differ in row. For t3 they are
    // 1350 + 1450 = 2800 and 1350 + 1575 = 2925.
    const double dx = p.concordant + p.discordant + p.same_row_only;
    const double dy = p.concordant + p.discordant + p.same_column_only;
    const TwoWayValues v = run(*f).values;
    EXPECT_NEAR(v.gamma, pq / (p.concordant + p.discordant), 1e-12);
    EXPECT_NEAR(v.tau_a, pq / (n * (n - 1) / 2), 1e-12);
    EXPECT_NEAR(v.tau_b, pq / std::sqrt(dx * dy), 1e-12);
    EXPECT_NEAR(v.tau_c, 2 * m * pq / (n * n * (m - 1)), 1e-12);
    EXPECT_NEAR(v.d_x_given_y, pq / dx, 1e-12);
    EXPECT_NEAR(v.d_y_given_x, pq / dy, 1e-12);
  }
  // The reference package's values of t1, and tau-c of t2 over its full 3 x 3.
  const TwoWayValues v1 = run(t1).values;
  EXPECT_NEAR(v1.gamma, 0.619826, 1e-6);
  EXPECT_NEAR(v1.tau_a, 0.318768, 1e-6);
  EXPECT_NEAR(v1.tau_b, 0.453434, 1e-6);
  EXPECT_NEAR(v1.tau_c, 0.472526, 1e-6);
  EXPECT_NEAR(v1.d_y_given_x, 0.478956, 1e-6);
  EXPECT_NEAR(v1.d_x_given_y, 0.429272, 1e-6);
  EXPECT_NEAR(run(t2).values.tau_c, 0.469723, 1e-6);
}

TEST(TwoWayStatistics, SpearmanAgainstRanksOfTheCases) {
  // The two tables differ by a single case, to put N on either side of the point where t appears.
  const Fixture n10(2, 2, {4, 1, 1, 4});
  const Fixture n11(2, 2, {4, 1, 2, 4});
  for (const Fixture* f : {&t1, &t2, &t3, &t4, &n10, &n11}) {
    EXPECT_NEAR(run(*f).values.rs, spearman_of_cases(*f), 1e-12);
  }
  EXPECT_NEAR(run(t1).values.rs, 0.507016, 1e-6);
  // Two-sided p by the t with N - 2 df, as the reference package gives it.
  EXPECT_NEAR(run(t3).values.rs_p, 0.58657, 2e-5);
  EXPECT_NEAR(run(t4).values.rs_p, 0.16812, 2e-5);
  // No t for N = 10; t and p from N = 11.
  EXPECT_FALSE(run(n10).values.t_shown);
  EXPECT_EQ(run(n10).lines.line(8).find("; t="), std::string::npos);
  const Result r11 = run(n11);
  EXPECT_TRUE(r11.values.t_shown);
  EXPECT_TRUE(has(r11, 8, "; t="));
  EXPECT_TRUE(has(r11, 8, "; p="));
}

// There are 15 cases, enough for a t, but with a coefficient of 1 its divisor 1 - rs * rs is zero,
// so none may be shown.
TEST(TwoWayStatistics, DiagonalIsPerfectlyOrderedWithoutT) {
  const Result r = run(t5);
  EXPECT_DOUBLE_EQ(r.values.gamma, 1.0);
  EXPECT_DOUBLE_EQ(r.values.tau_b, 1.0);
  EXPECT_DOUBLE_EQ(r.values.d_x_given_y, 1.0);
  EXPECT_DOUBLE_EQ(r.values.d_y_given_x, 1.0);
  EXPECT_NEAR(r.values.rs, 1.0, 1e-12);
  EXPECT_FALSE(r.values.t_shown);
  EXPECT_EQ(r.lines.line(6)[0], kTauSign);
  EXPECT_EQ(r.lines.line(6).substr(1, 2), "=1");
  // Only the label is checked, because tau-c stays below 1 with unequal groups: 2 x 3 x 74 / (225
  // x 2) = 0.987.
  EXPECT_EQ(r.lines.line(7).substr(0, 5), "TauC=");
  EXPECT_EQ(r.lines.line(8).substr(0, 9), "Rs(X,Y)=1");
}

TEST(TwoWayStatistics, EntropiesInBits) {
  // Two equal rows on the diagonal: one bit each, all shared.
  const Result d = run(Fixture(2, 2, {5, 0, 0, 5}));
  EXPECT_NEAR(d.values.entropy_x, 1.0, 1e-12);
  EXPECT_NEAR(d.values.entropy_xy, 1.0, 1e-12);
  EXPECT_NEAR(d.values.information, 1.0, 1e-12);
  EXPECT_NEAR(d.values.s_xy, 1.0, 1e-12);
  // t1: H(X) by hand from the row totals 22, 30, 33 of 85.
  const TwoWayValues v = run(t1).values;
  const double hx = -(22 * std::log2(22 / 85.0) + 30 * std::log2(30 / 85.0) + 33 * std::log2(33 / 85.0)) / 85;
  EXPECT_NEAR(v.entropy_x, hx, 1e-12);
  EXPECT_NEAR(v.entropy_x, 1.5649, 5e-5);
  // The shared information is about 0.2321 bits. Divided by H(X) = 1.5649 it gives 0.1483, by H(Y)
  // = 1.9504 it gives 0.1190, and twice it over the sum of both gives 0.1321.
  EXPECT_NEAR(v.s_xy, 0.1321, 5e-5);
  EXPECT_NEAR(v.s_x_given_y, 0.1483, 5e-5);
  EXPECT_NEAR(v.s_y_given_x, 0.1190, 5e-5);
  const Result r = run(t1);
  EXPECT_EQ(r.lines.line(1).substr(0, 29), "X:ROWVAR; Y:COLVAR; I(X,Y)=.2");
  EXPECT_EQ(r.lines.line(2).substr(0, 5), "H(X)=");
  EXPECT_TRUE(has(r, 2, "; H(Y)="));
  EXPECT_TRUE(has(r, 2, "; H(X,Y)="));
  EXPECT_EQ(r.lines.line(3).substr(0, 7), "S(X,Y)=");
}

TEST(TwoWayStatistics, GuardsForEmptyAndDegenerateSlices) {
  const Result empty = run(Fixture(2, 2, {0, 0, 0, 0}), "A", "B");
  EXPECT_FALSE(empty.values.computed);
  EXPECT_EQ(empty.lines.count, 1);
  EXPECT_EQ(empty.lines.line(1), "X:A; Y:B; NO CASES" + std::string(20, ' '));
  // One table for each reason: three cases in all, then a single occupied column, then a single
  // occupied row. The last two are still declared 2 x 2, so occupied rows and columns decide, not
  // the dimensions.
  for (const Fixture& f : {Fixture(2, 2, {1, 1, 0, 1}), Fixture(2, 2, {4, 3, 0, 0}), Fixture(2, 2, {4, 0, 3, 0})}) {
    const Result r = run(f, "A", "B");
    EXPECT_FALSE(r.values.computed);
    EXPECT_EQ(r.lines.count, 2);
    EXPECT_EQ(r.lines.line(1).substr(0, 18), "X:A; Y:B; NO STATS");
    EXPECT_EQ(r.lines.line(2), "3 or less cases or 1 col or 1 row     ");
  }
}

TEST(TwoWayStatistics, SwitchesChooseTheLines) {
  // Contingency alone carries its df and p; without entropies line 1 is the names.
  const Result c = run(t3, "A", "B", {0, 0, 1, 0, 0});
  EXPECT_EQ(c.lines.count, 2);
  EXPECT_EQ(c.lines.line(1), "X:A; Y:B" + std::string(30, ' '));
  EXPECT_EQ(c.lines.line(2).substr(0, 2), "C=");
  EXPECT_TRUE(has(c, 2, "; df=1; p="));
  const Result all = run(t1);
  EXPECT_EQ(all.lines.count, 8);
  EXPECT_EQ(all.lines.line(5).find("; df="), std::string::npos);
}

TEST(TwoWayStatistics, LongNamesAreCutAtColumn38) {
  const Result r = run(t1, "ABCDEFGHIJKLMNOPQRST", "UVWXYZ0123456789");
  // The names and their labels alone fill the line: 2 + 20 + 4 leaves 12 places for the second
  // name, and the information value falls away entirely.
  EXPECT_EQ(r.lines.line(1), "X:ABCDEFGHIJKLMNOPQRST; Y:UVWXYZ012345");
}

TEST(TwoWayStatistics, PrinterFormOfTheMarks) {
  Result r = run(t1);
  replace_marked_characters(r.lines);
  EXPECT_EQ(r.lines.line(4).substr(0, 5), "chi2=");
  EXPECT_EQ(r.lines.line(6).substr(0, 2), "g=");
}

}  // namespace
}  // namespace qta
