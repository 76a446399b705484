// The fit table: classes counted over the sorted values in one scan, the
// expected probability of each class by the distribution's own rule (density
// integrals, incomplete gamma, the whole numbers a class counts), and the
// two tests of the fit.
#include "modules/nonparametrics/fit_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/goodness_of_fit.h"
#include "modules/nonparametrics/romberg_integration.h"
#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/stats/incomplete_gamma.h"

namespace qta {

// Turns one variable's values and the current settings into what a fit shows: class table, row
// labels, graph series, title lines and test results. compute_fit_tables runs the stages in a
// fixed order, and each writes into one FitTables that later stages read: the bars follow the
// graph column chosen at the start, and the class-based tests take their columns from the finished
// table. The helpers share the parameter copies in the settings and one invalid flag; a raised
// flag during the table or curve stages ends the run as invalid. The values must be sorted before
// the classes are counted.
const std::array<std::string_view, kFitColumns> kFitHeadingLine1 = {
    "observed", "cumulatv", "percent ", "cumul. %", "expected", "cumulatv", "percent ", "cumul. %", "observd-"};
const std::array<std::string_view, kFitColumns> kFitHeadingLine2 = {
    "freq-cy ", "observed", "observed", "observed", "freq-cy ", "expected", "expected", "expected", "expected"};

// Each call returns the same object, which lives until the program ends, so a new computation into
// it replaces the previous fit for all its readers.
FitTables& fit_tables() {
  static FitTables t;
  return t;
}

namespace {

constexpr double kGammaStart = 1.0E-10;
constexpr double kLognormalFrom = 1.0E-10;
constexpr float kBoundarySlack = 1.0E-4f;  // w / 10^4 above a boundary still counts below it

std::string number_text(double x, int width, int decimals) {
  std::string buffer(static_cast<std::size_t>(width), ' ');
  std::int16_t d = static_cast<std::int16_t>(decimals);
  fit_decimals(x, width, d);
  // This call sets where and how to write; format_real8 then gets only the number. The order
  // therefore matters, and the buffer must stay in place until both are done.
  set_number_format(d == 0 ? number_flag::kNoPointIfIntegral : 0, width, d,
                    std::span<char>(buffer.data(), buffer.size()), 0, 14);
  format_real8(x);
  return buffer;
}

// Columns count from 1, and text past the end of the line is dropped. Positions not covered keep
// what they held, which the title templates rely on.
void put_at(FixedText<62>& line, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(column - 1) + i;
    if (at < line.bytes.size()) line.bytes[at] = text[i];
  }
}

bool flagged() { return distribution_invalid_flag() != 0; }

// P(a, x) = 1 - Q(a, x), 0 at x <= 0.
double lower_gamma(double a, double x) {
  if (x <= 0.0) return 0.0;
  double q = 1.0;
  gamma_q(a, x, q);
  return 1.0 - q;
}

// Failure is reported both by the result and by the flag, because interval_probability ignores the
// result and its caller looks at the flag instead.
bool integrate(const DensityFunction& f, double a, double b, double& integral) {
  if (romberg_integrate(f, a, b, integral) != 0) {
    distribution_invalid_flag() = 1;
    return false;
  }
  return true;
}

// P(X <= c) of the counted distributions, c a whole number.
double counted_cdf(const DistributionParameters& d, double c) {
  if (c < 0.0) return 0.0;
  switch (d.kind) {
    case FitDistribution::binomial:
      return 1.0 - binomial_upper_tail(d.trials, binomial_p(d), c + 1.0);
    case FitDistribution::poisson:
      return poisson_cdf(d.lambda, c);
    case FitDistribution::geometric:
      // geometric_cdf answers an argument below 1 with the marker and the flag, which would end
      // the fit, so that range is settled here as 0.
      return c < 1.0 ? 0.0 : geometric_cdf(d.p, c);
    case FitDistribution::bernoulli:
      return c < 1.0 ? 1.0 - d.p : 1.0;
    default:
      return 0.0;
  }
}

// The probability of [a, b] for the expected curve.
double interval_probability(const DistributionFitSettings& s, const DistributionParameters& d, double a, double b) {
  double integral = 0.0;
  switch (d.kind) {
    case FitDistribution::normal:
      integrate([&d](double t) { return normal_density(d, t); }, a, b, integral);
      return integral;
    case FitDistribution::exponential:
      // exponential_density does not test x, so both limits are raised to 0; an interval wholly
      // below 0 becomes empty.
      integrate([&d](double t) { return exponential_density(d, t); }, std::max(a, 0.0), std::max(b, 0.0), integral);
      return integral;
    case FitDistribution::lognormal:
      integrate([&d](double t) { return lognormal_density(d, t); }, std::max(a, kLognormalFrom),
                std::max(b, kLognormalFrom), integral);
      return integral;
    case FitDistribution::gamma:
      return lower_gamma(d.alpha, b / d.beta) - lower_gamma(d.alpha, a / d.beta);
    case FitDistribution::chi_square:
      return lower_gamma(d.nu / 2.0, b / 2.0) - lower_gamma(d.nu / 2.0, a / 2.0);
    case FitDistribution::rectangular: {
      const double span = static_cast<double>(s.upper) - s.lower;
      return span > 0.0 ? std::clamp((b - a) / span, 0.0, 1.0) : 0.0;
    }
    case FitDistribution::binomial:
    case FitDistribution::poisson:
      // The class formulas at fractional limits: a smooth curve through N times
      // the probabilities, on the scale of the bars.
      return counted_cdf(d, b) - counted_cdf(d, a);
    case FitDistribution::geometric:
      // Flooring both ends counts the whole numbers above a and up to b: from 2.5 to 4.5 those are
      // 3 and 4.
      return counted_cdf(d, std::floor(b)) - counted_cdf(d, std::floor(a));
    case FitDistribution::bernoulli:
      // The probability of the class the point lies in.
      return std::round(a) == 0.0 ? 1.0 - d.p : d.p;
  }
  return 0.0;
}

int estimated_parameters(FitDistribution kind) {
  return kind == FitDistribution::normal || kind == FitDistribution::gamma || kind == FitDistribution::lognormal ? 2
                                                                                                                 : 1;
}

// The result is a column of the class table: 1 counts, 2 cumulative counts, 3 percent, 4
// cumulative percent. fill_class_table copies that column into the bars.
int graph_column_of(const DistributionFitSettings& s) {
  const bool cumulative = s.plot_switch == 2;
  return s.frequency_switch == 2 ? (cumulative ? 4 : 3) : (cumulative ? 2 : 1);
}

}  // namespace

