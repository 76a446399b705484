// Auto-, partial auto- and cross-correlations of the loaded series, and
// the text and bar forms of one correlogram row.
//
// Series are spans with element 0 at place 1; moments use the divisor n.
// r_k = sum (x_{i+k} - m)(x_i - m) / n / s^2 (Box and Jenkins' estimator);
// the cross-correlation pairs X(t) with Y(t - L), r(L) = sum / ((p + |L|)
// sX sY) over the p products, which for two series of one range is the
// usual sample cross-correlation at lag L. Partial autocorrelations follow
// the Durbin-Levinson recursion. All in 8-byte reals.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qta {

constexpr int kMostCorrelogramRows = 50;

struct CorrelogramTable {
  int count = 0;
  std::array<std::int16_t, kMostCorrelogramRows> lags{};
  std::array<double, kMostCorrelogramRows> coefficients{};
  std::array<double, kMostCorrelogramRows> errors{};
};

void series_moments(std::span<const float> series, int first, int last, double& mean, double& sd, bool& zero);
// 1 when fewer than 3 products exist.
int autocorrelation(std::span<const float> series, int first, int last, int lag, double& r, double mean, double sd);
// Products over max(x_first, y_first + L) .. min(x_last, y_last + L); p out.
int cross_correlation(std::span<const float> x, int x_first, int x_last, std::span<const float> y, int y_first,
                      int y_last, int lag, double& r, int& products, double x_mean, double x_sd, double y_mean,
                      double y_sd);
// r_1 .. r_K in place become the partial autocorrelations phi_kk.
void partial_autocorrelations(std::span<double> r, int count);

struct SeriesRange {
  std::span<const float> values;
  int first = 0;
  int last = 0;
};

// Choice 1 (Bartlett errors) or 2 (errors sqrt(1/n)) up to lag K.
CorrelogramTable autocorrelation_table(const SeriesRange& z, int max_lag, bool partial);
// Choice 3 or 4 for lags 0 .. K (K < 0: 0, -1, .., K). Returns false when
// the lag-1 autocorrelation of X, needed by choice 4, does not exist.
bool cross_correlation_table(const SeriesRange& x, const SeriesRange& y, int max_lag, bool partial,
                             CorrelogramTable& table);

// The offered maximum lag and the test of an entered one.
int offered_max_lag(int choice, const SeriesRange& x, const SeriesRange& y);
bool lag_allowed(int choice, int lag, const SeriesRange& x, const SeriesRange& y);

// Text forms: the coefficient in 5 characters ("1.000", " -1.0", "-.250",
// " .123"), the error in 4 (".123"), the lag in 3 (sign column and 2 digits).
std::string coefficient_text(double r);
std::string error_text(double se);
std::string lag_text(const CorrelogramTable& table, int row);
// Bar length in half cells (signed) and the mark distance in cells.
int bar_half_cells(double r);
int mark_distance(double se);

}  // namespace qta
