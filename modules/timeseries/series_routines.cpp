// Shared series routines.
#include "modules/timeseries/series_routines.h"

#include <algorithm>
#include <cmath>

#include "shell/screen/messages.h"
#include "shell/startup/module_frame.h"

namespace qta {

namespace {
// Differences and smooths a series through spans the caller owns, tests magnitudes and reports two
// data faults on screen. The smoother reads its neighbours through the reflection routine, which
// takes its places from the working copy, so the copy must be filled first. Nothing is kept
// between calls.
constexpr int kZeroVarianceMessage = 31;
constexpr int kTooLargeMessage = 32;
constexpr float kLargestSeriesValue = 1.0E14f;  // single precision on purpose
}  // namespace

void difference_at_lag(std::int16_t& first, std::int16_t& last, std::span<float> series, int lag) {
  auto at = [&](int place) -> float& { return series[static_cast<std::size_t>(place - 1)]; };
  if (lag > 0) {
    first = static_cast<std::int16_t>(first + lag);
    // Running down keeps at(i - lag) undifferenced until it is used: 1, 3, 6 at lag 1 becomes 1,
    // 2, 3 with first = 2. Places below the new first keep their old values.
    for (int i = last; i >= first; --i) at(i) = at(i) - at(i - lag);
  } else {
    const int k = -lag;
    last = static_cast<std::int16_t>(last - k);
    for (int i = first; i <= last; ++i) at(i) = at(i) - at(i + k);
  }
}

float reflected_value(std::span<const float> work, int index, int count, float sign, int offset) {
  if (count < 1) fail_with_system_error(1);
  float f = 1.0f;
  int j = index;
  while (j < 1 || j > count) {
    // With count 5, index -1 becomes 3 and index 7 also becomes 3. A far index bounces repeatedly:
    // with count 3, 8 goes to -2, 4, then 2, so sign is applied three times.
    j = j < 1 ? 2 - j : 2 * count - j;
    f *= sign;
    // One place reflects onto itself; the plain rule would never end.
    if (count == 1) j = 1;
  }
  return work[static_cast<std::size_t>(offset + j - 1)] * f;
}

void smooth_daniell(std::span<const float> source, std::span<float> destination, std::span<float> work, int count,
                    int half_length, float sign, int offset) {
  const int m = half_length;
  if (m <= 0) return;
  for (int i = 1; i <= count; ++i) {
    const auto at = static_cast<std::size_t>(offset + i - 1);
    work[at] = source[at];
    destination[at] = source[at];
  }
  const float c = 1.0f / static_cast<float>(2 * m);
  auto w = [&](int j) { return reflected_value(work, j, count, sign, offset); };
  for (int i = 1; i <= count; ++i) {
    float y = work[static_cast<std::size_t>(offset + i - 1)];
    for (int j = 1; j <= m - 1; ++j) y = y + w(i - j) + w(i + j);
    // The unscaled weights add up to 1 + 2(m - 1) + 1 = 2m, so c brings them to 1; m = 1 gives
    // 0.25, 0.5, 0.25.
    y = (y + 0.5f * (w(i - m) + w(i + m))) * c;
    destination[static_cast<std::size_t>(offset + i - 1)] = y;
  }
}

bool values_too_large(float a, float b) { return std::max(std::fabs(a), std::fabs(b)) > kLargestSeriesValue; }

int report_zero_variance() {
  sound_beep();
  show_message(kZeroVarianceMessage);
  return 1;
}

int report_values_too_large() {
  sound_beep();
  show_message(kTooLargeMessage);
  return 1;
}

}  // namespace qta