// The boundary is the top of class i. With l = 0 and w = 1 the two Bernoulli boundaries are 0 and
// 1, the outcomes themselves, while a normal fit starts at 1.
float class_boundary(const DistributionFitSettings& s, FitDistribution kind, int i) {
  const bool from_lower = kind == FitDistribution::geometric || kind == FitDistribution::bernoulli;
  return s.lower + static_cast<float>(from_lower ? i - 1 : i) * s.width;
}

int label_decimals(float width) {
  float scaled = width;
  // A width of 0.25 becomes 2.5 and then 25, which is whole, so the answer is 2.
  for (int d = 0; d <= 6; ++d) {
    if (std::trunc(scaled) == scaled) return d;
    scaled *= 10.0f;
  }
  return -1;
}

std::string fit_boundary_text(const DistributionFitSettings& s, float boundary) {
  const int d = label_decimals(s.width);
  return d >= 0 ? number_text(boundary, 8, d) : format_real_auto_text(boundary, 8);
}

std::vector<FixedText<8>> fit_row_labels(const DistributionFitSettings& s, FitDistribution kind, int k) {
  std::vector<FixedText<8>> labels(static_cast<std::size_t>(std::max(k, 0)));
  for (int i = 1; i <= k; ++i)
    labels[static_cast<std::size_t>(i - 1)] = FixedText<8>(fit_boundary_text(s, class_boundary(s, kind, i)));
  // Bernoulli rows keep their plain numbers because they name the two outcomes. With k = 1 the
  // label of the last class replaces that of the first.
  if (kind != FitDistribution::bernoulli && k >= 1) {
    // The first class takes everything below: "<=" and the number, its
    // leading blanks dropped so the digits survive the cut to 7.
    std::string first = labels[0].str();
    first.erase(0, first.find_first_not_of(' '));
    first = first.substr(0, 7);
    // Padding back to 7 keeps the number right-aligned behind the one-character sign: 2.5 becomes
    // the sign, four blanks and 2.5.
    first.insert(0, 7 - first.size(), ' ');
    labels[0] = FixedText<8>("\xF3" + first);
    labels[static_cast<std::size_t>(k - 1)] = FixedText<8>("+\xEC (Inf)");
  }
  return labels;
}

