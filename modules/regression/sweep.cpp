// The sweep operator and the stepwise statistics.
#include "modules/regression/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shell/stats/packed_sweep.h"

namespace qta {

namespace {

// Single-precision limits, compared after widening.
const double kPivotLimit = static_cast<double>(1.0e-20f);
const double kToleranceLimit = static_cast<double>(1.0e-11f);
// Stays in place when no other row is in the equation; the final minimum then yields k's own
// diagonal.
constexpr double kStartTolerance = 9999.0;

}  // namespace

std::int32_t packed_index(int i, int j) {
  const int r = std::max(i, j), c = std::min(i, j);
  return r * (r - 1) / 2 + c - 1;
}

double& SweepMatrix::at(int i, int j) { return a[static_cast<std::size_t>(packed_index(i, j))]; }
double SweepMatrix::at(int i, int j) const { return a[static_cast<std::size_t>(packed_index(i, j))]; }
int SweepMatrix::position(int row) const { return std::abs(status[static_cast<std::size_t>(row)]); }
bool SweepMatrix::in_equation(int row) const { return status[static_cast<std::size_t>(row)] < 0; }

// The sign flip toggles membership and keeps the position, so k must be outside the equation here
// and inside it for sweep_out.
void sweep_in(SweepMatrix& w, int k) {
  sweep_packed_pivot(w.a, w.n, k, 0.0);
  w.status[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(-w.status[static_cast<std::size_t>(k)]);
}

void sweep_out(SweepMatrix& w, int k) {
  reverse_sweep_packed_pivot(w.a, w.n, k);
  w.status[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(-w.status[static_cast<std::size_t>(k)]);
}

double tolerance_if_entered(const SweepMatrix& w, int k) {
  if (k == 0) return 1.0;
  const double akk = w.at(k, k);
  double result = kStartTolerance;
  for (int i = 1; i <= w.m; ++i) {
    if (!w.in_equation(i) || i == k) continue;
    if (std::fabs(akk) < kPivotLimit) return 0.0;
    const double aik = w.at(i, k);
    // This is row i's diagonal as it would stand after sweeping k. Since the swept block is a
    // negative inverse, -1 / t is the row's tolerance. With r = 0.6 between i and k, a(i,i) = -1
    // and a(k,k) = 0.64 give t = -1.5625 and a tolerance of 0.64.
    const double t = w.at(i, i) - aik * aik / akk;
    if (std::fabs(t) < kToleranceLimit) return 0.0;
    result = std::min(result, -1.0 / t);
  }
  return std::min(akk, result);
}

double f_to_enter(const SweepMatrix& w, int k, int q, std::int32_t cases) {
  if (k == 0) return kNoEntryF;
  const int y = w.y();
  const double p = w.at(k, k) * w.at(y, y);
  // Written as a negated comparison so that a NaN is turned away too, as in the test of r * r
  // below.
  if (!(p > 0.0)) return kNoEntryF;
  const double r = w.at(k, y) / std::sqrt(p);
  if (!(r * r < 1.0)) return kNoEntryF;
  // Entering k costs one degree of freedom and the intercept another. With N = 20, q = 2 and r =
  // 0.5, df is 16 and F is 16 * 0.25 / 0.75 = 5.33.
  const std::int32_t df = w.intercept == 1 ? cases - q - 2 : cases - q - 1;
  return df * r * r / (1.0 - r * r);
}

double f_to_remove(const SweepMatrix& w, int k, int q, std::int32_t cases) {
  if (k == 0) return kNoRemovalF;
  const int y = w.y();
  const double aky = w.at(k, y);
  const double g = aky * aky / w.at(k, k);
  const std::int32_t df = w.intercept == 1 ? cases - q - 1 : cases - q;
  // The diagonal of a swept row is negative, so g is negative and the minus sign makes F positive.
  return -(df * g / w.at(y, y));
}

double residual_if_entered(const SweepMatrix& w, int k) {
  if (k == 0) return 1.0;
  const int y = w.y();
  const double aky = w.at(k, y);
  return w.at(y, y) - aky * aky / w.at(k, k);
}

int pick_variable_to_enter(const SweepMatrix& w) {
  const int y = w.y();
  double best = 0.0;
  int chosen = 0;
  for (int i = 1; i <= w.m; ++i) {
    if (w.status[static_cast<std::size_t>(i)] < 0) continue;
    const double aii = w.at(i, i);
    // A diagonal that is not positive ends the search before the square root. The caller still has
    // to test the row: tolerance_if_entered gives nothing above zero for it.
    if (!(aii > 0.0)) return i;
    const double c = std::fabs(w.at(i, y) / std::sqrt(aii * w.at(y, y)));
    if (c > best) {
      best = c;
      chosen = i;
    }
  }
  return chosen;
}

int pick_variable_to_remove(const SweepMatrix& w) {
  const int y = w.y();
  double best = kNoRemovalF;
  int chosen = 0;
  for (int i = 1; i <= w.m; ++i) {
    if (w.status[static_cast<std::size_t>(i)] > 0) continue;
    const double aiy = w.at(i, y);
    // The F to remove without its factor df / a(y,y), which is the same for all rows, so the
    // smallest value marks the smallest F.
    const double v = -(aiy * aiy / w.at(i, i));
    if (v < best) {
      best = v;
      chosen = i;
    }
  }
  return chosen;
}

// The caller keeps position between calls as a cursor. It is advanced before use, so a start at 0
// begins with entry or row 1.
int next_equation_variable(const SweepMatrix& w, int& position, int last_step, int sign, int method,
                           std::span<const std::int16_t> step_entries) {
  const bool by_steps = (method == 2 && sign == 1) || (method == 3 && sign == -1);
  if (by_steps) {
    const int last = std::min<int>(last_step - 1, static_cast<int>(step_entries.size()) - 1);
    while (++position <= last) {
      const int v = step_entries[static_cast<std::size_t>(position)] * sign;
      if (v <= 0) continue;
      bool reversed = false;
      // A later entry of opposite sign cancels this one. For a forward run with entries 0, 3, 5,
      // -3 and last_step 4, variable 3 is skipped and 5 is returned; a variable that enters again
      // is found at its later entry.
      for (int j = position + 1; j <= last && !reversed; ++j)
        reversed = step_entries[static_cast<std::size_t>(j)] * sign == -v;
      if (!reversed) return v;
    }
    return 0;
  }
  while (++position <= w.n)
    if (w.status[static_cast<std::size_t>(position)] * sign < 0) return position;
  return 0;
}

double total_sum_of_squares(const SweepMatrix& w, int v) {
  const double n = static_cast<double>(w.cases);
  const double sd = w.sds[static_cast<std::size_t>(v - 1)];
  const double mean = w.means[static_cast<std::size_t>(v - 1)];
  // Through the origin the mean counts as well: N = 5, mean 2 and sd 1 give 25 instead of 5.
  return w.intercept == 1 ? n * sd * sd : n * mean * mean + n * sd * sd;
}

namespace {

void scale_block(SweepMatrix& w, bool inverse) {
  for (int i = 1; i <= w.n; ++i) {
    if (w.status[static_cast<std::size_t>(i)] > 0) continue;
    const double ssi = total_sum_of_squares(w, w.position(i));
    // Stopping at j = i touches each packed element once; a full square would scale the
    // off-diagonal ones twice.
    for (int j = 1; j <= i; ++j) {
      if (w.status[static_cast<std::size_t>(j)] > 0) continue;
      const double f = std::sqrt(ssi * total_sum_of_squares(w, w.position(j)));
      double& x = w.at(i, j);
      // The minus sign undoes that of the swept block. With both sums of squares 5, -1.5625
      // becomes 0.3125, and the inverse step returns -1.5625.
      x = inverse ? -(x * f) : -x / f;
    }
  }
}

}  // namespace

// While the block is scaled its diagonal is positive, so the sweeps and F statistics must wait
// until unscale_weight_covariances has run. Membership must not change in between, because it
// selects the elements to restore.
void scale_to_weight_covariances(SweepMatrix& w, bool& flag) {
  flag = false;
  scale_block(w, false);
}

void unscale_weight_covariances(SweepMatrix& w) { scale_block(w, true); }

}  // namespace qta
