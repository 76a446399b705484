// Friedman, Kendall's W and Cochran's Q.
#include "modules/nonparametrics/friedman_cochran.h"

#include <cmath>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/stats/chi_square.h"

namespace qta {

// Accumulates related samples case by case and turns the totals into Friedman's or Cochran's
// statistics. The totals made here go through add_friedman_cochran_case for each case and then to
// the finish function that fits the cochran flag, because the flag decides whether rank sums and
// tie terms or counts of ones and row totals are filled. Means and sums of squares are kept for
// both tests and also feed the means plot. The per-variable vectors have k entries, none for a k
// of 0 or less, and the later functions index them by k.
FriedmanCochranTotals start_friedman_cochran(int k, bool cochran, std::int16_t code_zero, std::int16_t code_one) {
  FriedmanCochranTotals t;
  t.k = k;
  t.cochran = cochran;
  t.code_zero = code_zero;
  t.code_one = code_one;
  const auto n = static_cast<std::size_t>(k > 0 ? k : 0);
  t.mean.assign(n, 0.0f);
  t.sum_squares.assign(n, 0.0f);
  t.rank_sum.assign(n, 0.0f);
  t.ones.assign(n, 0.0f);
  return t;
}

// All checks come before the first change to the totals, so a case refused with false leaves them
// untouched, even when its last value is the bad one.
bool add_friedman_cochran_case(FriedmanCochranTotals& t, std::span<const double> values,
                               std::span<const double> missing_codes, std::int32_t repeats) {
  const auto k = static_cast<std::size_t>(t.k);
  if (values.size() < k || missing_codes.size() < k || k == 0) return false;
  std::vector<float> x(k);
  for (std::size_t j = 0; j < k; ++j) {
    if (!valid_value(values[j], missing_codes[j])) return false;
    if (t.cochran) {
      if (std::fabs(values[j]) > kCochranValueLimit) return false;
      // The limit applies to the value as read, the code test to its whole part: with codes 0 and
      // 1 a value of 1.7 counts as 1.
      const double code = std::trunc(values[j]);
      if (code != t.code_zero && code != t.code_one) return false;
      x[j] = code == t.code_one ? 1.0f : 0.0f;
    } else {
      x[j] = static_cast<float>(values[j]);
    }
  }
  // The raw values enter the means; Cochran's recoded ones its counts.
  std::vector<float> raw(k);
  for (std::size_t j = 0; j < k; ++j) raw[j] = static_cast<float>(values[j]);

  // Ranks of this case: the largest value not yet ranked takes the top ranks.
  std::vector<float> rank(k, 0.0f);
  double case_ties = 0.0, case_cubes = 0.0;
  if (!t.cochran) {
    std::vector<bool> ranked(k, false);
    std::size_t m = 0;
    // Each round ranks one tie group. For 5, 3, 5 the two fives get (2 * 3 - 2 + 1) / 2 = 2.5 and
    // the three gets 1, so the ranks still add up to k(k + 1) / 2 = 6.
    while (m < k) {
      // The value k means that no unranked value has been found yet.
      std::size_t top = k;
      for (std::size_t j = 0; j < k; ++j)
        if (!ranked[j] && (top == k || x[j] > x[top])) top = j;
      std::size_t tied = 0;
      for (std::size_t j = 0; j < k; ++j)
        if (!ranked[j] && x[j] == x[top]) ++tied;
      // Average of the ranks k - m down to k - m - t + 1.
      const float r = static_cast<float>(2.0 * static_cast<double>(k - m) - static_cast<double>(tied) + 1.0) / 2.0f;
      for (std::size_t j = 0; j < k; ++j)
        if (!ranked[j] && x[j] == x[top]) {
          rank[j] = r;
          ranked[j] = true;
        }
      const double tt = static_cast<double>(tied);
      // For 5, 3, 5 this adds 6 for the pair and 0 for the single value, while the cubes add 8 + 1
      // = 9.
      case_ties += tt * tt * tt - tt;
      case_cubes += tt * tt * tt;
      m += tied;
    }
  }
  // Under Cochran's recoding this is the number of ones in the case.
  double row_total = 0.0;
  for (std::size_t j = 0; j < k; ++j) row_total += x[j];

  // A weight acts as that many separate cases: n and the running means move at each pass, but the
  // ranks and tie terms are worked out once.
  for (std::int32_t pass = 0; pass < repeats; ++pass) {
    ++t.n;
    const float n = static_cast<float>(t.n);
    for (std::size_t j = 0; j < k; ++j) {
      const float old_mean = t.mean[j];
      t.mean[j] += (raw[j] - old_mean) / n;
      // Needs the mean from before and after the update, so old_mean is saved first.
      t.sum_squares[j] += (raw[j] - old_mean) * (raw[j] - t.mean[j]);
      if (t.cochran) t.ones[j] += x[j];
      else t.rank_sum[j] += rank[j];
    }
    if (t.cochran) {
      t.sum_l += row_total;
      t.sum_l2 += row_total * row_total;
    } else {
      t.tie_total += case_ties / 12.0;
      t.cube_sum += case_cubes;
    }
  }
  t.unweighted += 1.0;
  return true;
}

float standard_deviation_from_sum(float sum_squares, double count) {
  // Constant data, or a single case, gives 0 instead of a root or quotient without meaning.
  if (sum_squares > 0.0f && count > 1.0) return std::sqrt(sum_squares / static_cast<float>(count - 1.0));
  return 0.0f;
}

FriedmanResults finish_friedman(const FriedmanCochranTotals& t) {
  FriedmanResults r;
  const auto k = static_cast<std::size_t>(t.k);
  const double n = static_cast<double>(t.n);
  const double kk = static_cast<double>(t.k);
  r.df = static_cast<std::int16_t>(t.k - 1);
  r.enough_cases = t.n > 1;
  r.average_rank.assign(k, not_computed4());
  r.rank_sum = t.rank_sum;
  r.mean = t.mean;
  r.sd.resize(k);
  for (std::size_t j = 0; j < k; ++j) {
    r.sd[j] = standard_deviation_from_sum(t.sum_squares[j], n);
    if (t.n > 0) r.average_rank[j] = t.rank_sum[j] / static_cast<float>(t.n);
  }
  r.chi_square = r.p = r.concordance = r.average_r = not_computed4();
  // With fewer than two cases or variables the statistics keep the not-computed mark, while the
  // per-variable columns are already filled.
  if (!r.enough_cases || t.k < 2) return r;
  double total = 0.0, squares = 0.0;
  for (float v : t.rank_sum) {
    total += v;
    squares += static_cast<double>(v) * v;
  }
  const double mean_rank = total / kk;
  double s = 0.0;
  for (float v : t.rank_sum) s += (v - mean_rank) * (v - mean_rank);
  // Every case tied leaves both denominators 0: no statistic then.
  const double w_denominator = n * (n * kk * (kk * kk - 1.0) / 12.0 - t.tie_total);
  if (w_denominator > 0.0) {
    // W is 1 when all cases rank alike: two cases ranking 1, 2, 3 give sums 2, 4, 6, s = 8 and a
    // denominator of 2 * (2 * 3 * 8 / 12) = 8.
    const double w = s / w_denominator;
    r.concordance = static_cast<float>(w);
    r.average_r = static_cast<float>((n * w - 1.0) / (n - 1.0));
  }
  // The sizes of the tie groups add up to n * k, so the second term is 0 without ties and negative
  // with them. The two cases above give (672 - 576) / 24 = 4, which equals n(k - 1)W.
  const double chi_denominator = n * kk * (kk + 1.0) + (n * kk - t.cube_sum) / (kk - 1.0);
  if (chi_denominator > 0.0) {
    const double chi = (12.0 * squares - 3.0 * n * n * kk * (kk + 1.0) * (kk + 1.0)) / chi_denominator;
    r.chi_square = static_cast<float>(chi);
    compute_chi_square_p(r.chi_square, r.df, r.p);
  }
  return r;
}

CochranResults finish_cochran(const FriedmanCochranTotals& t) {
  CochranResults r;
  const auto k = static_cast<std::size_t>(t.k);
  const double kk = static_cast<double>(t.k);
  r.df = static_cast<std::int16_t>(t.k - 1);
  r.sum = t.ones;
  r.mean = t.mean;
  r.sd.resize(k);
  r.percent_one.assign(k, not_computed4());
  r.percent_zero.assign(k, not_computed4());
  for (std::size_t j = 0; j < k; ++j) {
    r.sd[j] = standard_deviation_from_sum(t.sum_squares[j], static_cast<double>(t.n));
    if (t.n > 0) {
      r.percent_one[j] = 100.0f * t.ones[j] / static_cast<float>(t.n);
      // The complement is enough because accepted cases hold no value but the two codes.
      r.percent_zero[j] = 100.0f - r.percent_one[j];
    }
  }
  r.q = r.p = not_computed4();
  // Row totals and column counts add up to the same sum, so this is the average count of ones per
  // variable.
  const double mean_t = t.sum_l / kk;
  double spread = 0.0;
  for (float v : t.ones) spread += (v - mean_t) * (v - mean_t);
  const double numerator = (kk - 1.0) * kk * spread;
  // A case of all zeros or all ones adds 0 here; if there are no others, Q is not computed. Rows
  // 1, 1, 0 and 1, 0, 0 give 3 * 3 - 5 = 4 and a numerator of 2 * 3 * 2 = 12, so Q = 3.
  const double denominator = kk * t.sum_l - t.sum_l2;
  if (denominator > 0.0 && t.k >= 2) {
    r.computed = true;
    r.q = static_cast<float>(numerator / denominator);
    compute_chi_square_p(r.q, r.df, r.p);
  }
  return r;
}

std::vector<float> means_plot_triples(const FriedmanCochranTotals& t) {
  std::vector<float> out;
  for (std::size_t j = 0; j < static_cast<std::size_t>(t.k); ++j) {
    out.push_back(t.mean[j]);
    out.push_back(standard_deviation_from_sum(t.sum_squares[j], static_cast<double>(t.n)));
    // The count is the same for each variable because a case enters whole or not at all.
    out.push_back(static_cast<float>(t.n));
  }
  return out;
}

}  // namespace qta