namespace {

// The stage calls of a computation, each skipped when the screen gave none.
struct FitStages {
  // Only a reference is kept, so the FitProgress must outlive the computation. Stages 1, 4 and 5
  // call begin alone, and 2 and 3 call end only when they complete, so a screen cannot count on an
  // end for each begin.
  const FitProgress& progress;
  void begin(int stage, int steps) const {
    if (progress.begin) progress.begin(stage, steps);
  }
  void step(int i) const {
    if (progress.step) progress.step(i);
  }
  void end() const {
    if (progress.end) progress.end();
  }
};

// What the first class holds below the lower limit, into p_low; false when
// the distribution cannot be evaluated there.
bool share_below_first_class(const DistributionFitSettings& s, FitDistribution kind, double& p_low) {
  const DistributionParameters& d = s.copies;
  // p_low reaches up to this upper boundary, so it covers the whole first class together with the
  // tail below it, not the tail alone.
  const double first_top = static_cast<double>(s.lower) + s.width;
  p_low = 0.0;
  switch (kind) {
    case FitDistribution::normal: {
      const double sigma = std::sqrt(d.variance);
      const double from = d.mean - 10.0 * sigma;
      // Ten sigmas below the mean stand in for minus infinity: mean 10 and variance 4 start at
      // -10. A lower limit at or under that point leaves p_low at 0, and class 1 is then
      // integrated from its own lower edge.
      if (s.lower > from && !integrate([&d](double t) { return normal_density(d, t); }, from, first_top, p_low))
        return false;
      break;
    }
    case FitDistribution::exponential:
      if (first_top > 0.0 &&
          !integrate([&d](double t) { return exponential_density(d, t); }, 0.0, first_top, p_low))
        return false;
      break;
    case FitDistribution::gamma:
      if (!(d.alpha >= 0.0 && first_top / d.beta > 0.0 && d.upper / d.beta > 0.0)) return false;
      if (first_top > kGammaStart)
        p_low = lower_gamma(d.alpha, first_top / d.beta) - lower_gamma(d.alpha, kGammaStart / d.beta);
      break;
    case FitDistribution::lognormal:
      if (first_top > kLognormalFrom &&
          !integrate([&d](double t) { return lognormal_density(d, t); }, kLognormalFrom, first_top, p_low))
        return false;
      break;
    case FitDistribution::chi_square:
      if (first_top > 0.0) p_low = lower_gamma(d.nu / 2.0, first_top / 2.0);
      break;
    case FitDistribution::binomial:
      // A binomial variable cannot exceed its number of trials, so an upper limit beyond it
      // refuses the fit before a class is counted.
      if (!(d.trials > 0.0 && d.upper <= d.trials)) return false;
      break;
    default:
      // The Poisson and geometric need no share here: their first class is F at its top less 0,
      // which already holds everything below.
      break;
  }
  return !flagged();
}

// The expected probability q of class i, from `from` to its boundary bi and
// for the counted distributions up to `top`; `below` carries F at the top of
// the previous class. False when the distribution cannot be evaluated.
bool class_probability(const DistributionParameters& d, FitDistribution kind, int i, double from, double bi,
                       float top, double p_low, double& below, double& q) {
  q = 0.0;
  switch (kind) {
    case FitDistribution::normal:
      // p_low already ends at bi, so for class 1 it replaces the integral and is not added to it.
      if (i == 1 && p_low > 0.0) q = p_low;
      else if (!integrate([&d](double x) { return normal_density(d, x); }, from, bi, q)) return false;
      break;
    case FitDistribution::exponential:
      if (i == 1 && p_low > 0.0) q = p_low;
      else if (!integrate([&d](double x) { return exponential_density(d, x); }, std::max(from, 0.0),
                          std::max(bi, 0.0), q))
        return false;
      break;
    case FitDistribution::lognormal:
      if (i == 1 && p_low > 0.0) q = p_low;
      else if (!integrate([&d](double x) { return lognormal_density(d, x); }, from, bi, q))
        return false;
      break;
    case FitDistribution::gamma:
      if (!(d.alpha >= 0.0 && from / d.beta > 0.0 && bi / d.beta > 0.0)) return false;
      q = (i == 1 && p_low > 0.0) ? p_low : lower_gamma(d.alpha, bi / d.beta) - lower_gamma(d.alpha, from / d.beta);
      // A gamma class without a positive probability ends the fit; the negated test also catches a
      // result that is not a number.
      if (!(q > 0.0)) return false;
      break;
    case FitDistribution::chi_square:
      q = (i == 1 && p_low > 0.0) ? p_low : lower_gamma(d.nu / 2.0, bi / 2.0) - lower_gamma(d.nu / 2.0, from / 2.0);
      break;
    case FitDistribution::binomial:
    case FitDistribution::poisson:
    case FitDistribution::geometric: {
      // The whole numbers the class counts: up to floor(b + w / 10^4).
      const double f = counted_cdf(d, std::floor(static_cast<double>(top)));
      q = f - below;
      below = f;
      break;
    }
    case FitDistribution::bernoulli:
      q = std::round(bi) == 0.0 ? 1.0 - d.p : d.p;
      break;
    case FitDistribution::rectangular:
      // q stays 0 and goes unused, because fill_class_table gives each rectangular class the mean
      // frequency.
      break;
  }
  return !flagged();
}

// Counts the sorted values into the k classes and fills the table's nine
// columns and the graph's bars; false when an expected count cannot be had.
bool fill_class_table(const DistributionFitSettings& s, FitDistribution kind, std::span<const float> values,
                      double p_low, const FitStages& stages, FitTables& out) {
  const DistributionParameters& d = s.copies;
  const int k = out.k;
  const float N = static_cast<float>(values.size());
  const double w = s.width;
  FitResultTable& t = out.table;
  std::size_t next = 0;
  float cumulative_o = 0.0f, cumulative_e = 0.0f, sum_e = 0.0f;
  double below = 0.0;  // F at the top of the previous class, counted distributions
  stages.begin(2, k);
  for (int i = 1; i <= k; ++i) {
    stages.step(i);
    const float b = class_boundary(s, kind, i);
    // With l = 0 and w = 1, class 2 ends at 2 but counts values up to 2.0001, so a value that
    // rounding left a hair above its boundary is not pushed into the next class.
    const float top = b + s.width * kBoundarySlack;
    float o = 0.0f;
    // The last class is open upward and takes whatever the scan has not reached, so the observed
    // counts add up to N.
    if (i == k) {
      o = static_cast<float>(values.size() - next);
      next = values.size();
    } else {
      // next only moves forward, which is why the values must be in ascending order; a class
      // without values leaves it in place.
      while (next < values.size() && values[next] <= top) {
        ++next;
        o += 1.0f;
      }
    }
    cumulative_o += o;
    const double bi = b, from = bi - w;
    double q = 0.0;
    if (!class_probability(d, kind, i, from, bi, top, p_low, below, q)) return false;
    float e = kind == FitDistribution::rectangular ? s.mean_frequency : static_cast<float>(q) * N;
    const bool last_takes_rest = i == k && kind != FitDistribution::rectangular && kind != FitDistribution::bernoulli;
    if (last_takes_rest) {
      // The last class stands for the whole upper tail, so its own q is dropped for what remains
      // of N: with N = 100 and 93.5 already expected it gets 6.5. The floor at 0 covers earlier
      // classes summing to more than N.
      e = std::max(N - sum_e, 0.0f);
      cumulative_e = N;
    } else {
      cumulative_e += e;
    }
    sum_e += e;
    t.at(i, 1) = o;
    t.at(i, 2) = cumulative_o;
    t.at(i, 3) = 100.0f * o / N;
    t.at(i, 4) = 100.0f * cumulative_o / N;
    t.at(i, 5) = e;
    t.at(i, 6) = cumulative_e;
    t.at(i, 7) = 100.0f * e / N;
    t.at(i, 8) = 100.0f * cumulative_e / N;
    t.at(i, 9) = o - e;
    // The bar must be read after the cells of this row are set, since its height is one of them.
    out.bars.push_back(GraphPoint{b, t.at(i, out.graph_column)});
  }
  stages.end();
  return true;
}

// The expected curve on the scale of the bars; false when the distribution
// cannot be evaluated at a point.
bool fill_expected_curve(const DistributionFitSettings& s, FitDistribution kind, const FitStages& stages,
                         FitTables& out) {
  const DistributionParameters& d = s.copies;
  const int k = out.k;
  const float N = static_cast<float>(out.n);
  const double l = s.lower;
  stages.begin(3, kFitCurvePoints);
  double h = (static_cast<double>(s.upper) - l) / (kFitCurvePoints - 1);
  // Geometric steps are whole numbers of at least 1, as only whole numbers carry probability:
  // limits 1 and 120 give ceil(120 / 50) = 3.
  if (kind == FitDistribution::geometric) h = std::max(1.0, std::ceil((static_cast<double>(s.upper) - l + 1.0) / 50.0));
  const bool from_start = kind == FitDistribution::geometric || kind == FitDistribution::bernoulli;
  const bool frequency_plot = s.plot_switch != 2;
  const bool per_class = kind == FitDistribution::geometric || kind == FitDistribution::bernoulli;
  // A curve step covers about a fiftieth of the range, so its probability is brought to the scale
  // of a class bar; k = 9 gives a factor of 5. Cumulative plots add the steps up and need no
  // factor.
  const double scale = frequency_plot && !per_class ? 50.0 / (k + 1) : 1.0;
  double running = 0.0;
  for (int j = 1; j <= kFitCurvePoints; ++j) {
    stages.step(j);
    const double x = l + (from_start ? j - 1 : j) * h;
    double y = static_cast<double>(N) * interval_probability(s, d, x, x + h) * scale;
    // interval_probability returns no status, so the flag is the only sign that this point failed.
    if (flagged()) return false;
    if (!frequency_plot && kind == FitDistribution::bernoulli) {
      // Each Bernoulli point carries the full probability of its class, so summing the points
      // would count it many times; the cumulative value is set directly.
      y = static_cast<double>(N) * (std::round(x) == 0.0 ? 1.0 - d.p : 1.0);
    } else if (!frequency_plot) {
      running += y;
      y = running;
    }
    // The percent is taken last so that running stays in counts from one point to the next.
    if (s.frequency_switch == 2) y = 100.0 * y / N;
    out.curve.push_back(GraphPoint{static_cast<float>(x), static_cast<float>(y)});
  }
  stages.end();
  return true;
}

// The Kolmogorov-Smirnov test the switch chooses (2 on the classes, 3 on the
// values); false when the break key ended the continuous test.
bool run_ks_test(const DistributionFitSettings& s, std::span<const float> values, const FitProgress& progress,
                 FitTables& out) {
  const DistributionParameters& d = s.copies;
  if (s.ks_switch == 3) {
    bool first = true;
    double start = 0.0;
    // The lambda shares first and start between calls, so the integration start is fixed once and
    // the whole test uses the same one.
    const auto cdf = [&](double x) { return fitted_cdf(d, x, first, start); };
    if (ks_test_continuous(values, cdf, progress.poll_break, out.ks_d, out.ks_p) != 0) return false;
  } else {
    std::vector<float> observed(static_cast<std::size_t>(out.k)), expected(static_cast<std::size_t>(out.k));
    for (int i = 1; i <= out.k; ++i) {
      // Both columns are cumulative percents, not counts, so N is passed to the test separately.
      observed[static_cast<std::size_t>(i - 1)] = out.table.at(i, 4);
      expected[static_cast<std::size_t>(i - 1)] = out.table.at(i, 8);
    }
    ks_test_categorized(observed, expected, static_cast<float>(out.n), out.ks_d, out.ks_p);
  }
  // Reached only when the test has finished; a break leaves ks_run false.
  out.ks_run = true;
  return true;
}

void run_chi_square_test(FitDistribution kind, FitTables& out) {
  std::vector<float> observed(static_cast<std::size_t>(out.k)), expected(static_cast<std::size_t>(out.k));
  for (int i = 1; i <= out.k; ++i) {
    // The test works on copies of the observed and expected counts, so pooling classes cannot
    // alter the table.
    observed[static_cast<std::size_t>(i - 1)] = out.table.at(i, 1);
    expected[static_cast<std::size_t>(i - 1)] = out.table.at(i, 5);
  }
  chi_square_pooled(observed, expected, out.k, estimated_parameters(kind), out.df, out.chi_square, out.chi_square_p);
}

// Title line 1: the variable and the distribution, with the parameter of a
// counted distribution; the other lines blank.
void compose_distribution_title(const DistributionFitSettings& s, FitDistribution kind, std::int16_t code,
                                std::string_view name, std::array<FixedText<62>, 3>& title) {
  for (FixedText<62>& line : title) line = FixedText<62>(std::string(62, ' '));
  put_at(title[0], 1, "Variable ");
  put_at(title[0], 10, name.substr(0, 8));
  put_at(title[0], 18, "; distribution: ");
  // The distribution's name has columns 34 to 45; a parameter written at 46 covers anything
  // longer.
  put_at(title[0], 34, distribution_name(code));
  if (kind == FitDistribution::binomial) {
    put_at(title[0], 46, "p = ");
    put_at(title[0], 50, format_real_auto_text(static_cast<float>(binomial_p(s.copies)), 8));
  } else if (kind == FitDistribution::poisson) {
    put_at(title[0], 46, "l = ");
    put_at(title[0], 50, format_real_auto_text(s.poisson_lambda, 8));
  } else if (kind == FitDistribution::geometric || kind == FitDistribution::bernoulli) {
    put_at(title[0], 46, "p = ");
    put_at(title[0], 50, format_real_auto_text(kind == FitDistribution::geometric ? s.geometric_p : s.bernoulli_p, 8));
  }
}

void compose_ks_title(FitTables& out) {
  // The digits are placeholders: d is written over columns 24 to 31 and p over 38 to 41, so the
  // wording and the column numbers must change together.
  put_at(out.title[1], 1, "Kolmogorov-Smirnov d = 12345678, p <         ");
  put_at(out.title[1], 24, format_real_auto_text(static_cast<float>(out.ks_d), 8));
  // A marker p is recognised by its exact bits. Its text starts at column 36 so that the equals
  // sign replaces the template's less-than sign.
  if (real4_bits(out.ks_p) == kNotComputedBits) put_at(out.title[1], 36, "=   n.s.  ");
  else put_at(out.title[1], 38, number_text(out.ks_p, 4, 2));
}

void compose_chi_square_title(FitTables& out) {
  put_at(out.title[2], 1, "Chi-Square: 12345678, df = xxx, p = 12345678");
  put_at(out.title[2], 13, format_real_auto_text(out.chi_square, 8));
  // Negative degrees of freedom are shown as 0, while out.df keeps the value the test gave.
  put_at(out.title[2], 28, number_text(std::max<int>(out.df, 0), 3, 0));
  put_at(out.title[2], 37,
         real4_bits(out.chi_square_p) == kNotComputedBits ? "  n.s.  " : format_real_auto_text(out.chi_square_p, 8));
}

}  // namespace

