// The data pass of the fit through the shell's case reader.
#include "modules/nonparametrics/fitting_data_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/nonparametrics_messages.h"
#include "shell/core/byte_codec.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_text.h"

namespace qta {

namespace {

// Reads one variable through the case reader and prepares a distribution fit. Each accepted value
// passes from case_value through the missing-data test to add_fit_value, which keeps it in
// fit_values() and updates running moments and flags; store_fit_estimates then turns these into
// default parameters in the shared settings. The pass has to run before the fit tables are
// computed, since they work on the same values and settings. It owns the file position and the
// progress row while it runs and puts both back through one closing step.
constexpr float kWholeNumberLimit = 2.0E9f;
constexpr int kPassProgressRow = 17;
constexpr int kPromptRow = 19;

// A record that does not hold the variable gives a special value instead of a read outside the
// record.
double case_value(std::span<const std::byte> record, int variable) {
  const CaseValuePlace place = case_value_place(variable);
  return holds_case_value(record, place) ? case_value_real8(record, place) : special_value8(1);
}

}  // namespace

bool add_fit_value(FitAccumulator& a, float x) {
  if (a.n >= kMaxFitValues) {
    a.overflow = true;
    return false;
  }
  // Written as a negated test so that a value failing any comparison, NaN included, clears the
  // flag. Negative whole numbers clear it too.
  if (!(std::fabs(x) < kWholeNumberLimit && std::trunc(x) == x && x >= 0.0f)) a.whole_numbers = false;
  if (x != 0.0f && x != 1.0f) a.zero_one = false;
  if (!(x >= 1.0f)) a.all_at_least_one = false;
  ++a.n;
  if (a.values != nullptr) a.values->push_back(x);
  a.minimum = std::min(a.minimum, x);
  a.maximum = std::max(a.maximum, x);
  // Running update: d uses the old mean, the line for m2 the new one, so the order matters. For 2
  // then 4 the mean goes from 2 to 3 and m2 becomes (4 - 3) * 2 = 2, a variance of 2 / 1.
  const float d = x - a.mean;
  a.mean += d / static_cast<float>(a.n);
  a.m2 += (x - a.mean) * d;
  if (x > 0.0f) {
    // The log moments count the positive values only: ln x has no value at 0.
    ++a.positive;
    const float lx = std::log(x);
    const float e = lx - a.log_mean;
    a.log_mean += e / static_cast<float>(a.positive);
    a.log_m2 += (lx - a.log_mean) * e;
  }
  return true;
}

void store_fit_estimates(const FitAccumulator& a, DistributionFitSettings& s) {
  const float n1 = static_cast<float>(a.n - 1);
  s.data_minimum = a.minimum;
  s.data_maximum = a.maximum;
  s.mean = a.mean;
  s.variance = a.n > 1 ? a.m2 / n1 : 0.0f;
  s.log_mean = a.log_mean;
  s.log_variance = a.positive > 1 ? a.log_m2 / static_cast<float>(a.positive - 1) : 0.0f;
  // Moment estimates with alpha * beta equal to the mean: mean 3 and variance 2 give 4.5 and
  // 0.667. Constant data has variance 0 and would divide by it, so both become 0.
  if (s.variance > 0.0f) {
    s.alpha = a.mean * a.mean / s.variance;
    s.beta = s.variance / a.mean;
  } else {
    s.alpha = 0.0f;
    s.beta = 0.0f;
  }
  s.lambda = a.mean > 0.0f ? 1.0f / a.mean : 0.0f;
  s.degrees_of_freedom = a.mean;
  s.trials = a.maximum;
  s.poisson_lambda = a.mean;
  // On 1, 2, ... the likelihood estimate is 1 / mean; with zeros in the data
  // the support 0, 1, ... gives 1 / (mean + 1).
  s.geometric_p = a.all_at_least_one ? 1.0f / a.mean : 1.0f / (a.mean + 1.0f);
  // The mean of zeros and ones is the share of ones: 0, 1, 1, 1 gives 0.75. For other data the
  // earlier setting stays.
  if (a.zero_one) s.bernoulli_p = a.mean;
}

void show_fit_message(std::string_view text) {
  sound_beep();
  show_error_wait_key(static_cast<int>(text.size()), text, kNonparPressAnyKey);
}

int read_fit_values(int variable, double missing_code, FitPassResult& result) {
  SharedSettings& s = shared_settings();
  std::vector<float>& kept = fit_values();
  kept.clear();
  kept.reserve(kMaxFitValues);
  FitAccumulator a;
  a.values = &kept;
  result = FitPassResult{};
  clear_span_at(kPromptRow, 2, 78);
  const int w = data_description().value_width == 8 ? 8 : 4;
  // Room for the case number and all variables at the file's value width, with at least one
  // variable so the buffer is never without a value place.
  std::vector<std::byte> record(static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, s.variable_count)));
  const std::int16_t saved_row = s.progress_row;
  s.progress_row = kPassProgressRow;
  rewind_data_file();
  open_case_progress_bar();
  // Called before any message, also after a read error, so the file is rewound and the caller's
  // progress row is back on each way out.
  auto finish = [&] {
    rewind_data_file();
    finish_progress_bar();
    s.progress_row = saved_row;
  };
  bool full = false;
  for (std::int32_t i = 1; i <= s.case_count && !full; ++i) {
    const int read = read_next_case(i, record);
    // Comes before the tests below so that the bar also moves for cases left out.
    update_progress_bar(i);
    if (read == kCaseLeftOut) continue;
    if (read == kCaseStop) {
      finish();
      show_fit_message(" error reading data file ");
      return 1;
    }
    const double x = case_value(record, variable);
    if (!valid_value(x, missing_code)) continue;
    const WeightState& weight = weight_state();
    // A weight of 2 or more takes the value again until the copies reach it.
    const double copies = weight.on && weight.weight8 >= 2.0 ? std::ceil(weight.weight8) : 1.0;
    for (double c = 1.0; c <= copies; c += 1.0) {
      if (!add_fit_value(a, static_cast<float>(x))) {
        full = true;
        break;
      }
    }
    result.unweighted_cases += 1.0;
  }
  finish();
  if (full) show_fit_message(" two many valid cases ");
  // Too few values return before the estimates are stored, so the settings keep their earlier
  // parameters. Copies count here: one case of weight 4 is enough.
  if (a.n < 4) {
    show_fit_message(" not enough valid cases ");
    return 1;
  }
  store_fit_estimates(a, distribution_fit_settings());
  result.n = a.n;
  result.minimum = a.minimum;
  result.maximum = a.maximum;
  result.whole_numbers = a.whole_numbers;
  result.zero_one = a.zero_one;
  return 0;
}

}  // namespace qta
