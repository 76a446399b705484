// The incomplete beta's continued fraction and the Lanczos log-gamma, for 4-
// and 8-byte reals. Writing each step as one expression over named values
// keeps the 4-byte form's rounding where a 4-byte machine would round.
#include "shell/stats/incomplete_beta.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace qta {
namespace {

// Evaluates I_x(a, b) as a factor built from three log-gammas times a continued fraction, run on
// whichever side of the distribution converges quickly. The result carries a status beside the
// value, and callers have to test it, since a value is filled in even when the fraction stops at
// its term limit.
constexpr float kFractionTolerance = 3.0E-7f;  // single precision, as stored
constexpr std::array<double, 6> kLanczos{76.18009173, -86.50532033, 24.01409822,
                                         -1.231739516, 0.00120858003, -5.36382E-6};
constexpr double kSqrtTwoPi = 2.50662827465;

// The precision in which a Real's expressions are evaluated.
template <typename Real>
using Extended = std::conditional_t<std::is_same_v<Real, float>, long double, double>;

}  // namespace

template <typename Real>
BetaFraction<Real> beta_continued_fraction(Real a, Real b, Real x, int max_terms) {
  using E = Extended<Real>;
  // Rounds to Real at each named quantity. Merging two expressions or dropping a call changes the
  // 4-byte results.
  auto stored = [](E v) { return static_cast<Real>(v); };
  // az / bz is the current convergent and am / bm the one before it.
  Real am = 1, bm = 1, az = 1;
  const Real qab = stored(E{a} + b);
  const Real qap = stored(E{a} + 1);
  const Real qam = stored(E{a} - 1);
  Real bz = stored(1 - E{qab} * x / qap);
  for (int m = 1; m <= max_terms; ++m) {
    const Real em = static_cast<Real>(m);
    const Real tem = em + em;
    Real d = stored(E{em} * (E{b} - em) * x / ((E{qam} + tem) * (E{a} + tem)));
    const Real ap = stored(E{az} + E{d} * am);
    const Real bp = stored(E{bz} + E{d} * bm);
    d = stored(-(E{a} + em) * (E{qab} + em) * x / ((E{qap} + tem) * (E{a} + tem)));
    const Real app = stored(E{ap} + E{d} * az);
    const Real bpp = stored(E{bp} + E{d} * bz);
    // Saved before az is overwritten; both are convergents scaled to denominator 1, so they
    // compare directly.
    const Real aold = az;
    // Dividing by bpp makes the new denominator 1, which keeps the recurrence from overflowing and
    // lets az alone be the approximant.
    am = stored(E{ap} / bpp);
    bm = stored(E{bp} / bpp);
    az = stored(E{app} / bpp);
    bz = 1;
    if (std::fabs(E{az} - aold) < E{kFractionTolerance} * std::fabs(E{az})) return {az, true};
  }
  return {az, false};
}

template <typename Real>
IncompleteBeta<Real> regularized_incomplete_beta(Real a, Real b, Real x, int max_terms,
                                                 bool round_fraction_to_real4) {
  using E = Extended<Real>;
  auto stored = [](E v) { return static_cast<Real>(v); };
  IncompleteBeta<Real> out;
  if (x < 0 || x > 1) {
    out.status = BetaStatus::out_of_domain;
    return out;
  }
  Real bt = 0;
  // At the end points bt stays 0, which avoids log(0) and still gives exact results: x = 0 goes
  // direct and yields 0, x = 1 goes the other way and yields 1 - 0.
  if (x != 0 && x != 1) {
    const Real sum = stored(E{a} + b);
    bt = stored(std::exp(E{log_gamma_lanczos(sum)} - log_gamma_lanczos(a) - log_gamma_lanczos(b) +
                         E{a} * std::log(E{x}) + E{b} * std::log(1 - E{x})));
  }
  // With a = 2, b = 6 the switch is at 3 / 10: x = 0.2 runs directly, x = 0.5 runs as (6, 2, 0.5)
  // and is subtracted from 1.
  const bool direct = E{x} < (E{a} + 1) / (E{a} + b + 2);
  out.fraction_a = direct ? a : b;
  out.fraction_b = direct ? b : a;
  BetaFraction<Real> f = direct ? beta_continued_fraction(a, b, x, max_terms)
                                : beta_continued_fraction(b, a, stored(1 - E{x}), max_terms);
  // Changes the value only for 8-byte reals; for float the casts do nothing.
  if (round_fraction_to_real4) f.value = static_cast<Real>(static_cast<float>(f.value));
  out.status = f.converged ? BetaStatus::converged : BetaStatus::not_converged;
  out.value = direct ? stored(E{bt} * f.value / a) : stored(1 - E{bt} * f.value / b);
  return out;
}

template <typename Real>
Real log_gamma_lanczos(Real x) {
  // Works in double for either Real. y is x - 1 and is stepped before each division, so the six
  // coefficients are divided by x, x + 1, up to x + 5.
  double y = static_cast<double>(x) - 1.0;
  double t = y + 5.5;
  t = (y + 0.5) * std::log(t) - t;
  double s = 1.0;
  for (double c : kLanczos) {
    y += 1.0;
    s += c / y;
  }
  return static_cast<Real>(t + std::log(kSqrtTwoPi * s));
}

// The templates are defined in this source file, so a further Real type needs its own
// instantiations here to link.
template BetaFraction<float> beta_continued_fraction(float, float, float, int);
template BetaFraction<double> beta_continued_fraction(double, double, double, int);
template IncompleteBeta<float> regularized_incomplete_beta(float, float, float, int, bool);
template IncompleteBeta<double> regularized_incomplete_beta(double, double, double, int, bool);
template float log_gamma_lanczos(float);
template double log_gamma_lanczos(double);

}  // namespace qta
