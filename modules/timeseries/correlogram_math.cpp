// Correlogram computations.
#include "modules/timeseries/correlogram_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace qta {

namespace {

// Turns ranges of cases into correlogram rows and formats those rows for a character display. The
// two table builders take the moments of a series once, then call the single-lag routines until
// the lag limit, the table size or a lag with fewer than three products ends the table. Nothing is
// kept between calls. Callers must rule out series without variance first, since the correlations
// divide by the standard deviations.
constexpr double kBarScale = 60.49;
constexpr double kLongestBar = 58.0;
// Marks count whole columns and bars half columns, so nearly equal scales put the mark at two
// standard errors: an error of 0.1 gives 6 columns, and a coefficient of 0.2 gives 12 half
// columns, also 6.
constexpr double kMarkScale = 61.0;
constexpr double kWidestMark = 29.0;
constexpr double kShownAsOne = 0.9995;
constexpr int kOfferedLag = 15;

double at(std::span<const float> s, int place) { return s[static_cast<std::size_t>(place - 1)]; }

struct Moments {
  double mean = 0.0;
  double sd = 0.0;
  bool zero = false;
};

Moments moments_of(const SeriesRange& z) {
  Moments m;
  series_moments(z.values, z.first, z.last, m.mean, m.sd, m.zero);
  return m;
}

// Pairs at lag L of two series under the X(t), Y(t - L) pairing.
int pairs_at(const SeriesRange& x, const SeriesRange& y, int lag) {
  // Cases 1 to 10 in both series at lag 2 pair X 3 to 10 with Y 1 to 8, eight pairs.
  return std::min(x.last, y.last + lag) - std::max(x.first, y.first + lag) + 1;
}

// ".123" for 0 <= v < 1.
std::string four_character_fraction(double v) {
  char text[16];
  std::snprintf(text, sizeof text, "%5.3f", v);
  std::string s(text);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.size() > 4) s = s.substr(s.size() - 4);
  return s;
}

}  // namespace

void series_moments(std::span<const float> series, int first, int last, double& mean, double& sd, bool& zero) {
  double sum = 0.0;
  double squares = 0.0;
  for (int t = first; t <= last; ++t) {
    sum += at(series, t);
    squares += at(series, t) * at(series, t);
  }
  const int n = last - first + 1;
  mean = n > 0 ? sum / n : 0.0;
  const double variance = n > 0 ? squares / n - mean * mean : 0.0;
  // The negated test also catches a NaN or a variance rounded to just below 0, which must not
  // reach the square root. An empty range counts as zero too.
  zero = !(variance > 0.0);
  sd = zero ? 0.0 : std::sqrt(variance);
}

int autocorrelation(std::span<const float> series, int first, int last, int lag, double& r, double mean, double sd) {
  // The bounds serve either sign of lag. At lag 3, cases 1 to 10 give seven products, yet the sum
  // is divided by all 10, which shrinks distant lags.
  const int from = std::max(first, first - lag);
  const int to = std::min(last, last - lag);
  if (to - from + 1 < 3) return 1;
  double sum = 0.0;
  for (int i = from; i <= to; ++i) sum += (at(series, i + lag) - mean) * (at(series, i) - mean);
  const int n = last - first + 1;
  r = sum / n / (sd * sd);
  return 0;
}

int cross_correlation(std::span<const float> x, int x_first, int x_last, std::span<const float> y, int y_first,
                      int y_last, int lag, double& r, int& products, double x_mean, double x_sd, double y_mean,
                      double y_sd) {
  const int from = std::max(x_first, y_first + lag);
  const int to = std::min(x_last, y_last + lag);
  products = to - from + 1;
  if (products < 3) return 1;
  double sum = 0.0;
  for (int i = from; i <= to; ++i) sum += (at(x, i) - x_mean) * (at(y, i - lag) - y_mean);
  // Adding back the size of the lag restores the full length when both ranges are equal: eight
  // products at lag 2 are divided by 10.
  r = sum / ((products + std::abs(lag)) * x_sd * y_sd);
  return 0;
}

void partial_autocorrelations(std::span<double> r, int count) {
  if (count < 1) return;
  std::vector<double> rho(r.begin(), r.begin() + count);  // r_1 .. r_K
  std::vector<double> phi(static_cast<std::size_t>(count + 1), 0.0);
  std::vector<double> previous(static_cast<std::size_t>(count + 1), 0.0);
  auto rk = [&](int k) { return rho[static_cast<std::size_t>(k - 1)]; };
  phi[1] = rk(1);
  r[0] = phi[1];
  for (int k = 2; k <= count; ++k) {
    // The Durbin-Levinson update reads the old coefficients at both j and k - j, so it needs a
    // copy. With r_1 = 0.5 and r_2 = 0.25 the numerator is 0.25 - 0.5 * 0.5 = 0, and so is the
    // second partial.
    previous = phi;
    double numerator = rk(k);
    double denominator = 1.0;
    for (int j = 1; j <= k - 1; ++j) {
      numerator -= previous[static_cast<std::size_t>(j)] * rk(k - j);
      denominator -= previous[static_cast<std::size_t>(j)] * rk(j);
    }
    const double kk = numerator / denominator;
    for (int j = 1; j <= k - 1; ++j)
      phi[static_cast<std::size_t>(j)] = previous[static_cast<std::size_t>(j)] - kk * previous[static_cast<std::size_t>(k - j)];
    phi[static_cast<std::size_t>(k)] = kk;
    r[static_cast<std::size_t>(k - 1)] = kk;
  }
}

