// Wall time of the distribution fit's continuous Kolmogorov-Smirnov test: a
// normal fit to 16000 values (the most a fit keeps), each one Romberg
// integration of the density from the fixed start. The values are normal
// scores of evenly spaced probabilities, so every run sees the same data.
//
// fit_ks_bench [runs]   (default 5): the time of each run and the fastest.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "modules/nonparametrics/fit_table.h"
#include "shell/stats/normal_quantile.h"

int main(int argc, char** argv) {
  using namespace qta;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  constexpr int kValues = 16000;
  std::vector<float> sample;
  int error = 0;
  for (int i = 1; i <= kValues; ++i)
    sample.push_back(static_cast<float>(50.0 + 10.0 * normal_quantile((i - 0.5) / kValues, error)));
  double best = 1e30;
  for (int r = 1; r <= runs; ++r) {
    DistributionFitSettings s;
    s.mean = 50.0f;
    s.variance = 100.0f;
    s.data_minimum = *std::min_element(sample.begin(), sample.end());
    s.lower = 10.0f;
    s.width = 2.0f;
    s.categories = 40;
    s.upper = 90.0f;
    s.ks_switch = 3;
    std::vector<float> values = sample;
    FitTables t;
    const auto start = std::chrono::steady_clock::now();
    const FitOutcome outcome = compute_fit_tables(s, 11, values, "BENCH", FitProgress{}, t);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (outcome != FitOutcome::done) {
      std::fprintf(stderr, "fit_ks_bench: the fit did not finish\n");
      return 1;
    }
    best = std::min(best, seconds);
    std::printf("run %d: %.3f s  (d = %.6f)\n", r, seconds, t.ks_d);
  }
  std::printf("normal fit with continuous K-S test, %d values: fastest %.3f s\n", kValues, best);
  return 0;
}
