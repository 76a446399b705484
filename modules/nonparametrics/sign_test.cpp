// Sign test.
#include "modules/nonparametrics/sign_test.h"

#include <cmath>

#include "modules/nonparametrics/nonpar_values.h"

namespace qta {
namespace {

// Accumulates paired observations one at a time and turns the counts into a table row. Each repeat
// updates the means and sums of squares of both variables, ties included, while only unequal pairs
// enter n and c.
void running(float v, float& mean, float& sum_squares, float& count) {
  count += 1.0f;
  const float old_mean = mean;
  mean += (v - old_mean) / count;
  sum_squares += (v - old_mean) * (v - mean);
}

}  // namespace

void add_sign_test_pair(SignTestCounts& s, double x, double y, std::int32_t repeats) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  for (std::int32_t pass = 0; pass < repeats; ++pass) {
    running(fx, s.mean_x, s.sum_squares_x, s.count_x);
    running(fy, s.mean_y, s.sum_squares_y, s.count_y);
    if (x != y) {
      ++s.n;
      if (y < x) ++s.c;
      if (pass == 0) s.unweighted += 1.0;
    }
  }
}

SignTestRow finish_sign_test(const SignTestCounts& s) {
  SignTestRow r;
  r.n = static_cast<float>(s.n);
  // A single non-tied pair still reports its n; only the other three columns get the mark.
  if (s.n < 2) {
    r.percent = r.z = r.p = not_computed4();
    return r;
  }
  const float n = static_cast<float>(s.n);
  const float share = static_cast<float>(s.c) / n;
  r.percent = 100.0f * share;
  // With n = 10 and c = 8: (0.3 - 0.05) / 0.1581 = 1.58.
  r.z = (std::fabs(share - 0.5f) - 1.0f / (2.0f * n)) / std::sqrt(0.25f / n);
  r.p = erfc(std::fabs(r.z) / 1.4142136f);
  return r;
}

SignTestRow sign_test_row_not_computed() {
  const float m = not_computed4();
  return SignTestRow{m, m, m, m};
}

}  // namespace qta
