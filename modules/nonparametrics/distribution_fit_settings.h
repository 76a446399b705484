// The record of a distribution fit: what the fitting screen edits and the
// table computation reads, kept for the whole run of the program, with the
// names of the distributions and the small layout rules of the classes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "modules/nonparametrics/distribution_functions.h"

namespace qta {

constexpr int kMaxFitValues = 16000;
constexpr int kMaxFitClasses = 50;
constexpr int kFirstFitCode = 11;  // analysis codes 11..20: normal .. Bernoulli

struct DistributionFitSettings {
  float lower = 0, upper = 0;
  float mean = 0, variance = 0;
  float alpha = 0, beta = 0;
  float mean_frequency = 0;
  float lambda = 0;
  float log_mean = 0, log_variance = 0;
  float degrees_of_freedom = 0;
  DistributionParameters copies;  // the 8-byte copies, refreshed per computation
  float data_minimum = 0, data_maximum = 0;
  float trials = 0;
  float poisson_lambda = 0;
  float geometric_p = 0;
  float bernoulli_p = 0;
  std::int16_t plot_switch = 1;       // 1 frequency, 2 cumulative distribution
  std::int16_t frequency_switch = 1;  // 1 raw, 2 relative frequencies (%)
  float width = 0;
  std::int16_t categories = 20;
  std::int16_t ks_switch = 1;  // 1 no, 2 categorized, 3 continuous
};
DistributionFitSettings& distribution_fit_settings();

// The kept values of the fitted variable (in case order until sorted).
std::vector<float>& fit_values();

// Twelve characters each; entry k belongs to analysis code 10 + k (the 11th is never chosen).
extern const std::array<std::string_view, 11> kDistributionNameTable;
std::string_view distribution_name(std::int16_t analysis_code);
FitDistribution fit_kind(std::int16_t analysis_code);
bool is_discrete_code(std::int16_t analysis_code);
// Binomial, Poisson and geometric: the distributions of counts.
bool is_counted_kind(FitDistribution kind);

// n / 10: below 10 gives 20, above 50 gives 50, else twice it.
int default_category_count(std::int32_t n);
// The whole part of (upper - lower) / width.
int count_categories_in_range(float lower, float upper, float width);
// 5 for |x| <= 1; else 6 - int(log10 |x|), one fewer for a negative x.
int choose_entry_decimals(float value);

// The 8-byte copies of the limits and of the parameters of this distribution.
void refresh_parameter_copies(DistributionFitSettings& s, FitDistribution kind);
// False when the parameters define no distribution (a rate, shape, scale or
// variance not above 0, a p outside its range, fewer than one trial, a
// negative mean frequency).
bool parameters_define_distribution(const DistributionFitSettings& s, FitDistribution kind);

// Lays the classes out over the data range: the default count, limits widened
// to a rounded width for at most 50 classes, and with per_distribution the
// floors of the continuous distributions and the whole-number classes of the
// discrete ones. The mean frequency follows the count.
void lay_out_fit_classes(DistributionFitSettings& s, std::int16_t code, std::int32_t n, bool per_distribution);

// The first of the Enter checks that fails, as its message; empty when all pass.
std::string_view fit_enter_check(const DistributionFitSettings& s, std::int16_t code);

// The next distribution of the group after `code`; the Bernoulli only for zero-one data.
std::int16_t next_fit_code(std::int16_t code, bool zero_one);

}  // namespace qta