FitOutcome compute_fit_tables(DistributionFitSettings& s, std::int16_t code, std::span<float> values,
                              std::string_view name, const FitProgress& progress, FitTables& out) {
  const FitDistribution kind = fit_kind(code);
  // The stages below read s.copies, so the copies must be refreshed before anything is computed.
  refresh_parameter_copies(s, kind);
  const FitStages stages{progress};
  // The series are filled by appending, so old points must go first. name must not point into out,
  // or it would be wiped here.
  out = FitTables{};
  out.code = code;
  out.variable_name = FixedText<8>(name);
  out.graph_column = graph_column_of(s);
  stages.begin(1, 0);
  std::sort(values.begin(), values.end());
  out.n = static_cast<std::int32_t>(values.size());
  // The clamp keeps the rows inside the table's cells; a Bernoulli fit has two classes whatever
  // the settings say.
  out.k = kind == FitDistribution::bernoulli ? 2 : std::clamp<int>(s.categories, 1, kMaxFitClasses);
  // The flag outlives the computation that raised it; left set, it would make the first check
  // below refuse a good fit.
  distribution_invalid_flag() = 0;
  // An empty variable stops here, before the percent columns divide by N.
  if (!parameters_define_distribution(s, kind) || !(s.width > 0.0f) || out.n < 1) return FitOutcome::invalid;

  double p_low = 0.0;
  if (!share_below_first_class(s, kind, p_low)) return FitOutcome::invalid;
  if (!fill_class_table(s, kind, values, p_low, stages, out)) return FitOutcome::invalid;
  out.row_labels = fit_row_labels(s, kind, out.k);
  if (!fill_expected_curve(s, kind, stages, out)) return FitOutcome::invalid;

  compose_distribution_title(s, kind, code, name, out.title);
  if (kind == FitDistribution::bernoulli) return FitOutcome::done;
  if (s.ks_switch == 2 || s.ks_switch == 3) {
    stages.begin(4, 0);
    // After a break, out still holds the table, labels and curve, but the chi-square test has not
    // run.
    if (!run_ks_test(s, values, progress, out)) return FitOutcome::broken;
    compose_ks_title(out);
  }
  stages.begin(5, 0);
  run_chi_square_test(kind, out);
  compose_chi_square_title(out);
  return FitOutcome::done;
}

}  // namespace qta
