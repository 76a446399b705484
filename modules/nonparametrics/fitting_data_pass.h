// The data pass of a distribution fit: the valid values of one variable over
// all cases (frequency weights as copies), their range, whether they are
// whole numbers or only zeros and ones, and the default parameters of the ten
// distributions from running moments in 4-byte reals.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "modules/nonparametrics/distribution_fit_settings.h"

namespace qta {

// The running statistics of the pass, one value at a time.
struct FitAccumulator {
  std::vector<float>* values = nullptr;  // kept values (at most kMaxFitValues)
  std::int32_t n = 0;
  std::int32_t positive = 0;  // values above 0, the count of the log moments
  float mean = 0, m2 = 0;
  float log_mean = 0, log_m2 = 0;
  float minimum = 3.0e30f, maximum = -3.0e30f;
  bool whole_numbers = true;
  bool zero_one = true;
  bool all_at_least_one = true;
  bool overflow = false;  // a value came after the 16000th
};
// Adds one value; false (with overflow set) when 16000 are already kept.
bool add_fit_value(FitAccumulator& a, float x);

// Stores the estimates of the finished pass in the settings.
void store_fit_estimates(const FitAccumulator& a, DistributionFitSettings& s);

// Results of read_fit_values.
struct FitPassResult {
  std::int32_t n = 0;
  double unweighted_cases = 0;
  float minimum = 0, maximum = 0;
  bool whole_numbers = false, zero_one = false;
};

// Reads variable `variable` (1-based) of the open data file with its
// missing-data code into fit_values() and the estimates into the settings.
// 0 ready; 1 after " error reading data file " or " not enough valid cases ".
// " two many valid cases " stops reading and goes on with 16000 values.
int read_fit_values(int variable, double missing_code, FitPassResult& result);

// One beep and the text on the bottom row with the key prompt.
void show_fit_message(std::string_view text);

}  // namespace qta
