// The correlation builders.
#include "modules/regression/correlation_builders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "modules/regression/regression_records.h"

namespace qta {

namespace {

struct Running {
  double count = 0.0;
  double mean = 0.0;
  double ss = 0.0;
  void add(double x) {
    count += 1.0;
    const double d = x - mean;
    mean += d / count;
    ss += (x - mean) * d;
  }
};

std::size_t strict_index(int i, int j) {  // i > j, 1-based
  return static_cast<std::size_t>((i - 1) * (i - 2) / 2 + j - 1);
}

void count_case(std::int32_t uses) {
  RegressionSettings& s = regression_settings();
  s.cases_processed += uses;
  s.cases_before_weighting += 1.0;
}

// The univariate results of the pairwise builders: valid N and standard
// deviation of each variable, with the statuses 1 and 2 and their marks.
void store_variable(int i, const Running& r, double least_count, int& status) {
  RegressionMatrixBlock& b = regression_matrix_block();
  const auto k = static_cast<std::size_t>(i - 1);
  b.valid_n[k] = static_cast<std::int32_t>(r.count);
  b.means[k] = r.mean;
  b.correlation(i, i) = 1.0;
  if (r.count < least_count) {
    status = kStatusFewCases;
    b.variable_invalid[k] = 1;
    return;
  }
  if (r.ss > 0.0) {
    b.standard_deviations[k] = std::sqrt(r.ss / r.count);
  } else {
    status = kStatusNoVariance;
    b.variable_invalid[k] = 1;
  }
}

// Pair accumulators: the pair's own means and sums of squares of both
// variables and the cross product, in the builder's precision.
template <typename Real>
struct PairSums {
  std::vector<std::int32_t> n;
  std::vector<std::int32_t> cases;  // before weighting
  std::vector<Real> mean_i, mean_j, ss_i, ss_j, cross;
  explicit PairSums(std::size_t pairs)
      : n(pairs), cases(pairs), mean_i(pairs), mean_j(pairs), ss_i(pairs), ss_j(pairs), cross(pairs) {}
  // Adds (xi, xj[k]) to pair first + k for k < count: pairs of one variable
  // with a run of the variables before it, in a loop the compiler vectorises.
  void add_run(std::size_t first, double xi, const double* xj, std::size_t count) {
    std::int32_t* const np = n.data() + first;
    Real* const mi = mean_i.data() + first;
    Real* const mj = mean_j.data() + first;
    Real* const si = ss_i.data() + first;
    Real* const sj = ss_j.data() + first;
    Real* const cr = cross.data() + first;
    for (std::size_t k = 0; k < count; ++k) {
      const Real c = static_cast<Real>(++np[k]);
      const Real di = static_cast<Real>(xi - static_cast<double>(mi[k]));
      mi[k] += di / c;
      si[k] += static_cast<Real>(xi - static_cast<double>(mi[k])) * di;
      const Real dj = static_cast<Real>(xj[k] - static_cast<double>(mj[k]));
      mj[k] += dj / c;
      sj[k] += static_cast<Real>(xj[k] - static_cast<double>(mj[k])) * dj;
      cr[k] += static_cast<Real>(xj[k] - static_cast<double>(mj[k])) * di;
    }
  }
};

// Normalises pair (i, j) from its sums: every pair whose count and pair
// standard deviations allow it, whatever was found before; the others keep
// correlation 0 and their mark.
template <typename Real>
void store_pair(int i, int j, const PairSums<Real>& sums, std::size_t p, std::int32_t least_pairs, int& status) {
  RegressionMatrixBlock& b = regression_matrix_block();
  const std::int32_t n = sums.n[p];
  b.pairs(i, j) = n;
  b.correlation(i, j) = 0.0;
  if (n < least_pairs) {
    status = kStatusFewPairCases;
    b.pair_mark(i, j) = 1;
    return;
  }
  const double si = static_cast<double>(sums.ss_i[p]), sj = static_cast<double>(sums.ss_j[p]);
  if (!(si > 0.0) || !(sj > 0.0)) {
    status = kStatusNoPairVariance;
    b.pair_mark(i, j) = kPairMarkNoVariance;
    return;
  }
  const double sd_i = std::sqrt(si / n), sd_j = std::sqrt(sj / n);
  b.correlation(i, j) = (static_cast<double>(sums.cross[p]) / n) / (sd_i * sd_j);
}

// While every case so far was complete, each pair's sums of its variable i
// are those of i over all cases: one set per variable then stands for all the
// pairs, with the same operations in the same order, so the pair sums taken
// from it at the first incomplete case are the ones the pairs would hold.
//
// The variables' own updates are made case by case; the cross products of a
// few cases are then added together, each place taking its terms in case
// order in a register before it is stored: the same sums as case by case,
// in loops that vectorise.
template <typename Real>
struct CompletePrefix {
  static constexpr std::size_t kBlockCases = 8;
  bool on = true;
  std::int32_t n = 0;
  std::int32_t cases = 0;
  std::size_t stride;
  std::size_t pending = 0;
  std::vector<Real> mean, ss, d, e, square;
  // Rows of a whole number of steps of four; d and e of case b of the block
  // at b * stride.
  explicit CompletePrefix(std::size_t variables)
      : stride((variables + 3) / 4 * 4 + 4),
        mean(stride),
        ss(stride),
        d(stride * kBlockCases),
        e(stride * kBlockCases),
        square(stride * stride) {}
  void add(std::span<const double> x) {
    const Real c = static_cast<Real>(++n);
    const std::size_t v = x.size();
    const double* const xs = x.data();
    Real* const m = mean.data();
    Real* const s = ss.data();
    Real* const dv = d.data() + pending * stride;
    Real* const ev = e.data() + pending * stride;
    for (std::size_t i = 0; i < v; ++i) {
      dv[i] = static_cast<Real>(xs[i] - static_cast<double>(m[i]));
      m[i] += dv[i] / c;
      // x - the updated mean, once per variable: the variables after it use it.
      ev[i] = static_cast<Real>(xs[i] - static_cast<double>(m[i]));
      s[i] += ev[i] * dv[i];
    }
    if (++pending == kBlockCases) add_cross_products(v);
  }
  // Row i of the cross products at i * stride, four places at a time (a
  // row's last step may also update places at and past its diagonal, which
  // are never used).
  void add_cross_products(std::size_t v) {
    const std::size_t block = pending;
    pending = 0;
    const Real* const dv = d.data();
    const Real* const ev = e.data();
    for (std::size_t i = 1; i < v; ++i) {
      Real* const row = square.data() + i * stride;
      for (std::size_t j = 0; j < i; j += 4) {
        Real r0 = row[j], r1 = row[j + 1], r2 = row[j + 2], r3 = row[j + 3];
        for (std::size_t b = 0; b < block; ++b) {
          const Real di = dv[b * stride + i];
          const Real* const eb = ev + b * stride + j;
          r0 += eb[0] * di;
          r1 += eb[1] * di;
          r2 += eb[2] * di;
          r3 += eb[3] * di;
        }
        row[j] = r0;
        row[j + 1] = r1;
        row[j + 2] = r2;
        row[j + 3] = r3;
      }
    }
  }
  // The univariate sums of the 8-byte builder are the same updates of the
  // same values: taken from here, not made twice.
  void hand_over_single(std::span<Running> single) const {
    for (std::size_t i = 0; i < single.size(); ++i) single[i] = Running{static_cast<double>(n), static_cast<double>(mean[i]), static_cast<double>(ss[i])};
  }
  void hand_over(PairSums<Real>& sums, int variables) {
    if (pending > 0) add_cross_products(static_cast<std::size_t>(variables));
    on = false;
    for (int i = 2; i <= variables; ++i)
      for (int j = 1; j < i; ++j) {
        const std::size_t p = strict_index(i, j);
        const auto ui = static_cast<std::size_t>(i - 1), uj = static_cast<std::size_t>(j - 1);
        sums.n[p] = n;
        sums.cases[p] = cases;
        sums.mean_i[p] = mean[ui];
        sums.mean_j[p] = mean[uj];
        sums.ss_i[p] = ss[ui];
        sums.ss_j[p] = ss[uj];
        sums.cross[p] = square[ui * stride + uj];
      }
  }
};

template <typename Real>
int pairwise(int& status, CorrelationCaseSource& source) {
  RegressionSettings& s = regression_settings();
  RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  const auto un = static_cast<std::size_t>(n);
  const std::size_t pairs = std::max<std::size_t>(1, un * (un - 1) / 2);
  std::vector<double> x(un);
  std::vector<std::uint8_t> state(un);
  std::vector<Running> single(un);
  PairSums<Real> sums(pairs);
  CompletePrefix<Real> prefix(un);
  constexpr bool kSameSingle = std::is_same_v<Real, double>;
  source.rewind();
  for (;;) {
    std::int32_t uses = 1;
    const int r = source.next_case(x, state, uses);
    if (r == kSourceCancelled) return 2;
    if (r != kSourceCase) break;
    count_case(uses);
    std::uint8_t states_seen = 0;  // kValuePresent is 0
    for (const std::uint8_t v : state) states_seen |= v;
    const bool complete = states_seen == kValuePresent;
    if (prefix.on) {
      if (complete) {
        for (std::int32_t u = 0; u < uses; ++u) {
          prefix.add(x);
          if constexpr (!kSameSingle)
            for (std::size_t i = 0; i < un; ++i) single[i].add(x[i]);
        }
        ++prefix.cases;
        continue;
      }
      if constexpr (kSameSingle) prefix.hand_over_single(single);
      prefix.hand_over(sums, n);
    }
    // The pairs of variable i with the present variables before it, run by
    // run of consecutive present ones: a run's pair indices are consecutive.
    for (std::int32_t u = 0; u < uses; ++u) {
      for (int i = 1; i <= n; ++i) {
        if (state[static_cast<std::size_t>(i - 1)] != kValuePresent) continue;
        const double xi = x[static_cast<std::size_t>(i - 1)];
        single[static_cast<std::size_t>(i - 1)].add(xi);
        for (int j = 1; j < i;) {
          if (state[static_cast<std::size_t>(j - 1)] != kValuePresent) {
            ++j;
            continue;
          }
          int end = j;
          while (end < i && state[static_cast<std::size_t>(end - 1)] == kValuePresent) ++end;
          const std::size_t first = strict_index(i, j);
          const auto length = static_cast<std::size_t>(end - j);
          sums.add_run(first, xi, x.data() + (j - 1), length);
          if (u == 0)
            for (std::size_t k = 0; k < length; ++k) ++sums.cases[first + k];
          j = end;
        }
      }
    }
  }
  if (prefix.on) {
    if constexpr (kSameSingle) prefix.hand_over_single(single);
    prefix.hand_over(sums, n);
  }
  source.end_pass();
  status = kStatusFine;
  std::int32_t least = s.cases_processed;
  double least_before = s.cases_before_weighting;
  for (int i = 1; i <= n; ++i) store_variable(i, single[static_cast<std::size_t>(i - 1)], 2.0, status);
  for (int i = 1; i <= n; ++i) {
    b.pairs(i, i) = b.valid_n[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j < i; ++j) {
      const std::size_t p = strict_index(i, j);
      least = std::min(least, sums.n[p]);
      least_before = std::min(least_before, static_cast<double>(sums.cases[p]));
      store_pair(i, j, sums, p, 2, status);
    }
  }
  s.valid_cases = least;
  s.valid_before_weighting = least_before;
  return status == kStatusFine ? 0 : 1;
}

}  // namespace

void clear_matrix_statistics(int n) {
  RegressionSettings& s = regression_settings();
  RegressionMatrixBlock& b = regression_matrix_block();
  s.cases_processed = 0;
  s.cases_before_weighting = 0.0;
  s.valid_cases = 0;
  s.valid_before_weighting = 0.0;
  const auto v = static_cast<std::size_t>(std::clamp(n, 0, kMaxMatrixVariables));
  std::fill_n(b.means.begin(), v, 0.0);
  std::fill_n(b.standard_deviations.begin(), v, 0.0);
  std::fill_n(b.valid_n.begin(), v, 0);
  std::fill_n(b.variable_invalid.begin(), v, 0);
  const auto e = v * (v + 1) / 2;
  std::fill_n(b.correlations.begin(), e, 0.0);
  std::fill_n(b.pair_n.begin(), e, 0);
  std::fill_n(b.pair_invalid.begin(), e, 0);
}

int means_pass(int& status, CorrelationCaseSource& source) {
  RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  std::vector<double> x(static_cast<std::size_t>(n));
  std::vector<std::uint8_t> state(static_cast<std::size_t>(n));
  std::vector<Running> single(static_cast<std::size_t>(n));
  source.rewind();
  for (;;) {
    std::int32_t uses = 1;
    const int r = source.next_case(x, state, uses);
    if (r == kSourceCancelled) return 2;
    if (r != kSourceCase) break;
    for (std::int32_t u = 0; u < uses; ++u)
      for (int i = 0; i < n; ++i)
        if (state[static_cast<std::size_t>(i)] == kValuePresent) single[static_cast<std::size_t>(i)].add(x[static_cast<std::size_t>(i)]);
  }
  source.end_pass();
  status = kStatusFine;
  for (int i = 1; i <= n; ++i) {
    const Running& r = single[static_cast<std::size_t>(i - 1)];
    const auto k = static_cast<std::size_t>(i - 1);
    b.valid_n[k] = static_cast<std::int32_t>(r.count);
    b.means[k] = r.mean;
    if (r.count < 2.0) {
      status = kStatusFewCases;
      b.variable_invalid[k] = 1;
    } else if (r.ss > 0.0) {
      b.standard_deviations[k] = std::sqrt(r.ss / r.count);
    } else {
      status = kStatusNoVariance;
      b.variable_invalid[k] = 1;
    }
  }
  if (status != kStatusFine) {
    // The casewise pass does not follow: no correlation was computed.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j < i; ++j) b.pair_mark(i, j) = 1;
    for (int i = 1; i <= n; ++i) b.correlation(i, i) = 1.0;
  }
  return status == kStatusFine ? 0 : 1;
}

int correlations_casewise(int& status, CorrelationCaseSource& source, bool means_mode) {
  RegressionSettings& s = regression_settings();
  RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  const auto un = static_cast<std::size_t>(n);
  std::vector<double> x(un), mean(un, 0.0), ss(un, 0.0), cross(std::max<std::size_t>(1, un * (un - 1) / 2), 0.0);
  std::vector<double> e(un);
  std::vector<std::uint8_t> state(un);
  // The means mode puts the means pass's mean in the place of a missing value.
  const std::vector<double> substitute(b.means.begin(), b.means.begin() + static_cast<std::ptrdiff_t>(un));
  std::int32_t count = 0;
  source.rewind();
  for (;;) {
    std::int32_t uses = 1;
    const int r = source.next_case(x, state, uses);
    if (r == kSourceCancelled) return 2;
    if (r != kSourceCase) break;
    count_case(uses);
    bool keep = true;
    for (std::size_t i = 0; i < un; ++i) {
      if (state[i] == kValuePresent) continue;
      if (!means_mode) {
        keep = false;
        break;
      }
      x[i] = substitute[i];
    }
    if (!keep) continue;
    s.valid_before_weighting += 1.0;
    for (std::int32_t u = 0; u < uses; ++u) {
      ++count;
      const double c = count;
      std::size_t p = 0;
      for (std::size_t i = 0; i < un; ++i) {
        const double di = x[i] - mean[i];
        mean[i] += di / c;
        // x - the updated mean, once per variable: the variables after it use it.
        e[i] = x[i] - mean[i];
        ss[i] += e[i] * di;
        double* const row = cross.data() + p;
        for (std::size_t j = 0; j < i; ++j) row[j] += e[j] * di;
        p += i;
      }
    }
  }
  source.end_pass();
  s.valid_cases = count;
  status = kStatusFine;
  if (count <= 2) {
    status = kStatusFewCases;
    for (int i = 1; i <= n; ++i) {
      b.variable_invalid[static_cast<std::size_t>(i - 1)] = 1;
      b.correlation(i, i) = 1.0;
      for (int j = 1; j < i; ++j) b.pair_mark(i, j) = 1;
    }
    return 1;
  }
  for (std::size_t i = 0; i < un; ++i) {
    if (!means_mode) b.valid_n[i] = count;
    b.means[i] = mean[i];
    const double variance = ss[i] / count;
    if (variance > 0.0) {
      b.standard_deviations[i] = std::sqrt(variance);
    } else {
      b.standard_deviations[i] = 0.0;
      b.variable_invalid[i] = 1;
      status = kStatusNoVariance;
    }
  }
  std::size_t p = 0;
  for (int i = 1; i <= n; ++i) {
    b.correlation(i, i) = 1.0;
    for (int j = 1; j < i; ++j) {
      const double c = cross[p++] / count;
      const double sd_i = b.standard_deviations[static_cast<std::size_t>(i - 1)];
      const double sd_j = b.standard_deviations[static_cast<std::size_t>(j - 1)];
      if (sd_i > 0.0 && sd_j > 0.0) {
        b.correlation(i, j) = c / (sd_i * sd_j);
      } else {
        b.correlation(i, j) = c;  // left as the covariance, and marked
        b.pair_mark(i, j) = kPairMarkNoVariance;
      }
    }
  }
  return status == kStatusFine ? 0 : 1;
}

int correlations_pairwise(int& status, CorrelationCaseSource& source) { return pairwise<double>(status, source); }

int correlations_pairwise_compact(int& status, CorrelationCaseSource& source) {
  return pairwise<float>(status, source);
}

int correlations_pairwise_long(int& status, CorrelationCaseSource& source) {
  RegressionSettings& s = regression_settings();
  RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  const auto un = static_cast<std::size_t>(n);
  std::vector<double> x(un);
  std::vector<std::uint8_t> state(un);
  std::vector<Running> single(un);
  PairSums<double> sums(std::max<std::size_t>(1, un * (un - 1) / 2));
  std::int32_t most_processed = 0;
  double most_before = 0.0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      if (j == i && i != 1) continue;
      source.start_pair(i, j);
      source.rewind();
      std::int32_t processed = 0;
      double before = 0.0;
      // The variable's own statistics come from its first pass, so that its
      // count is its number of valid values.
      const bool first_pass_of_i = j == 1;
      const std::size_t p = i > j ? strict_index(i, j) : 0;
      for (;;) {
        std::int32_t uses = 1;
        const int r = source.next_case(x, state, uses);
        if (r == kSourceCancelled) return 2;
        if (r != kSourceCase) break;
        processed += uses;
        before += 1.0;
        const bool has_i = state[static_cast<std::size_t>(i - 1)] != kValueMissing;
        const bool has_j = state[static_cast<std::size_t>(j - 1)] != kValueMissing;
        for (std::int32_t u = 0; u < uses; ++u) {
          if (has_i && first_pass_of_i) single[static_cast<std::size_t>(i - 1)].add(x[static_cast<std::size_t>(i - 1)]);
          if (i > j && has_i && has_j) {
            sums.add_run(p, x[static_cast<std::size_t>(i - 1)], &x[static_cast<std::size_t>(j - 1)], 1);
            if (u == 0) ++sums.cases[p];
          }
        }
      }
      source.end_pass();
      most_processed = std::max(most_processed, processed);
      most_before = std::max(most_before, before);
    }
  }
  s.cases_processed = most_processed;
  s.cases_before_weighting = most_before;
  status = kStatusFine;
  std::int32_t least = s.cases_processed;
  double least_before = s.cases_before_weighting;
  for (int i = 1; i <= n; ++i) store_variable(i, single[static_cast<std::size_t>(i - 1)], 1.0, status);
  for (int i = 1; i <= n; ++i) {
    b.pairs(i, i) = b.valid_n[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j < i; ++j) {
      const std::size_t p = strict_index(i, j);
      least = std::min(least, sums.n[p]);
      least_before = std::min(least_before, static_cast<double>(sums.cases[p]));
      store_pair(i, j, sums, p, 3, status);
    }
  }
  s.valid_cases = least;
  s.valid_before_weighting = least_before;
  return status == kStatusFine ? 0 : 1;
}

}  // namespace qta
