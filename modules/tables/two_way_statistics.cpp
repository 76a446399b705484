// Two-way table statistics and their lines; see the header.
#include "modules/tables/two_way_statistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "modules/tables/table_probability.h"
#include "shell/core/number_fields.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"

namespace qta {
namespace {

// Entropies in bits.
constexpr double kEntropyScale = 1.0 / std::numbers::ln2;
// Expected counts below this take Yates's form in a 2 x 2 and mark the others.
constexpr double kSmallExpectation = 10.0;
// After Yates the mark is for expected counts of at most this.
constexpr double kVerySmallExpectation = 5.0;
// Spearman's t needs more cases than this.
constexpr std::int32_t kFewestCasesForT = 10;
// The test against this is strict, so four cases are the fewest that give statistics.
constexpr std::int32_t kFewestCasesForStatistics = 3;
// Left-aligned, no blank fill, no point for integral values, all decimals below 1.
constexpr std::uint8_t kStatisticsFieldFlags = 0x2E;

// Writes texts and numbers one after the other into the work line.
struct LineWriter {
  // The 1-based column of the next character. text() advances it by the length written, while the
  // other methods hand it to the put_ call and do not change it themselves.
  std::int16_t position = 1;
  void text(std::string_view s) {
    put_text_in_line(position, static_cast<int>(s.size()), s);
    position = static_cast<std::int16_t>(position + static_cast<int>(s.size()));
  }
  void name(std::string_view s) { put_trimmed_text_at(position, static_cast<int>(s.size()), s); }
  void real(double v, int width, int decimals) {
    std::int16_t count = 0;
    put_real8_at(v, width, decimals, count, position, kStatisticsFieldFlags);
  }
  void integer(std::int16_t v, int width) {
    std::int16_t count = 0;
    put_int2_at(v, width, count, position, kStatisticsFieldFlags);
  }
};

// Returns -p log2 p for one count. A zero count must return early, because log(0) is minus
// infinity and 0 times that is NaN, while the limit of the term is 0. With n = 1 and total = 4 the
// term is 0.25 * 2 = 0.5 bits.
double entropy_term(double n, double total) {
  if (n <= 0) return 0;
  const double p = n / total;
  return -kEntropyScale * p * std::log(p);
}

}  // namespace

// A k outside 1..8 throws from at(); k = 0 wraps to a huge index and throws too.
std::string StatisticsLines::line(int k) const {
  const auto& t = text.at(static_cast<std::size_t>(k - 1));
  return std::string(t.begin(), t.end());
}

// Clearing the work line here lets the next line start blank, but the caller's LineWriter keeps
// its old position and has to be reset separately.
void store_statistics_line(int k, StatisticsLines& lines) {
  auto& target = lines.text.at(static_cast<std::size_t>(k - 1));
  const auto source = text_work_buffer().columns(1, kStatisticsLineColumns);
  std::copy(source.begin(), source.end(), target.begin());
  clear_report_line();
}

namespace {

// The slice's counts and switches, 1-based.
struct SliceCounts {
  // Held by reference, so the slice must outlive this view of it.
  const TwoWaySlice& slice;
  // Cells run down the columns: with 2 rows, cell (1, 2) is at index (2 - 1) * 2 + 1 - 1 = 2.
  double cell(int i, int j) const { return slice.cells[static_cast<std::size_t>((j - 1) * slice.rows + i - 1)]; }
  double row_total(int i) const { return slice.margins[static_cast<std::size_t>(i - 1)]; }
  double column_total(int j) const { return slice.margins[static_cast<std::size_t>(slice.rows + j - 1)]; }
  bool on(StatisticsSwitch s) const { return slice.switches[static_cast<std::size_t>(s)] != 0; }
  // Empty rows are left out, so a slice declared 3 x 2 with one empty row counts as 2 x 2 for the
  // degrees of freedom.
  int occupied_rows() const {
    int r = 0;
    for (int i = 1; i <= slice.rows; ++i) r += row_total(i) != 0;
    return r;
  }
  int occupied_columns() const {
    int c = 0;
    for (int j = 1; j <= slice.columns; ++j) c += column_total(j) != 0;
    return c;
  }
};

// Information is H(X) + H(Y) - H(X,Y), and the S coefficients divide it by the mean of the two
// marginal entropies or by one of them. Two cases in each diagonal cell of a 2 x 2 give 1 bit for
// all three entropies, so the information is 1 and each S is 1.
void compute_entropies(const SliceCounts& t, TwoWayValues& v) {
  const int nr = t.slice.rows, nc = t.slice.columns;
  const double n = t.slice.total;
  double hxy = 0, hx = 0, hy = 0;
  for (int j = 1; j <= nc; ++j)
    for (int i = 1; i <= nr; ++i) hxy += entropy_term(t.cell(i, j), n);
  for (int i = 1; i <= nr; ++i) hx += entropy_term(t.row_total(i), n);
  for (int j = 1; j <= nc; ++j) hy += entropy_term(t.column_total(j), n);
  v.entropy_x = hx, v.entropy_y = hy, v.entropy_xy = hxy;
  v.information = hx + hy - hxy;
  // All three entropies must be above 0 before the divisions; otherwise s_shown stays false and
  // the composed line is left blank.
  if (hxy * hx * hy > 0) {
    v.s_shown = true;
    v.s_xy = 2 * v.information / (hx + hy);
    v.s_x_given_y = v.information / hx;
    v.s_y_given_x = v.information / hy;
  }
}

// Pearson's chi-square over the non-empty rows and columns, Yates's form for
// a 2 x 2 with a small expected count, its p and the contingency coefficient.
void compute_chi_square(const SliceCounts& t, TwoWayValues& v) {
  const int nr = t.slice.rows, nc = t.slice.columns;
  const double n = t.slice.total;
  // Set before the loops because a value of 1 decides there between taking Yates's form and only
  // marking the result.
  v.df = (t.occupied_columns() - 1) * (t.occupied_rows() - 1);
  bool take_yates = false;
  double chi = 0;
  for (int j = 1; j <= nc; ++j) {
    // An empty column or row has expected counts of 0, which would make the term 0 / 0.
    if (t.column_total(j) == 0) continue;
    for (int i = 1; i <= nr; ++i) {
      if (t.row_total(i) == 0) continue;
      const double e = t.row_total(i) * (t.column_total(j) / n);
      if (e < kSmallExpectation) {
        if (v.df == 1)
          take_yates = true;
        else
          v.low_expectation = true;
      }
      const double o = t.cell(i, j);
      chi += (o - e) * (o - e) / e;
    }
  }
  // Kept apart from chi_square, which Yates's form may overwrite below, because the contingency
  // coefficient uses the uncorrected value.
  v.pearson_chi_square = chi;
  v.chi_square = chi;
  if (take_yates) {
    // One degree of freedom means exactly two occupied rows and two occupied columns here, so qi
    // and qj stay within 0..1. They count occupied lines only, closing any gaps left by empty
    // ones.
    std::array<double, 4> q{};  // a, b, c, d in row order
    std::array<double, 2> rt{}, ct{};
    int qi = 0;
    for (int i = 1; i <= nr; ++i) {
      if (t.row_total(i) == 0) continue;
      int qj = 0;
      for (int j = 1; j <= nc; ++j) {
        if (t.column_total(j) == 0) continue;
        q.at(static_cast<std::size_t>(2 * qi + qj)) = t.cell(i, j);
        ct.at(static_cast<std::size_t>(qj)) = t.column_total(j);
        ++qj;
      }
      rt.at(static_cast<std::size_t>(qi)) = t.row_total(i);
      ++qi;
    }
    // The correction is floored at 0 so that squaring cannot turn an overshoot into a positive
    // chi-square. For rows 3, 1 and 1, 3 the difference |9 - 1| = 8 less n / 2 = 4 leaves 4,
    // giving 8 * 16 / 256 = 0.5, where the uncorrected value is 2.
    const double excess = std::max(std::fabs(q[0] * q[3] - q[1] * q[2]) - n / 2, 0.0);
    v.chi_square = n * excess * excess / (rt[0] * rt[1] * ct[0] * ct[1]);
    v.yates = true;
    for (double rr : rt)
      for (double cc : ct)
        if (rr * cc <= kVerySmallExpectation * n) v.low_expectation = true;
  }
  // The p belongs to the chi-square as shown, so it follows Yates's form when that was taken.
  chi_square_probability(static_cast<float>(v.chi_square), static_cast<std::int16_t>(v.df), v.p);
  if (t.on(kContingencySwitch)) v.contingency = std::sqrt(v.pearson_chi_square / (v.pearson_chi_square + n));
}

// Counts pairs of cases: p holds those where one case has both the higher row and the higher
// column, u those tied on neither variable, and tx those tied on X only. Rows 3, 1 and 1, 3 give p
// = 9, tx = 6 and u = 28 - 18 = 10, so pq = 8, gamma = 0.8 and tau-b = 8 / 16 = 0.5.
void compute_kendall(const SliceCounts& t, TwoWayValues& v) {
  const int nr = t.slice.rows, nc = t.slice.columns;
  const double n = t.slice.total;
  // P from the last column backwards: ws[i] holds row i's cases in the
  // columns after the current one.
  std::vector<double> ws(static_cast<std::size_t>(nr) + 1, 0.0);
  double p = 0, tx = 0;
  for (int j = nc; j >= 1; --j) {
    double below = 0;
    for (int i = nr; i >= 1; --i) {
      // Must come before below takes in row i, so that only rows after i are counted and ties on X
      // stay out.
      p += t.cell(i, j) * below;
      below += ws[static_cast<std::size_t>(i)];
    }
    // Added after the pair count, so that column j is not paired with itself. The tx sum then
    // needs column j included, since it pairs column j - 1 with everything to its right.
    for (int i = 1; i <= nr; ++i) ws[static_cast<std::size_t>(i)] += t.cell(i, j);
    if (j >= 2)
      for (int i = 1; i <= nr; ++i) tx += t.cell(i, j - 1) * ws[static_cast<std::size_t>(i)];
  }
  double sr2 = 0, sc2 = 0, sn2 = 0;
  for (int i = 1; i <= nr; ++i) sr2 += t.row_total(i) * t.row_total(i);
  for (int j = 1; j <= nc; ++j) sc2 += t.column_total(j) * t.column_total(j);
  for (int j = 1; j <= nc; ++j)
    for (int i = 1; i <= nr; ++i) sn2 += t.cell(i, j) * t.cell(i, j);
  // Pairs tied on X or on Y. Row ties plus column ties count the pairs within one cell twice, so
  // the cell term takes them off once.
  const double tied = (sr2 + sc2 - sn2 - n) / 2;
  double m = n * (n - 1) / 2;
  double u = m - tied;
  // Concordant minus discordant: u is their sum, so 2p - u is the difference. It has to be taken
  // before u is raised to its floor.
  const double pq = 2 * p - u;
  // Pairs tied on Y only: all tied pairs less those sharing a cell and those tied on X only.
  const double ty = tied - (sn2 - n) / 2 - tx;
  double dy = u + ty, dx = u + tx;
  // The floor of 1 keeps the divisors below from being 0.
  u = std::max(u, 1.0), m = std::max(m, 1.0), dy = std::max(dy, 1.0), dx = std::max(dx, 1.0);
  const double mm = std::min(nr, nc);
  v.concordant = p;
  v.discordant = p - pq;
  v.gamma = pq / u;
  v.tau_a = pq / m;
  v.tau_b = pq / std::sqrt(dy * dx);
  // The divisor mm - 1 is at least 1, since has_statistics() requires two occupied rows and two
  // occupied columns.
  v.tau_c = 2 * pq / (n * n) * mm / (mm - 1);
  v.d_x_given_y = pq / dx;
  v.d_y_given_x = pq / dy;
}

// Ranks each category by the mean rank of its cases, then correlates the ranks through the squared
// differences d2, with sx and sy corrected for ties. Rows 3, 1 and 1, 3 give mid-ranks 2.5 and
// 6.5, d2 = 32 and sx = sy = 42 - 10 = 32, so rs = (64 - 32) / 64 = 0.5.
void compute_spearman(const SliceCounts& t, TwoWayValues& v) {
  const int nr = t.slice.rows, nc = t.slice.columns;
  const double n = t.slice.total;
  const auto mid_ranks = [](int count, const auto& total) {
    std::vector<double> ranks(static_cast<std::size_t>(count) + 1, 0.0);
    double before = 0;
    for (int i = 1; i <= count; ++i) {
      ranks[static_cast<std::size_t>(i)] = before + (total(i) + 1) / 2;
      before += total(i);
    }
    return ranks;
  };
  const auto rr = mid_ranks(nr, [&t](int i) { return t.row_total(i); });
  const auto sr = mid_ranks(nc, [&t](int j) { return t.column_total(j); });
  double d2 = 0;
  for (int j = 1; j <= nc; ++j)
    for (int i = 1; i <= nr; ++i) {
      const double d = rr[static_cast<std::size_t>(i)] - sr[static_cast<std::size_t>(j)];
      d2 += t.cell(i, j) * d * d;
    }
  const double base = n * (n * n - 1) / 12;
  double sx = base, sy = base;
  for (int i = 1; i <= nr; ++i) sx -= t.row_total(i) * (t.row_total(i) * t.row_total(i) - 1) / 12;
  for (int j = 1; j <= nc; ++j) sy -= t.column_total(j) * (t.column_total(j) * t.column_total(j) - 1) / 12;
  const double denominator = 2 * std::sqrt(sx * sy);
  // The denominator is 0 when one variable has all its cases in one category; rs then stays
  // undefined and is shown as "?".
  if (denominator > 0) {
    v.rs_defined = true;
    v.rs = (sx + sy - d2) / denominator;
  }
  // At rs of 1 or -1 the spread is 0 and t would be infinite, so t and p are omitted. With 12
  // cases and rs = 0.5, t = 0.5 * sqrt(10 / 0.75), about 1.83.
  if (v.rs_defined && t.slice.total > kFewestCasesForT && std::fabs(v.rs) < 1) {
    v.t_shown = true;
    const double spread = 1 - v.rs * v.rs;
    if (spread > 0) {
      v.t_defined = true;
      v.t = v.rs * std::sqrt((n - 2) / spread);
    }
    float one_sided = 0;
    // The sign of t is dropped because the tail is doubled into a two-sided p.
    t_probability(static_cast<float>(std::fabs(v.t)), t.slice.total - 2, one_sided, &v.rs_p_warning);
    v.rs_p = 2 * one_sided;
  }
}

// Whether the slice has enough cases, rows and columns for any statistic.
bool has_statistics(const SliceCounts& t) {
  return t.slice.total > kFewestCasesForStatistics && t.occupied_columns() > 1 && t.occupied_rows() > 1;
}

}  // namespace

void compute_two_way_values(const TwoWaySlice& slice, TwoWayValues& v) {
  // Resets everything first, so a reused object keeps no values from an earlier slice or from a
  // statistic now switched off.
  v = TwoWayValues{};
  const SliceCounts t{slice};
  if (!has_statistics(t)) return;
  v.computed = true;
  if (t.on(kEntropySwitch)) compute_entropies(t, v);
  // The contingency coefficient alone also needs this step, for its chi-square and for the df and
  // p that its line then shows.
  if (t.on(kChiSquareSwitch) || t.on(kContingencySwitch)) compute_chi_square(t, v);
  if (t.on(kKendallSwitch)) compute_kendall(t, v);
  if (t.on(kSpearmanSwitch)) compute_spearman(t, v);
}

// Tests the slice and its switches again instead of reading v.computed, so v must come from the
// same slice with the same switches. With everything on, the lines are three for entropies, one
// for chi-square, one for C, two for Kendall and one for Spearman, which fills all eight places;
// another line would need a larger kStatisticsLineCount.
void compose_two_way_lines(const TwoWaySlice& slice, const TwoWayValues& v, StatisticsLines& lines) {
  lines = StatisticsLines{};
  for (auto& t : lines.text) t.fill(' ');
  const SliceCounts t{slice};
  int k = 0;

  clear_report_line();
  LineWriter w;
  w.text("X:");
  w.name(slice.x_name);
  w.text("; Y:");
  w.name(slice.y_name);

  // Tested first because an empty slice would also fail has_statistics() and get the other
  // message.
  if (slice.total == 0) {
    w.text("; NO CASES");
    store_statistics_line(++k, lines);
    lines.count = k;
    return;
  }
  if (!has_statistics(t)) {
    w.text("; NO STATS");
    store_statistics_line(++k, lines);
    // Storing cleared the work line but not the position, which has to return to column 1 for each
    // new line.
    w = LineWriter{};
    w.text("3 or less cases or 1 col or 1 row");
    store_statistics_line(++k, lines);
    lines.count = k;
    return;
  }

  if (t.on(kEntropySwitch)) {
    w.text("; I(X,Y)=");
    w.real(v.information, 5, 4);
    store_statistics_line(++k, lines);
    w = LineWriter{};
    w.text("H(X)=");
    w.real(v.entropy_x, 5, 4);
    w.text("; H(Y)=");
    w.real(v.entropy_y, 5, 4);
    w.text("; H(X,Y)=");
    w.real(v.entropy_xy, 5, 4);
    store_statistics_line(++k, lines);
    w = LineWriter{};
    if (v.s_shown) {
      w.text("S(X,Y)=");
      w.real(v.s_xy, 4, 4);
      w.text("; S(X|Y)=");
      w.real(v.s_x_given_y, 4, 4);
      w.text("; S(Y|X)=");
      w.real(v.s_y_given_x, 4, 4);
    }
    // Stored even when blank, so the entropy block takes three lines whatever the data.
    store_statistics_line(++k, lines);
  } else {
    store_statistics_line(++k, lines);
  }

  if (t.on(kChiSquareSwitch)) {
    w = LineWriter{};
    w.text("chi");
    // The length is given because the constant is a single char with no terminating zero.
    w.text(std::string_view(&kSuperscriptTwo, 1));
    w.text("=");
    w.real(v.chi_square, 5, 4);
    w.text("; df=");
    w.integer(static_cast<std::int16_t>(v.df), 5);
    w.text("; p=");
    w.real(v.p, 4, 3);
    if (v.low_expectation)
      w.text(v.yates ? "; Nij<5 " : "; Nij<10");
    else if (v.yates)
      w.text(" (Yates)");
    // The sign follows "chi" and so stands in column 4. The line is k + 1 because k only advances
    // in the store below.
    lines.marks[0] = {k + 1, 4};
    store_statistics_line(++k, lines);
  }
  if (t.on(kContingencySwitch)) {
    w = LineWriter{};
    w.text("C=");
    w.real(v.contingency, 5, 3);
    // Adds df and p only when there is no chi-square line above already showing them.
    if (!t.on(kChiSquareSwitch)) {
      w.text("; df=");
      w.integer(static_cast<std::int16_t>(v.df), 5);
      w.text("; p=");
      w.real(v.p, 4, 3);
    }
    store_statistics_line(++k, lines);
  }

  if (t.on(kKendallSwitch)) {
    w = LineWriter{};
    w.text(std::string_view(&kTauSign, 1));
    w.text("=");
    w.real(v.gamma, 5, 3);
    w.text("; TauA=");
    w.real(v.tau_a, 5, 3);
    w.text("; TauB=");
    w.real(v.tau_b, 5, 3);
    lines.marks[1] = {k + 1, 1};
    store_statistics_line(++k, lines);
    w = LineWriter{};
    w.text("TauC=");
    w.real(v.tau_c, 5, 3);
    w.text("; d(X|Y)=");
    w.real(v.d_x_given_y, 5, 3);
    w.text("; d(Y|X)=");
    w.real(v.d_y_given_x, 5, 3);
    store_statistics_line(++k, lines);
  }

  if (t.on(kSpearmanSwitch)) {
    w = LineWriter{};
    w.text("Rs(X,Y)=");
    if (v.rs_defined)
      w.real(v.rs, 6, 3);
    else
      w.text("?");
    if (v.t_shown) {
      w.text("; t=");
      if (v.t_defined)
        w.real(v.t, 6, 3);
      else
        w.text("?");
      w.text("; p=");
      w.real(v.rs_p, 6, 3);
    }
    store_statistics_line(++k, lines);
  }
  lines.count = k;
}

void compute_two_way_statistics(const TwoWaySlice& slice, TwoWayValues& values, StatisticsLines& lines) {
  compute_two_way_values(slice, values);
  compose_two_way_lines(slice, values, lines);
}

void replace_marked_characters(StatisticsLines& lines) {
  for (const StatisticsMark& mark : lines.marks) {
    if (mark.line < 1 || mark.line > lines.count) continue;
    char& ch = lines.text.at(static_cast<std::size_t>(mark.line - 1)).at(static_cast<std::size_t>(mark.kind - 1));
    // Testing the character first makes a second call harmless, as "2" and "g" match neither sign.
    if (ch == kSuperscriptTwo) ch = '2';
    if (ch == kTauSign) ch = 'g';
  }
}

}  // namespace qta
