// The seasonal ARIMA computations: the sum of squares, the minimiser, the
// covariances and the forecasts, against hand-worked values and a reference
// package's fits of the airline model (values in the comments' sources).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/timeseries/arima_estimates.h"
#include "modules/timeseries/arima_forecast_table.h"
#include "modules/timeseries/arima_forecasts.h"
#include "modules/timeseries/arima_model.h"
#include "modules/timeseries/arima_results_screen.h"
#include "modules/timeseries/arima_minimiser.h"
#include "modules/timeseries/arima_sum_of_squares.h"
#include "modules/timeseries/forecast_graph.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/series_routines.h"

namespace qta {
namespace {

// Reverses a time-ordered series into the home orientation with room for b backcasts.
std::vector<double> home(const std::vector<double>& w, int b) {
  // Newest value first: 1, 2, 3 with b = 2 becomes 3, 2, 1, 0, 0. The backcasts belong before the
  // oldest value, so their room lies at the end.
  std::vector<double> out(w.rbegin(), w.rend());
  out.resize(w.size() + static_cast<std::size_t>(b), 0.0);
  return out;
}

std::vector<double> passengers() {
  std::ifstream in(std::string(QTA_SOURCE_DIR) + "/examples/data/airpassengers.csv");
  std::string line;
  // The first line holds the column headings and is dropped; after it, the text behind the last
  // comma of each line is the value. std::stod throws on text that is not a number, which ends the
  // test with an error.
  std::getline(in, line);
  std::vector<double> v;
  while (std::getline(in, line)) v.push_back(std::stod(line.substr(line.rfind(',') + 1)));
  return v;
}

// ln, then (1 - B)(1 - B^12) in 4-byte reals, as the model screen prepares it.
std::vector<double> airline_w() {
  std::vector<float> z;
  for (double p : passengers()) z.push_back(std::log(static_cast<float>(p)));
  // Both differencing calls share first and last, so the losses add up: first goes from 1 to 2 and
  // then to 14, while last stays at the end of the series.
  std::int16_t first = 1, last = static_cast<std::int16_t>(z.size());
  difference_at_lag(first, last, z, 1);
  difference_at_lag(first, last, z, 12);
  // Differencing works in place and leaves the places below first as they were, so the slice has
  // to start at first. Of 144 months 131 values remain.
  return std::vector<double>(z.begin() + first - 1, z.begin() + last);
}

const std::vector<double> kLh{2.4, 2.4, 2.4, 2.2, 2.1, 1.5, 2.3, 2.3, 2.5, 2.0, 1.9, 1.7, 2.2, 1.8, 3.2, 3.2,
                              2.7, 2.2, 2.2, 1.9, 1.9, 1.8, 2.7, 3.0, 2.3, 2.0, 2.0, 2.9, 2.9, 2.7, 2.7, 2.3,
                              2.6, 2.4, 1.8, 1.7, 1.5, 1.4, 2.1, 3.3, 3.5, 3.5, 3.1, 2.6, 2.1, 3.4, 3.0, 2.9};

// The models fitted to this series have no constant term, so the mean is taken out first. The 48
// values add up to 115.2, which makes the mean 2.4.
std::vector<double> demeaned_lh() {
  double mean = 0;
  for (double v : kLh) mean += v;
  mean /= static_cast<double>(kLh.size());
  std::vector<double> w;
  for (double v : kLh) w.push_back(v - mean);
  return w;
}

struct UssCall {
  int status = 0;
  double s = 0;
  int passes = 0;
};

// The time-ordered series is turned round into a local copy with room for the backcasts, and the
// work area is new for each call. Repeated calls therefore cannot influence each other, and the
// tests may reuse one series for several models.
UssCall uss(const std::vector<double>& w_time, const ArimaOrders& o, std::vector<double> x, int b, int limit) {
  std::vector<double> w = home(w_time, b);
  UssWork work;
  UssCall c;
  c.status = compute_uss(w, static_cast<int>(w_time.size()), x, o, b, limit, work, c.s);
  c.passes = work.passes;
  return c;
}

TEST(ArimaSumOfSquares, Ar1WithoutBackcastsIsTheForwardResidualSum) {
  const std::vector<double> w{1.0, -2.0, 0.5, 3.0, -1.0};
  // The first residual is the first value itself, because the value before the start counts as 0.
  // The five squares are 1, 6.25, 2.25, 7.5625 and 6.25, together 23.3125.
  double expected = w[0] * w[0];
  for (std::size_t t = 1; t < w.size(); ++t) expected += (w[t] - 0.5 * w[t - 1]) * (w[t] - 0.5 * w[t - 1]);
  const UssCall c = uss(w, {.p = 1}, {0.5}, 0, 0);
  EXPECT_EQ(c.status, 0);
  EXPECT_NEAR(c.s, expected, 1e-12);
  // lh less its mean: 9.5825 by the same formula in a reference package.
  EXPECT_NEAR(uss(demeaned_lh(), {.p = 1}, {0.5}, 0, 0).s, 9.5825, 1e-4);
}

TEST(ArimaSumOfSquares, StatusesAndFactorTests) {
  std::vector<double> w(30);
  for (int t = 0; t < 30; ++t) w[static_cast<std::size_t>(t)] = std::sin(0.7 * t) + 0.1 * t;
  struct Case {
    const char* what;
    ArimaOrders o;
    std::vector<double> x;
    int b, limit, status;
  };
  // Each row ends in backcasts, pass limit and expected status. The first row has lag 1 + 1 * 29 =
  // 30 against 30 values, so the lag is not below n. Among the factor tests, 2 stands for a
  // failing autoregressive side and 3 for a failing moving-average side: 0.5 + 0.3 stays below 1
  // and passes, 0.5 + 0.6 exceeds it and fails.
  const std::vector<Case> cases{
      {"lag 30 not below n", {.p = 1, .ps = 1, .season = 29}, {0.1, 0.1}, 0, 0, 5},
      {"negative season", {.q = 1, .season = -1}, {0.1}, 0, 0, 6},
      {"negative backcasts", {.q = 1}, {0.1}, -1, 0, 6},
      {"backcasts below the lag", {.qs = 1, .season = 12}, {0.1}, 5, 1, 7},
      {"too few parameters", {.p = 2}, {0.1}, 0, 0, 4},
      {"phi 1.1", {.p = 1}, {1.1}, 0, 0, 2},
      {"phi 0.9", {.p = 1}, {0.9}, 0, 0, 0},
      {"theta -1.2", {.q = 1}, {-1.2}, 0, 0, 3},
      {"AR(2) 0.5 0.3", {.p = 2}, {0.5, 0.3}, 0, 0, 0},
      {"AR(2) 0.5 0.6", {.p = 2}, {0.5, 0.6}, 0, 0, 2},
      {"seasonal Theta 1.05", {.qs = 1, .season = 4}, {1.05}, 0, 0, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(uss(w, c.o, c.x, c.b, c.limit).status, c.status) << c.what;
  // The 1 x 1 Schur-Cohn matrix of phi is 1 - phi^2: -0.21 fails, 0.19 passes.
  EXPECT_EQ(test_arma_factor(std::vector<double>{1.1}, 1, 0), 1);
  EXPECT_EQ(test_arma_factor(std::vector<double>{0.9, 0.3}, 1, 1), 0);
}

TEST(ArimaSumOfSquares, BackforecastPassesAlternateAndStopAtTheLimit) {
  const std::vector<double> w = demeaned_lh();
  // The bound 2 * limit + 1 gives 3, 5 and 21 passes for these limits. A run may settle earlier,
  // so the loop checks the upper bound and the odd count, and the exact counts are tested
  // separately below.
  for (int limit : {1, 2, 10}) {
    const UssCall c = uss(w, {.q = 1}, {0.9}, 10, limit);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.passes % 2, 1) << limit;  // always ends in the home orientation
    EXPECT_LE(c.passes, 2 * limit + 1) << limit;
  }
  EXPECT_EQ(uss(w, {.q = 1}, {0.9}, 10, 1).passes, 3);
  // Close to non-invertible the backforecasts settle slowly: the cap of 21 passes.
  EXPECT_EQ(uss(w, {.q = 1}, {0.999}, 10, 10).passes, 21);
}

TEST(ArimaSumOfSquares, AirlineModelAgainstReferenceFits) {
  const std::vector<double> w = airline_w();
  // 144 months less the 1 + 12 lost to differencing. A failure here points to the data file or the
  // differencing, not to the sum of squares, so the test stops at once.
  ASSERT_EQ(w.size(), 131u);
  // The parameters are written as (1 - theta B)(1 - Theta B^12), so they carry the opposite sign
  // to the reference's ma1 and sma1. The product reaches back 13 lags, which is the number of
  // backcasts used in the second check.
  const ArimaOrders o{.q = 1, .qs = 1, .season = 12};
  // Without backcasts: the conditional sum of squares (reference ma1 -0.377162, sma1 -0.572379).
  EXPECT_NEAR(uss(w, o, {0.377162, 0.572379}, 0, 0).s, 0.1819262, 2e-6);
  // 13 backcasts: the literal transcription of the recurrences gives 0.1758444.
  EXPECT_NEAR(uss(w, o, {0.39585, 0.61349}, 13, 10).s, 0.1758444, 2e-6);
}

MinimiserSettings settings_for(int n, double accuracy) {
  MinimiserSettings s;
  // The same accuracy is set for each parameter, and the vector must have as many entries as there
  // are parameters.
  s.accuracy.assign(static_cast<std::size_t>(n), accuracy);
  return s;
}

struct Fit {
  MinimiserResult result;
  std::vector<double> x;
  double f = 0;
  std::vector<double> h;
};

// Wraps a plain function as the minimiser's objective and collects the outcome. The returned
// status must be 0 in each of these tests; why the search ended is a separate matter, found in
// result.exit_code. The starting point is taken by value and overwritten with the final one.
Fit minimise(const std::function<double(std::span<const double>)>& f, std::vector<double> x,
             const MinimiserSettings& s) {
  Fit fit;
  const int n = static_cast<int>(x.size());
  std::vector<double> g(static_cast<std::size_t>(n));
  // Room for one triangle of a symmetric n by n matrix, diagonal included: 3 entries for two
  // parameters.
  fit.h.assign(static_cast<std::size_t>(n * (n + 1) / 2), 0.0);
  MinimiserHooks hooks;
  hooks.objective = [&](std::span<const double> p, double& v) {
    v = f(p);
    return true;
  };
  EXPECT_EQ(minimise_quasi_newton(hooks, x, fit.f, g, fit.h, s, fit.result), 0);
  fit.x = x;
  return fit;
}

TEST(ArimaMinimiser, InjectedObjectives) {
  auto quadratic = [](std::span<const double> x) {
    // The minimum is 1 at (1, -2). The cross term couples the parameters, so the search cannot
    // treat them one at a time. The second derivatives 2, 6 and 1 give a determinant of 11, so
    // there is a single minimum.
    return 1.0 + (x[0] - 1.0) * (x[0] - 1.0) + 3.0 * (x[1] + 2.0) * (x[1] + 2.0) + (x[0] - 1.0) * (x[1] + 2.0);
  };
  {
    const Fit fit = minimise(quadratic, {0.0, 0.0}, settings_for(2, 1.0));
    EXPECT_EQ(fit.result.exit_code, 1);
    EXPECT_EQ(fit.result.switches_to_central, 1);
    EXPECT_NEAR(fit.x[0], 1.0, 1e-2);
    EXPECT_NEAR(fit.x[1], -2.0, 1e-2);
  }
  {
    // The start value and a forward-difference gradient for two parameters take three evaluations.
    // The limit of 2 is thus exceeded before the search can make a step, and the run still reports
    // the three it used.
    MinimiserSettings s = settings_for(2, 1.0);
    s.max_evaluations = 2;  // below n + 1
    const Fit fit = minimise(quadratic, {0.0, 0.0}, s);
    EXPECT_EQ(fit.result.exit_code, 3);
    EXPECT_EQ(fit.result.evaluations, 3);  // the first value and the gradient
  }
  {
    // At the minimum of a function of size 1 the forward differences vanish.
    const Fit fit = minimise(quadratic, {1.0, -2.0}, settings_for(2, 0.005));
    // A step h from the minimum changes the function by h^2 in the first parameter. Added to 1, a
    // change below about 1e-16 is lost in double precision, so the difference comes out as exactly
    // 0. The constant 1 in the quadratic is needed for this case.
    EXPECT_EQ(fit.result.exit_code, 4);
  }
  {
    // Slopes 1.5 and -0.5 either side of the start in each parameter.
    auto rising = [](std::span<const double> x) {
      return std::fabs(x[0] - 0.3) + 0.5 * (x[0] - 0.3) + std::fabs(x[1] + 0.7) + 0.5 * (x[1] + 0.7);
    };
    // The function is 0 at the start and positive elsewhere: 0.2 to the right in the first
    // parameter gives 0.3, 0.2 to the left gives 0.1. No lower point exists, so the final
    // parameters are compared with the start for exact equality.
    const Fit fit = minimise(rising, {0.3, -0.7}, settings_for(2, 0.005));
    EXPECT_TRUE(fit.result.exit_code == 1 || fit.result.exit_code == 2) << fit.result.exit_code;
    EXPECT_EQ(fit.result.switches_to_central, 1);
    EXPECT_EQ(fit.x[0], 0.3);
    EXPECT_EQ(fit.x[1], -0.7);
  }
}

Fit fit_uss(const std::vector<double>& w_time, const ArimaOrders& o, int b, int limit) {
  const int k = o.parameter_count();
  MinimiserSettings s = settings_for(k, 0.005);
  ArimaObjective objective(w_time, o, b, limit);
  // The run is started once, before the minimiser asks for its first value; all evaluations of one
  // fit then go through this same objective.
  objective.start_run();
  return minimise(
      [&](std::span<const double> x) {
        double v = 0;
        // A trial point with a nonzero status fails the test, so these fits must stay inside the
        // admissible region all the way from the start at 0.05.
        EXPECT_EQ(objective.evaluate(x, v), 0);
        return v;
      },
      std::vector<double>(static_cast<std::size_t>(k), 0.05), s);
}

TEST(ArimaMinimiser, FitsEndConverged) {
  // AR(1) on lh less its mean: the conditional least-squares phi 0.585765.
  const Fit ar = fit_uss(demeaned_lh(), {.p = 1}, 0, 0);
  EXPECT_EQ(ar.result.exit_code, 1);
  EXPECT_NEAR(ar.x[0], 0.585765, 1e-3);
  // The airline model from 0.05: the conditional fit, and with 13 backcasts
  // the exact unconditional least squares 0.39586, 0.61349.
  const ArimaOrders o{.q = 1, .qs = 1, .season = 12};
  // The two airline fits differ in nothing but the backcasts and the pass limit. Both start at
  // 0.05, and the tolerance of 1e-3 is far smaller than the gap between the two solutions, so a
  // mix-up of the two methods would show.
  const Fit css = fit_uss(airline_w(), o, 0, 0);
  EXPECT_EQ(css.result.exit_code, 1);
  EXPECT_NEAR(css.x[0], 0.377162, 1e-3);
  EXPECT_NEAR(css.x[1], 0.572379, 1e-3);
  EXPECT_NEAR(css.f, 0.1819262, 1e-6);
  const Fit uls = fit_uss(airline_w(), o, 13, 10);
  EXPECT_EQ(uls.result.exit_code, 1);
  EXPECT_NEAR(uls.x[0], 0.39586, 1e-3);
  EXPECT_NEAR(uls.x[1], 0.61349, 1e-3);
  EXPECT_NEAR(uls.f, 0.1758444, 1e-6);
}

double packed(const std::vector<double>& m, int i, int j) {
  // Row and column are 1-based and may come in either order, since the larger is taken as the row.
  // Entry (2, 1) is element 1, (2, 2) is element 2 and (3, 2) is element 4.
  const int a = std::max(i, j), b = std::min(i, j);
  return m[static_cast<std::size_t>(a * (a - 1) / 2 + b - 1)];
}

TEST(ArimaCovariance, ScaledInverseHessian) {
  ArimaCovariance c;
  // The inverse Hessian is scaled by 2S / n, here 2 * 50 / 100 = 1, so the variances are simply
  // 1/4 and 1 and the standard errors their roots. The matrix is passed as a packed lower
  // triangle: 4, then 0 and 1.
  ASSERT_TRUE(compute_arima_covariance(50.0, 100, std::vector<double>{4.0, 0.0, 1.0}, 2, c));
  EXPECT_NEAR(packed(c.covariance, 1, 1), 0.25, 1e-12);
  EXPECT_NEAR(packed(c.covariance, 2, 2), 1.0, 1e-12);
  EXPECT_NEAR(packed(c.covariance, 2, 1), 0.0, 1e-12);
  EXPECT_NEAR(c.standard_errors[0], 0.5, 1e-12);
  EXPECT_NEAR(c.standard_errors[1], 1.0, 1e-12);
  // A full 2 x 2: H = [[2, 1], [1, 2]], H^-1 = [[2, -1], [-1, 2]] / 3.
  ASSERT_TRUE(compute_arima_covariance(1.0, 2, std::vector<double>{2.0, 1.0, 2.0}, 2, c));
  // The scale is again 1 and the determinant is 2 * 2 - 1 * 1 = 3, hence -1/3 off the diagonal.
  EXPECT_NEAR(packed(c.covariance, 2, 1), -1.0 / 3.0, 1e-12);
  // A second derivative this close to zero must be refused instead of giving an enormous variance.
  EXPECT_FALSE(compute_arima_covariance(1.0, 2, std::vector<double>{1e-30}, 1, c));
  // One parameter: its correlation is 1.
  ASSERT_TRUE(compute_arima_covariance(1.0, 2, std::vector<double>{4.0}, 1, c));
  EXPECT_EQ(correlations_from_covariance(c.covariance, 1, -1.0)[0], 1.0);
  // The factors' product is the matrix they factor: L = [1 0; 0.5 1], D = (2, 3).
  const std::vector<double> h = repack_symmetric(std::vector<double>{2.0, 0.5, 3.0}, 2);
  EXPECT_EQ(h, (std::vector<double>{2.0, 1.0, 3.5}));
}

TEST(ArimaCovariance, LabelsInParameterOrder) {
  // Labels are eight characters wide, and the ordinary parameters come before the seasonal ones,
  // in the order in which the estimates are stored.
  EXPECT_EQ(parameter_labels({.p = 2, .qs = 1}), (std::vector<std::string>{"   P(1) ", "   P(2) ", "  Qs(1) "}));
  EXPECT_EQ(parameter_labels({.q = 1, .ps = 1}), (std::vector<std::string>{"   Q(1) ", "  Ps(1) "}));
}

TEST(ArimaCovariance, AirlineStandardErrorsFromTheNumericalHessian) {
  const std::vector<double> wt = airline_w();
  const ArimaOrders o{.q = 1, .qs = 1, .season = 12};
  auto f = [&](std::span<const double> x, double& v) {
    // The series and work area are built anew at each evaluation, so backcasts from one parameter
    // point cannot leak into the next. The differences of nearby sums are small, and such a
    // carry-over would distort them.
    std::vector<double> w = home(wt, 13);
    UssWork work;
    return compute_uss(w, 131, x, o, 13, 10, work, v);
  };
  std::vector<double> hessian;
  const std::vector<double> x{0.39585, 0.61349};
  ASSERT_TRUE(central_difference_hessian(f, x, std::vector<double>{0.005, 0.005}, hessian));
  ArimaCovariance c;
  ASSERT_TRUE(compute_arima_covariance(0.1758444, 131, hessian, 2, c));
  // (2S/n) H^-1 with a reference package's numerical Hessian: 0.0920, 0.0735, r -0.171.
  EXPECT_NEAR(c.standard_errors[0], 0.0920, 0.0015);
  EXPECT_NEAR(c.standard_errors[1], 0.0735, 0.0015);
  // Element 1 is the entry off the diagonal, the correlation between theta and Theta.
  EXPECT_NEAR(correlations_from_covariance(c.covariance, 2, 0)[1], -0.171, 0.01);
}

TEST(ArimaForecasts, PsiWeightsAndErrors) {
  struct Case {
    const char* what;
    std::vector<double> ar;
    std::vector<double> se;
  };
  // The variance of step j is the sum of the first j squared psi weights. For -0.5 the weights are
  // 1, -0.5, 0.25, giving 1, 1.25, 1.3125. For the AR(2) they are 1, -0.5, 0.25 + 0.5 = 0.75,
  // giving 1, 1.25, 1.8125.
  for (const Case& c : {Case{"AR(1) 0.5", {0.5}, {1.0, std::sqrt(1.25)}},
                        Case{"AR(1) -0.5", {-0.5}, {1.0, std::sqrt(1.25), std::sqrt(1.3125)}},
                        Case{"AR(2) -0.5 0.5", {-0.5, 0.5}, {1.0, std::sqrt(1.25), std::sqrt(1.8125)}}}) {
    const ArimaOrders o{.p = static_cast<int>(c.ar.size())};
    const LagPolynomial alpha = expand_ar_polynomial(c.ar, o, {});
    const LagPolynomial beta = expand_ma_polynomial(c.ar, o);
    const PsiWeights w = compute_psi_weights(static_cast<int>(c.se.size()), alpha, beta, 1.0);
    for (std::size_t j = 0; j < c.se.size(); ++j) EXPECT_NEAR(w.standard_errors[j], c.se[j], 1e-12) << c.what << j;
  }
  // AR(1) 0.5: the forecasts halve towards 0.
  const std::vector<float> z{4.0f, 2.0f, 8.0f};
  // The origin passed to the forecast is a 0-based index, so 2 means the last value, 8. A model
  // without moving-average terms has the one-element polynomial -1.
  const LagPolynomial alpha = expand_ar_polynomial(std::vector<double>{0.5}, {.p = 1}, {});
  const std::vector<double> f =
      forecast_arima(z, prediction_residuals(z, alpha, {-1.0}), 2, 3, alpha, LagPolynomial{-1.0});
  EXPECT_EQ(f, (std::vector<double>{4.0, 2.0, 1.0}));
}

TEST(ArimaForecasts, PolynomialsWithTheDifferencing) {
  // (1 - 0.4B)(1 - 0.6B^12): 0.4, 0.6 and -0.24 at lags 1, 12, 13.
  const ArimaOrders airline{.q = 1, .qs = 1, .season = 12};
  // The polynomials keep their lag coefficients with the sign reversed: the product is 1 - 0.4B -
  // 0.6B^12 + 0.24B^13, so lag 13 is stored as -0.24. Element k belongs to lag k, which makes 14
  // elements for 13 lags.
  const LagPolynomial beta = expand_ma_polynomial(std::vector<double>{0.4, 0.6}, airline);
  ASSERT_EQ(beta.size(), 14u);
  EXPECT_NEAR(beta[1], 0.4, 1e-15);
  EXPECT_NEAR(beta[12], 0.6, 1e-15);
  EXPECT_NEAR(beta[13], -0.24, 1e-15);
  // (1 - B)(1 - B^12) = 1 - B - B^12 + B^13.
  const LagPolynomial alpha = expand_ar_polynomial(std::vector<double>{0.4, 0.6}, airline, {1, 1, 12, 1});
  ASSERT_EQ(alpha.size(), 14u);
  for (int k = 1; k <= 13; ++k) EXPECT_EQ(alpha[static_cast<std::size_t>(k)], k == 1 || k == 12 ? 1.0 : k == 13 ? -1.0 : 0.0);
  // An MA(1) on a first difference stays at the last value less beta times the last residual.
  const std::vector<float> z{1.0f, 3.0f, 2.0f, 5.0f};
  const LagPolynomial a1 = expand_ar_polynomial(std::vector<double>{0.3}, {.q = 1}, {1, 1, 0, 0});
  const LagPolynomial b1 = expand_ma_polynomial(std::vector<double>{0.3}, {.q = 1});
  const std::vector<double> res = prediction_residuals(z, a1, b1);
  const std::vector<double> f = forecast_arima(z, res, 3, 3, a1, b1);
  // The last residual affects the first step alone; after it the expected change is 0, so all
  // three forecasts are equal.
  for (double v : f) EXPECT_NEAR(v, 5.0 - 0.3 * res[3], 1e-12);
}

TEST(ArimaForecasts, LevelsAndBackTransform) {
  EXPECT_EQ(confidence_level(4).digits, "99");
  EXPECT_EQ(confidence_level(4).text, " .99 ");
  EXPECT_EQ(confidence_level(2).z, 1.644854);
  const float missing = -99999.0f;
  // The arguments are value, lambda, shift and missing code. Lambda 0 undoes a logarithm;
  // otherwise the value is raised to 1 / lambda, so 9 with lambda 0.5 gives 81, less the shift of
  // 1.
  EXPECT_NEAR(back_transform(2.0f, 0.0f, 1.0f, missing), std::exp(2.0) - 1.0, 1e-5);
  EXPECT_NEAR(back_transform(9.0f, 0.5f, 1.0f, missing), 80.0, 1e-4);
  // e^200 is about 7e86 while a 4-byte real ends near 3.4e38. The missing code is returned in
  // place of an infinity, and likewise for a fractional power of a negative value.
  EXPECT_EQ(back_transform(200.0f, 0.0f, 0.0f, missing), missing);   // beyond the 4-byte range
  EXPECT_EQ(back_transform(-4.0f, 0.3f, 0.0f, missing), missing);    // not a number
}

TEST(ArimaForecasts, AirlineForecastsAtFixedParameters) {
  // theta 0.39585, Theta 0.61349 with 13 backcasts; a reference package's
  // exact forecasts at the same fixed parameters (log scale) and its psi weights.
  const ArimaOrders o{.q = 1, .qs = 1, .season = 12};
  const std::vector<double> x{0.39585, 0.61349};
  const std::vector<double> wt = airline_w();
  std::vector<double> w = home(wt, 13);
  UssWork work;
  double s = 0;
  ASSERT_EQ(compute_uss(w, 131, x, o, 13, 10, work, s), 0);
  std::vector<float> z;
  for (double p : passengers()) z.push_back(std::log(static_cast<float>(p)));
  std::vector<double> res(z.size(), 0.0);
  // Position 1 of the work area is the newest residual, so it goes to the last element, 143, and
  // position 131 goes to element 13. The first 13 elements have no differenced value and stay 0.
  for (int pos = 1; pos <= 131; ++pos) res[z.size() - static_cast<std::size_t>(pos)] = work.a[static_cast<std::size_t>(pos - 1)];
  const LagPolynomial alpha = expand_ar_polynomial(x, o, {1, 1, 12, 1});
  const LagPolynomial beta = expand_ma_polynomial(x, o);
  const std::vector<double> f = forecast_arima(z, res, static_cast<int>(z.size()) - 1, 12, alpha, beta);
  EXPECT_NEAR(f[0], 6.109884, 1e-4);
  EXPECT_NEAR(f[1], 6.055779, 1e-4);
  EXPECT_NEAR(f[2], 6.178166, 1e-4);
  EXPECT_NEAR(f[11], 6.169983, 1e-4);
  // The residual variance divides by 131 less the two parameters.
  const PsiWeights psi = compute_psi_weights(13, alpha, beta, 0.1758444 / 129);
  // With these differences psi stays at 1 - 0.39585 = 0.60415 for lags 1 to 11. At lag 12 the
  // seasonal part adds 1 - 0.61349 = 0.38651, which makes 0.99066.
  EXPECT_NEAR(psi.psi[1], 0.60415, 1e-5);
  EXPECT_NEAR(psi.psi[11], 0.60415, 1e-5);
  EXPECT_NEAR(psi.psi[12], 0.99066, 1e-5);
  EXPECT_NEAR(psi.standard_errors[0], 0.0369207, 1e-6);
  EXPECT_NEAR(psi.standard_errors[3], 0.0534393, 1e-6);
  EXPECT_NEAR(psi.standard_errors[11], 0.0826806, 1e-6);
  // Zero-started residuals give a slightly different first forecast.
  const std::vector<double> f0 = forecast_arima(z, prediction_residuals(z, alpha, beta), static_cast<int>(z.size()) - 1, 1, alpha, beta);
  EXPECT_NEAR(f0[0], 6.109698, 1e-4);
  EXPECT_NEAR(back_transform(static_cast<float>(f[0]), 0.0f, 0.0f, -1.0f), 450.2865, 0.01);
}


TEST(ArimaForecastTable, RawScaleHeadsAndObservations) {
  // AR(1) 0.5 on ln(Z + 1): the modified forecast after 4 is 2, e^2 - 1 on the data scale.
  ArimaFit fit;
  fit.model.orders = {.p = 1};
  fit.model.first_case = 1;
  fit.model.last_case = 3;
  fit.model.lambda = 0.0f;
  fit.model.shift = 1.0f;
  fit.estimates = {0.5};
  fit.series.z = {1.0f, 2.0f, 4.0f};
  fit.series.w = {1.0, 2.0, 4.0};
  fit.series.first_w_case = 1;
  fit.residuals = {0.0, 0.0, 0.0};
  fit.sum_of_squares = 2.0;  // sigma^2 = 2 / (3 - 1)
  // The observations are on the data scale, while the fitted series above is already on the
  // modified one. There are four, so the first forecast after case 3 has an observation and the
  // second has none.
  const std::vector<float> data{1.0f, 2.0f, 3.0f, 9.0f};
  const float missing = -1.0f;
  ForecastSettings fs{.count = 2, .origin = 3, .mode = 2, .level = 4};
  const ForecastTable raw = compute_forecast_table(fit, fs, data, 4, missing);
  ASSERT_EQ(raw.rows.size(), 2u);
  EXPECT_NEAR(raw.rows[0].forecast, std::exp(2.0) - 1.0, 1e-5);
  // The limits are formed on the modified scale, at 2 plus 2.575829 times a standard error of 1,
  // and transformed back afterwards. The variance is not transformed back, and its second value is
  // 1 + 0.5^2.
  EXPECT_NEAR(raw.rows[0].upper, std::exp(2.0 + 2.575829) - 1.0, 1e-3);
  EXPECT_NEAR(raw.rows[0].variance, 1.0, 1e-6);  // the modified scale
  EXPECT_NEAR(raw.rows[1].variance, 1.25, 1e-6);
  EXPECT_EQ(raw.rows[0].observed, 9.0f);
  EXPECT_EQ(raw.rows[1].observed, missing);
  EXPECT_EQ(raw.heads[0], "lower 99");
  EXPECT_EQ(raw.heads[2], "upper 99");
  fs.mode = 1;
  const ForecastTable modified = compute_forecast_table(fit, fs, data, 4, missing);
  EXPECT_NEAR(modified.rows[0].forecast, 2.0, 1e-6);
  // In mode 1 the observation is brought to the modified scale instead: ln(9 + 1).
  EXPECT_NEAR(modified.rows[0].observed, std::log(10.0), 1e-6);
  EXPECT_EQ(most_forecasts(1000), 50);
  EXPECT_EQ(most_forecasts(1060), 21);
}


TEST(ForecastGraph, SeriesAtTheirCases) {
  ArimaFit fit;
  fit.model.first_case = 5;
  ForecastSettings fs{.count = 2, .origin = 7, .mode = 1, .level = 1};
  ForecastTable t;
  t.history = {1.0f, series_missing_value(), 3.0f};
  // Each row holds lower limit, forecast, upper limit, variance and observation. The three history
  // values are cases 5 to 7, so the two rows are cases 8 and 9.
  t.rows = {{0.5f, 1.0f, 1.5f, 0.1f, 2.0f}, {0.0f, 1.0f, 6.0f, 0.2f, series_missing_value()}};
  const ForecastGraphSeries g = forecast_graph_series(fit, fs, t);
  // Three history places and two forecast rows; the missing ones keep their place, so an index
  // still leads to its case.
  ASSERT_EQ(g.observed.size(), 5u);
  EXPECT_EQ(g.observed[0].x, 5.0f);
  EXPECT_TRUE(is_series_missing(g.observed[1].y));  // no point
  EXPECT_EQ(g.observed[3].y, 2.0f);
  ASSERT_EQ(g.forecast.size(), 2u);
  EXPECT_EQ(g.forecast[0].x, 8.0f);  // the first case after the origin
  EXPECT_EQ(g.upper[1].y, 6.0f);
  // The vertical range takes in the forecast limits, 0 and 6 from the second row, and the missing
  // values must not disturb it. The case range leaves one case free on each side of 5 to 9.
  EXPECT_EQ(g.low, 0.0f);
  EXPECT_EQ(g.high, 6.0f);
  EXPECT_EQ(g.case_low, 4.0f);
  EXPECT_EQ(g.case_high, 10.0f);
}


TEST(ArimaLeaving, FittedSeriesAndResidualsIntoTheStore) {
  struct Case {
    char analysed;
    bool y_before;
    float lambda;
    std::string row23, row24;
  };
  for (const Case& c : {Case{'X', false, 0.0f, "WARNING: ser. Y, now = RESIDUALs", "ser. X, now = transformed ORIGIN"},
                        Case{'X', true, 1.0f, "WARNING: ser. Y - RESIDUAL replaced by RESIDUALs", "ser. X, now = transformed ORIGIN"},
                        Case{'Y', true, 1.0f, "WARNING: ser. X - RESIDUAL replaced by RESIDUALs", "ser. Y, now = transformed ORIGIN"}}) {
    SCOPED_TRACE(std::string(1, c.analysed));
    SeriesDescriptor& d = series_descriptor();
    // The descriptor is one object for the whole program, so it is reset here; otherwise the names
    // and the Y settings of the previous row would carry over.
    d = SeriesDescriptor{};
    d.x_first = 1;
    d.x_last = 10;
    d.x_name = FixedText<8>("FIRST   ");
    if (c.y_before) {
      d.y_present = 1;
      d.y_first = 1;
      d.y_last = 10;
      d.y_variable = 2;
      d.y_name = FixedText<8>("SECOND  ");
    }
    ArimaFit fit;
    fit.model.series = c.analysed;
    fit.model.first_case = 1;
    fit.model.last_case = 10;
    fit.model.lambda = c.lambda;
    fit.model.diff = {1, 1, 0, 0};
    // One difference at lag 1 costs the first case, so nine values cover cases 2 to 10.
    fit.series.first_w_case = 2;
    for (int i = 0; i < 9; ++i) {
      fit.series.w.push_back(i + 0.5);
      fit.residuals.push_back(-i);
    }
    const std::array<std::string, 2> rows = hand_back_fitted_series(fit);
    EXPECT_EQ(rows[0], c.row23);
    EXPECT_EQ(rows[1], c.row24);
    EXPECT_EQ(d.x_first, 2);
    EXPECT_EQ(d.y_first, 2);
    EXPECT_EQ(d.x_last, 10);
    EXPECT_EQ(d.y_present, 1);
    std::span<float> analysed = c.analysed == 'X' ? series_store().x() : series_store().y();
    // The residuals go into the series that was not analysed, whatever it held before.
    std::span<float> other = c.analysed == 'X' ? series_store().y() : series_store().x();
    // Spans start at place 1, so case 2 is element 1 and case 10 is element 9. Checking both ends
    // catches a shift by one place.
    EXPECT_EQ(analysed[1], 0.5f);
    EXPECT_EQ(analysed[9], 8.5f);
    EXPECT_EQ(other[9], -8.0f);
    EXPECT_EQ((c.analysed == 'X' ? d.x_name : d.y_name).str(), "TrORIGIN");
    EXPECT_EQ((c.analysed == 'X' ? d.y_name : d.x_name).str(), "RESIDUAL");
    // The mark for a derived Y is checked when X was analysed, because Y then holds the residuals.
    if (c.analysed == 'X') {
      EXPECT_EQ(d.y_variable, kSeriesYDerived);
    }
  }
}

}  // namespace
}  // namespace qta
