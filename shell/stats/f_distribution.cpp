// The F distribution's upper tail.
#include "shell/stats/f_distribution.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "shell/core/number_special.h"

namespace qta {
namespace {

constexpr int kFractionIterations = 5000;
constexpr float kFractionTolerance = 3.0E-7f;  // single precision, as stored
constexpr float kMaxDenominatorDf = 32000.0f;
constexpr std::array<double, 6> kLanczos{76.18009173, -86.50532033, 24.01409822,
                                         -1.231739516, 0.00120858003, -5.36382E-6};
constexpr double kSqrtTwoPi = 2.50662827465;

constexpr std::uint64_t kAllOnes8 = ~std::uint64_t{0};

// Rounded to the nearest integer, halves away from zero.
std::int32_t round_half_away(float v) { return static_cast<std::int32_t>(std::lround(v)); }

// The fraction rounded to 4 bytes; false when it did not converge.
bool fraction_as_real4(double a, double b, double x, double& c) {
  const double fraction = incomplete_beta_fraction(a, b, x);
  if (real8_bits(fraction) == kAllOnes8) return false;
  c = static_cast<double>(static_cast<float>(fraction));
  return true;
}

}  // namespace

float f_test_p_level(float f, float df1, float df2) {
  if (f < 0.0f || std::trunc(df1) < 1.0f || std::trunc(df2) < 1.0f) return not_computed_marker4();
  const std::int32_t d1 = round_half_away(df1);
  const std::int32_t d2 = round_half_away(std::min(df2, kMaxDenominatorDf));
  float p = 1.0f;
  incomplete_beta_ratio(d1, d2, f, p);
  return p;
}

void incomplete_beta_ratio(std::int32_t d1, std::int32_t d2, float f, float& p) {
  p = 1.0f;
  if (d1 < 1 || d2 < 1 || !(f > 0.0f)) return;
  const double a = d1 / 2.0;
  const double b = d2 / 2.0;
  const double x = b / (b + static_cast<double>(f) * a);
  if (x < 0.0 || x > 1.0) return;
  double r = 1.0;
  regularized_beta(b, a, x, r);
  p = static_cast<float>(r);
}

void regularized_beta(double a, double b, double x, double& result) {
  result = 1.0;
  if (x < 0.0 || x > 1.0) return;
  double prefactor = 0.0;
  if (x != 0.0 && x != 1.0)
    prefactor = std::exp(log_gamma_series(a + b) - log_gamma_series(a) - log_gamma_series(b) + a * std::log(x) +
                         b * std::log(1.0 - x));
  double c = 0.0;
  if (x < (a + 1.0) / (a + b + 2.0)) {
    if (!fraction_as_real4(a, b, x, c)) return;
    result = c * prefactor / a;
  } else {
    if (!fraction_as_real4(b, a, 1.0 - x, c)) return;
    result = 1.0 - c * prefactor / b;
  }
}

double incomplete_beta_fraction(double a, double b, double x) {
  double am = 1.0, bm = 1.0, az = 1.0;
  const double qab = a + b, qap = a + 1.0, qam = a - 1.0;
  double bz = 1.0 - qab * x / qap;
  for (int m = 1; m <= kFractionIterations; ++m) {
    const double em = m;
    const double tem = em + em;
    double d = em * (b - m) * x / ((qam + tem) * (a + tem));
    const double ap = az + d * am;
    const double bp = bz + d * bm;
    d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
    const double app = ap + d * az;
    const double bpp = bp + d * bz;
    const double aold = az;
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1.0;
    if (std::fabs(az - aold) < static_cast<double>(kFractionTolerance) * std::fabs(az)) return az;
  }
  return widen_real4(special_value4(-1));
}

double log_gamma_series(double x) {
  double y = x - 1.0;
  double t = y + 5.5;
  t = (y + 0.5) * std::log(t) - t;
  double s = 1.0;
  for (double c : kLanczos) {
    y += 1.0;
    s += c / y;
  }
  return t + std::log(kSqrtTwoPi * s);
}

}  // namespace qta
