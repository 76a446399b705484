// Axis scaling: grid fitting in 4-byte reals.
//
// Grid values are computed as base + j * step (never by accumulation), so a
// tiny step at a large magnitude cannot stall a loop; j is bounded by the
// grid itself (low - base < 10^k and step >= 10^(k-2)).
#include "shell/graphs/axis_scaling.h"

#include <cmath>

#include "shell/graphs/graph_records.h"

namespace qta {
namespace {

constexpr float kMultipliers[] = {1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f};
constexpr int kMaxGridSteps = 1000;  // far above any reachable j

void fit_grid(float low, float high, int limit, float& low_out, float& high_out, float& step_out) {
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) {
    // No usable range (an empty series): a plain unit axis.
    low = 0.0f;
    high = 1.0f;
  }
  const float d = high - low;
  const int k = static_cast<int>(std::log10(d) + 1.0f);  // truncated toward zero
  const float power = std::pow(10.0f, static_cast<float>(k));
  float quotient = low / power;
  float whole = std::trunc(quotient);
  if (quotient < 0 && whole != quotient) whole -= 1.0f;
  const float base = whole * power;
  const float unit = std::pow(10.0f, static_cast<float>(k - 2));
  for (std::size_t m = 0; m < std::size(kMultipliers); ++m) {
    const float step = kMultipliers[m] * unit;
    int j = 0;
    while (j < kMaxGridSteps && base + static_cast<float>(j + 1) * step < low) ++j;
    low_out = base + static_cast<float>(j) * step;
    int h = 1;
    while (h < 4 * kMaxGridSteps && base + static_cast<float>(h) * step < high) ++h;
    high_out = base + static_cast<float>(h) * step;
    step_out = step;
    if (!(d / step > static_cast<float>(limit))) break;
  }
}

}  // namespace

void nice_axis_steps(float low, float high, float& low_out, float& high_out, int intervals, float& step_out) {
  fit_grid(low, high, intervals, low_out, high_out, step_out);
}

void widen_zero_range(float low, float high, float& low_out, float& high_out, float fraction) {
  const float d = high == low ? 1.0f : high - low;
  float w = d * fraction;
  // Doubling is bounded: after 200 rounds w is at least 1 or infinite.
  for (int round = 0; round < 200 && (w == 0.0f || low - w == low || high + w == high); ++round) {
    fraction *= 2.0f;
    w = std::max(1.0f, d * fraction);
  }
  low_out = low - w;
  high_out = high + w;
}

void nice_axis_scale(float low, float high, float& low_out, float& high_out, float& step_out) {
  const bool whole_limits = high - low <= 36.0f && std::fabs(low) > 999999.0f;
  float lo = low, hi = high;
  if (lo == hi) widen_zero_range(low, high, lo, hi, 0.01f);
  fit_grid(lo, hi, 8, low_out, high_out, step_out);
  if (whole_limits) {
    low_out = std::round(low_out);  // halves away from zero
    high_out = std::round(high_out);
    step_out = 1.0f;
  }
}

void widen_axis_range(float& low, float& high, float& step_out, int count1, int count2) {
  if (high - low < 0.00001f) {
    low -= 0.01f;
    high += 0.01f;
  }
  const float m = (high - low) / 10.0f;
  const float wide_low = low - m, wide_high = high + m;
  const int intervals = std::max(5, std::min(count1, count2));
  float lo = 0, hi = 0, step = 0;
  nice_axis_steps(wide_low, wide_high, lo, hi, intervals, step);
  if (lo + step <= wide_low) lo += step;
  if (hi - step >= wide_high) hi -= step;
  low = lo;
  high = hi;
  if ((high - low) / step < 5.0f) step /= 2.0f;
  step_out = step;
}

float set_plot_axis_ranges(float& y_low, float& y_high, float& y_step, float x_low, float x_high) {
  GraphOptions& o = graph_records().options;
  o.range1_kind = 2;
  o.range1_min = x_low;
  o.range1_max = x_high + (x_high - x_low) * 0.1f;
  float fitted_low = 0, fitted_high = 0, step = 0;
  nice_axis_scale(o.range1_min, o.range1_max, fitted_low, fitted_high, step);
  o.range1_step = step;
  if (y_low == y_high) nice_axis_scale(y_low, y_high, y_low, y_high, y_step);
  o.range2_kind = 3;
  o.range2_min = y_low;
  o.range2_max = y_high;
  o.range2_step = y_step;
  graph_records().work.at(81) = 1;
  return y_step;
}

}  // namespace qta
