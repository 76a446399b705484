// 2 x 2 table statistics.
#include "modules/nonparametrics/two_by_two_table.h"

#include <cmath>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/stats/chi_square.h"

namespace qta {
namespace {

// Computes every statistic of one 2 x 2 table from its four cells, keeping nothing between calls.
// compute_2x2_table forms the margins first and stops there when one is below 1; otherwise it goes
// on to the chi-square family, Fisher's sum and McNemar's test on each diagonal pair. Fisher's
// terms are built from logarithms of factorials, so that large factorials cancel before the
// exponential is taken.
double log_factorial(std::int32_t n) { return n <= 1 ? 0.0 : std::lgamma(static_cast<double>(n) + 1.0); }

// McNemar's (|x - y| - 1)^2 / (x + y) with its p, or the mark when x + y is 0.
void mcnemar(float x, float y, float& value, float& p) {
  if (x + y > 0.0f) {
    const float diff = std::fabs(x - y) - 1.0f;
    value = diff * diff / (x + y);
    compute_chi_square_p(value, 1, p);
  } else {
    value = not_computed4();
    p = not_computed4();
  }
}

}  // namespace

double factorial_real(std::int32_t n) {
  double f = 1.0;
  for (std::int32_t i = 2; i <= n; ++i) f *= static_cast<double>(i);
  return f;
}

void fisher_exact_2x2(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, float& probability) {
  std::int32_t cell[2][2] = {{a, b}, {c, d}};
  int si = 0, sj = 0;
  // Strict comparison: the first of equal smallest cells wins.
  const std::int32_t order[4] = {a, b, c, d};
  std::int32_t smallest = a;
  for (int k = 1; k < 4; ++k)
    if (order[k] < smallest) {
      smallest = order[k];
      si = k / 2;
      sj = k % 2;
    }
  const std::int32_t n = a + b + c + d;
  if (n > kFisherTotalLimit) {
    probability = kEmptyMark;
    return;
  }
  const double margins = log_factorial(a + b) + log_factorial(c + d) + log_factorial(a + c) + log_factorial(b + d) -
                         log_factorial(n);
  const int oi = 1 - si, oj = 1 - sj;
  double sum = 0.0;
  // Each step moves one case from the smallest cell and its diagonal opposite into the other two,
  // so the row and column sums, and with them the margins term, stay valid. Stopping at smallest
  // keeps every summed cell at 0 or above. Cells 1, 3, 3, 1 give 16/70 + 1/70 = 0.243.
  for (std::int32_t step = 0; step <= smallest; ++step) {
    sum += std::exp(margins - log_factorial(cell[0][0]) - log_factorial(cell[0][1]) - log_factorial(cell[1][0]) -
                    log_factorial(cell[1][1]));
    --cell[si][sj];
    ++cell[oi][sj];
    --cell[oi][oj];
    ++cell[si][oj];
  }
  probability = static_cast<float>(sum);
}

TwoByTwoResults compute_2x2_table(float a, float b, float c, float d) {
  TwoByTwoResults r;
  r.n = a + b + c + d;
  r.row1 = a + b;
  r.row2 = c + d;
  r.column1 = a + c;
  r.column2 = b + d;
  if (r.row1 < 1.0f || r.row2 < 1.0f || r.column1 < 1.0f || r.column2 < 1.0f) {
    r.zero_margin = true;
    return r;
  }
  // Cells 10, 20, 20, 10 give cross -300, chi-square 60 x 90000 / 810000 = 6.67, V-square 6.56 and
  // Phi-square 0.111.
  const float cross = a * d - b * c;
  r.chi_square = r.n * (cross * cross) / (r.row1 * r.row2 * r.column1 * r.column2);
  compute_chi_square_p(r.chi_square, 1, r.chi_square_p);
  r.v_square = (r.n - 1.0f) / r.n * r.chi_square;
  compute_chi_square_p(r.v_square, 1, r.v_square_p);
  r.phi_square = r.chi_square / r.n;
  // Tested on the reals before the casts, so that cells of 0 or more cannot overflow the integer
  // total in fisher_exact_2x2.
  const bool cells_fit = a <= kFisherCellLimit && b <= kFisherCellLimit && c <= kFisherCellLimit &&
                         d <= kFisherCellLimit;
  if (cells_fit) {
    fisher_exact_2x2(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), static_cast<std::int32_t>(c),
                     static_cast<std::int32_t>(d), r.fisher);
  } else {
    r.fisher = kEmptyMark;
  }
  r.fisher_too_large = r.fisher == kEmptyMark;
  mcnemar(a, d, r.mcnemar_ad, r.mcnemar_ad_p);
  mcnemar(b, c, r.mcnemar_bc, r.mcnemar_bc_p);
  return r;
}

}  // namespace qta