CorrelogramTable autocorrelation_table(const SeriesRange& z, int max_lag, bool partial) {
  CorrelogramTable table;
  const Moments m = moments_of(z);
  const int n = z.last - z.first + 1;
  double bartlett = 1.0;
  for (int k = 1; k <= max_lag && k <= kMostCorrelogramRows; ++k) {
    double r = 0.0;
    if (autocorrelation(z.values, z.first, z.last, k, r, m.mean, m.sd) == 1) break;
    const auto row = static_cast<std::size_t>(table.count);
    table.lags[row] = static_cast<std::int16_t>(k);
    table.coefficients[row] = r;
    table.errors[row] = partial ? std::sqrt(1.0 / n) : std::sqrt(bartlett / n);
    // Added after the error is stored, so an error rests on earlier lags only: with n = 100 and
    // r_1 = 0.5 the errors are 0.1 and then about 0.122.
    bartlett += 2.0 * r * r;
    ++table.count;
  }
  if (partial) partial_autocorrelations(table.coefficients, table.count);
  return table;
}

bool cross_correlation_table(const SeriesRange& x, const SeriesRange& y, int max_lag, bool partial,
                             CorrelogramTable& table) {
  table = CorrelogramTable{};
  const Moments mx = moments_of(x);
  const Moments my = moments_of(y);
  double r1 = 0.0;
  if (partial && autocorrelation(x.values, x.first, x.last, 1, r1, mx.mean, mx.sd) == 1) return false;
  const int step = max_lag < 0 ? -1 : 1;
  auto r_at = [&](int lag, double& r, int& p) {
    return cross_correlation(x.values, x.first, x.last, y.values, y.first, y.last, lag, r, p, mx.mean, mx.sd,
                             my.mean, my.sd);
  };
  for (int lag = 0; table.count < kMostCorrelogramRows; lag += step) {
    double a = 0.0;
    int p = 0;
    if (r_at(lag, a, p) == 1) break;
    double coefficient = a;
    if (partial) {
      // X(t-1) with Y(t-L): the cross-correlation at L - 1.
      double b = 0.0;
      int pb = 0;
      if (r_at(lag - 1, b, pb) == 1) break;
      // A correlation of size 1 would make the root 0, so the row gets 0 instead of a division.
      coefficient = (std::fabs(b) >= 1.0 || std::fabs(r1) >= 1.0)
                        ? 0.0
                        : (a - r1 * b) / std::sqrt((1.0 - r1 * r1) * (1.0 - b * b));
    }
    const auto row = static_cast<std::size_t>(table.count);
    table.lags[row] = static_cast<std::int16_t>(lag);
    table.coefficients[row] = coefficient;
    table.errors[row] = std::sqrt(1.0 / p);
    ++table.count;
    if (lag == max_lag) break;
  }
  return true;
}

int offered_max_lag(int choice, const SeriesRange& x, const SeriesRange& y) {
  int m = x.last - x.first;
  if (choice >= 3) m = std::min(m, y.last - y.first);
  if (choice == 4) m -= 1;
  // Ten cases give m = 9 and an offer of 7, which leaves exactly three products.
  return std::min(kOfferedLag, m - 2);
}

bool lag_allowed(int choice, int lag, const SeriesRange& x, const SeriesRange& y) {
  if (choice <= 2) {
    if (lag < 1 || lag > kMostCorrelogramRows) return false;
    return (x.last - x.first + 1) - lag >= 3;
  }
  // Lag 0 takes a row of its own, so lags reach one less than the row limit in either direction.
  if (lag < -(kMostCorrelogramRows - 1) || lag > kMostCorrelogramRows - 1) return false;
  // The partial form also reads lag - 1, which can have one pair fewer.
  return pairs_at(x, y, lag) - (choice == 4 ? 1 : 0) >= 3;
}

std::string coefficient_text(double r) {
  // From 0.9995 on, three decimals would round to 1.000, and the fraction helper would cut that to
  // .000.
  if (r >= kShownAsOne) return "1.000";
  if (r <= -kShownAsOne) return " -1.0";
  if (r < 0.0) return "-" + four_character_fraction(-r);
  return " " + four_character_fraction(r);
}

std::string error_text(double se) { return se >= kShownAsOne ? "1.00" : four_character_fraction(se); }

std::string lag_text(const CorrelogramTable& table, int row) {
  // Row 0 is lag 0 and carries no sign, so the direction is read from row 1.
  const bool minus = table.count > 1 && table.lags[1] < 0;
  char text[8];
  std::snprintf(text, sizeof text, "%c%2d", minus ? '-' : ' ', std::abs(table.lags[static_cast<std::size_t>(row)]));
  return text;
}

int bar_half_cells(double r) {
  // A coefficient of 0.5 gives 30 half columns; from about 0.96 on the bar stays at 58.
  const int b = static_cast<int>(std::trunc(std::min(std::fabs(r) * kBarScale, kLongestBar)));
  return r < 0.0 ? -b : b;
}

int mark_distance(double se) { return static_cast<int>(std::trunc(std::min(se * kMarkScale, kWidestMark))); }

}  // namespace qta
