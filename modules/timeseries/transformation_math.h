// The computations of the sixteen transformations and the series
// statistics, without screen code.
//
// A series is a span whose element 0 is place 1; first and last are the
// valid places. Sums are 8-byte reals with the divisor n (E = sum/n,
// variance = sum of squares/n - E^2); values stay 4-byte reals.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qta {

struct SeriesMoments {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float mean = 0.0f;
  float sd = 0.0f;
};

// n < 2: mean 0 and SD 0; a variance not above a tiny bound gives SD 0.
void moments_from_sums(double sum, double sum_of_squares, int n, float& mean, float& sd);
// Minimum and maximum (from +-1.0E30), mean and SD over first .. last.
SeriesMoments series_statistics(std::span<const float> series, int first, int last);
// The value per chart row: (max - min) / rows * 1.0001, or 1.0 when not above 1.0E-6.
float plot_step(float minimum, float maximum, int rows);

// log10|v| * a > 15 (false for v = 0): the power would leave the 4-byte range.
bool overflow_expected(float v, float a);
// exp(v) would overflow: log10(2.71829) * |v| > 15 for the minimum or the maximum.
bool exponent_overflow_expected(float minimum, float maximum);

enum class PowerRefusal { kNone, kZeroToNegative, kOverflow, kNegativeToReal };
PowerRefusal check_power(std::span<const float> series, int first, int last, float minimum, float maximum, float a);

void add_constant(std::span<float> series, int first, int last, float a);
void raise_to_power(std::span<float> series, int first, int last, float a, float minimum);
void take_square_root(std::span<float> series, int first, int last);
void take_ln(std::span<float> series, int first, int last);
void take_exponent(std::span<float> series, int first, int last);
// Mean and variance (divisor n) over the valid places.
void mean_and_variance(std::span<const float> series, int first, int last, double& mean, double& variance);
void subtract_value(std::span<float> series, int first, int last, double mean, double scale);

// Least-squares line a + b t on the place number; false when var(t) <= 0.
bool trend_line(std::span<const float> series, int first, int last, double& a, double& b);
void subtract_line(std::span<float> series, int first, int last, double a, double b);

// Centre of a window of m points: 1 for m = 2, else m div 2 + 1.
int window_centre(int m);
// Moving weighted mean; weights need not be normalised. A cut window uses
// the weights of the places that remain, divided by their sum; a place
// whose remaining weights sum to 0 keeps its value.
void moving_mean(std::span<float> series, int first, int last, std::span<const double> weights);
void moving_median(std::span<float> series, int first, int last, int m);
void filter_4253h(std::span<float> series, int first, int last);
// p passes of the Daniell smoother over the valid places, sign 1.
void daniell_passes(std::span<float> series, int first, int last, std::span<const int> half_lengths);
// The half-length offered for pass i of p.
int default_daniell_half_length(int pass, int passes);

// Cases tapered at each end for a percentage: trunc((n + 0.5) p / 100) div 2.
int tapered_cases(int n, float percent);
void taper_series(std::span<float> series, int first, int last, int m);

// Inverse of difference_at_lag: the dropped values still sit outside the range.
void integrate_at_lag(std::int16_t& first, std::int16_t& last, std::span<float> series, int lag);

// Common range of y(t) and x(t - k).
struct ResidualRange {
  int first = 0;
  int last = 0;
};
ResidualRange residual_range(int y_first, int y_last, int x_first, int x_last, int lag);
// y on x(t - k) over the range; false when var(x) <= 0.
bool residual_line(std::span<const float> y, std::span<const float> x, ResidualRange range, int lag, double& a,
                   double& b);
void subtract_regression(std::span<float> y, std::span<const float> x, ResidualRange range, int lag, double a,
                         double b);

}  // namespace qta
