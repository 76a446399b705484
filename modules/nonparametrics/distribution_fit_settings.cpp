// The fit record and the class-count rules.
#include "modules/nonparametrics/distribution_fit_settings.h"

#include <algorithm>
#include <cmath>

#include "shell/graphs/axis_scaling.h"

namespace qta {

// Keeps the one shared record and value list of a distribution fit, and turns an analysis code,
// the data range and the case count into classes, checks and the next code. fit_kind maps the code
// to a kind; lay_out_fit_classes sets limits, width and count in the record, and the parameter and
// Enter checks work from that same record. The record's data minimum and maximum must be filled
// before the layout, which starts from them.
DistributionFitSettings& distribution_fit_settings() {
  static DistributionFitSettings s;
  return s;
}

std::vector<float>& fit_values() {
  static std::vector<float> v;
  return v;
}

// The padding to twelve characters matters because the report header prints exactly twelve. Index
// 0 is code 11, so code 16, chi-square, is entry 5.
const std::array<std::string_view, 11> kDistributionNameTable = {
    "Normal      ", "Rectangular ", "Exponential ", "Gamma       ", "Lognormal   ", "Chi-Square  ",
    "Binomial    ", "Poisson     ", "Geometric   ", "Bernoulli   ", "Beta        "};

std::string_view distribution_name(std::int16_t analysis_code) {
  const int k = analysis_code - kFirstFitCode;
  if (k < 0 || k >= static_cast<int>(kDistributionNameTable.size())) return kDistributionNameTable[0];
  return kDistributionNameTable[static_cast<std::size_t>(k)];
}

// The cast relies on the enum counting from 1 in code order, so code 14 becomes value 4, gamma. A
// code outside 11 to 20 falls back to normal.
FitDistribution fit_kind(std::int16_t analysis_code) {
  if (analysis_code < 11 || analysis_code > 20) return FitDistribution::normal;
  return static_cast<FitDistribution>(analysis_code - 10);
}

bool is_discrete_code(std::int16_t analysis_code) { return analysis_code >= 17 && analysis_code <= 20; }

bool is_counted_kind(FitDistribution kind) {
  return kind == FitDistribution::binomial || kind == FitDistribution::poisson || kind == FitDistribution::geometric;
}

// The division drops the remainder: 99 cases give k = 9 and 20 classes, 250 give 50, 400 give 80
// and 510 give 50. The result can exceed kMaxFitClasses, so a caller must bound it.
int default_category_count(std::int32_t n) {
  const std::int32_t k = n / 10;
  if (k < 10) return 20;
  if (k > 50) return 50;
  return static_cast<int>(2 * k);
}

int count_categories_in_range(float lower, float upper, float width) {
  // The negated test also turns away a NaN width. The one below stops a NaN or huge quotient
  // before the cast to int, which would be undefined for it.
  if (!(width > 0.0f)) return 0;
  const float k = (upper - lower) / width;
  if (!(k < 32767.0f)) return 32767;
  return k > 0.0f ? static_cast<int>(k) : 0;
}

int choose_entry_decimals(float value) {
  const float a = std::fabs(value);
  if (!(a > 1.0f)) return 5;
  // 123.4 has a log10 near 2.09, so it gets 4 decimals; -123.4 gets 3, leaving a place for the
  // sign.
  int d = 6 - static_cast<int>(std::log10(a));
  if (value < 0.0f) --d;
  return d;
}

void refresh_parameter_copies(DistributionFitSettings& s, FitDistribution kind) {
  DistributionParameters& d = s.copies;
  // Resetting first keeps the parameters of an earlier kind out of the copies.
  d = DistributionParameters{};
  d.kind = kind;
  d.lower = s.lower;
  d.upper = s.upper;
  d.data_minimum = s.data_minimum;
  switch (kind) {
    case FitDistribution::normal:
      d.mean = s.mean;
      d.variance = s.variance;
      break;
    case FitDistribution::lognormal:
      d.mean = s.log_mean;
      d.variance = s.log_variance;
      break;
    case FitDistribution::exponential:
      d.lambda = s.lambda;
      break;
    case FitDistribution::gamma:
      d.alpha = s.alpha;
      d.beta = s.beta;
      break;
    case FitDistribution::chi_square:
      d.nu = s.degrees_of_freedom;
      break;
    case FitDistribution::binomial:
      d.trials = s.trials;
      d.mean = s.mean;
      break;
    case FitDistribution::poisson:
      d.lambda = s.poisson_lambda;
      break;
    case FitDistribution::geometric:
      d.p = s.geometric_p;
      break;
    case FitDistribution::bernoulli:
      d.p = s.bernoulli_p;
      break;
    case FitDistribution::rectangular:
      break;
  }
}

bool parameters_define_distribution(const DistributionFitSettings& s, FitDistribution kind) {
  switch (kind) {
    case FitDistribution::normal:
      return s.variance > 0.0f;
    case FitDistribution::lognormal:
      return s.log_variance > 0.0f;
    case FitDistribution::exponential:
      return s.lambda > 0.0f;
    case FitDistribution::gamma:
      return s.alpha > 0.0f && s.beta > 0.0f;
    case FitDistribution::chi_square:
      return s.degrees_of_freedom >= 1.0f;
    case FitDistribution::binomial: {
      // Trials are checked before they divide. A mean of 4 with 10 trials gives p = 0.4; a mean of
      // 12 gives 1.2 and fails.
      if (!(s.trials >= 1.0f)) return false;
      const double p = static_cast<double>(s.mean) / static_cast<double>(s.trials);
      return p >= 0.0 && p <= 1.0;
    }
    case FitDistribution::poisson:
      return s.poisson_lambda > 0.0f;
    case FitDistribution::geometric:
      return s.geometric_p > 0.0f && s.geometric_p < 1.0f;
    case FitDistribution::bernoulli:
      return s.bernoulli_p >= 0.0f && s.bernoulli_p <= 1.0f;
    case FitDistribution::rectangular:
      return s.mean_frequency >= 0.0f;
  }
  return false;
}

void lay_out_fit_classes(DistributionFitSettings& s, std::int16_t code, std::int32_t n, bool per_distribution) {
  const FitDistribution kind = fit_kind(code);
  const int k0 = default_category_count(n);
  float low = s.data_minimum, high = s.data_maximum, width = 1.0f;
  widen_axis_range(low, high, width, kMaxFitClasses, k0);
  if (per_distribution) {
    // The floors come after the widening, which may carry the lower limit below what the
    // distribution allows, and before the count, so classes are counted over the raised range.
    if (kind == FitDistribution::exponential || kind == FitDistribution::chi_square) low = std::max(low, 0.0f);
    if (kind == FitDistribution::gamma || kind == FitDistribution::lognormal) low = std::max(low, 0.01f);
  }
  s.lower = low;
  s.upper = high;
  s.width = width;
  s.categories = static_cast<std::int16_t>(std::clamp(count_categories_in_range(low, high, width), 1, kMaxFitClasses));
  if (per_distribution && is_discrete_code(code)) {
    s.lower = std::round(std::max(s.lower, 0.0f));
    s.upper = s.data_maximum;
    if (kind == FitDistribution::bernoulli) {
      s.lower = 0.0f;
      s.upper = 1.0f;
      s.categories = 2;
      s.width = 1.0f;
    } else {
      // Counted data get whole-number classes.
      if (kind == FitDistribution::geometric) s.lower = 1.0f;
      // Limits 0 and 120 give span 121, count 50 and w = 2.42, raised to 3, hence 120 / 3 = 40
      // classes. Rounding up keeps the class width a whole number.
      const float span = s.upper - s.lower + 1.0f;
      const int count = std::max(1, static_cast<int>(std::lround(std::min(span, 50.0f))));
      float w = std::max(1.0f, span / static_cast<float>(count));
      if (w != std::trunc(w)) w = std::trunc(w) + 1.0f;
      s.width = w;
      if (kind == FitDistribution::geometric) {
        // A geometric fit keeps count itself: a data maximum of 7 gives span 7, width 1, lower
        // limit 1 and 7 classes.
        s.lower = w;
        s.categories = static_cast<std::int16_t>(count);
      } else {
        s.categories = static_cast<std::int16_t>(
            std::clamp(count_categories_in_range(s.lower, s.upper, w), 1, kMaxFitClasses));
      }
    }
  }
  s.mean_frequency = static_cast<float>(n) / static_cast<float>(s.categories);
}

std::string_view fit_enter_check(const DistributionFitSettings& s, std::int16_t code) {
  const FitDistribution kind = fit_kind(code);
  // Negated so that equal limits and NaN fail as well.
  if (!(s.lower < s.upper)) return " Lower limit > upper limit; change limits (options l and u).";
  if (kind == FitDistribution::geometric && s.lower < 1.0f) return " Invalid lower limit; must be \xF2 1.0.";
  if (kind == FitDistribution::chi_square && s.degrees_of_freedom < 1.0f) return " Degrees of freedom must be >= 1.0.";
  if (kind == FitDistribution::chi_square && (s.lower < 0.0f || !(s.upper > 0.0f)))
    return " Invalid upper or lower limit; must be > 0.0.";
  if ((kind == FitDistribution::binomial || kind == FitDistribution::poisson) && s.lower < 0.0f)
    return " Invalid lower limit; must be \xF2 0.0.";
  if (kind == FitDistribution::lognormal && !(s.lower > 0.0f)) return " Invalid lower limit; must be > 0.0.";
  return {};
}

std::int16_t next_fit_code(std::int16_t code, bool zero_one) {
  if (!is_discrete_code(code)) return static_cast<std::int16_t>(code >= 16 ? 11 : code + 1);
  std::int16_t next = static_cast<std::int16_t>(code >= 20 ? 17 : code + 1);
  // Code 19 moves on to 20 only for zero-one data; otherwise it wraps to 17.
  if (next == 20 && !zero_one) next = 17;
  return next;
}

}  // namespace qta
