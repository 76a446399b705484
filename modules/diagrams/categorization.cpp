// Categorization: default range, boundaries scanner, counting methods and
// integer counts.
#include "modules/diagrams/categorization.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "shell/core/number_fields.h"

namespace qta {
namespace {

// Turns the values of a variable into category bounds and counts held in a DiagramJob. Bounds are
// proposed as a unit-width range, scanned from typed text, spaced at a fixed width, or found by
// equal capacity. Equal capacity yields bounds and counts in one pass over sorted records, whereas
// other bounds must be in the job before count_by_bounds sends its records through category_of.
// Renumbering for the INTEGER scale overwrites the bounds, so it has to follow the counting, and
// rounding works on the finished counts.
constexpr float kStepDivisor = 10000000.0f;
constexpr float kCountCap = 32000.0f;
constexpr float kMinBoundGap = 1.0e-6f;  // single precision, as the bounds

// Halves away from zero.
float round_half_away(float x) { return std::round(x); }

bool is_whole(float x) { return x == std::trunc(x); }

}  // namespace

float scale_to_step(float x) { return std::fabs(x) / kStepDivisor; }

// A category excludes its lower bound, so whole-number data get bounds slightly above the whole
// numbers. For 3 to 10 the step is 1.0e-6, giving about 2.000001 to 10.000001 and a count of 8.
// Fractional ends of 2.4 and 7.8 need no step and give 2 to 8, count 6.
void compute_default_range(float minimum, float maximum, float& low, float& high, std::int32_t& count) {
  float lo = minimum;
  float hi = maximum;
  float step = 0.0f;
  if (is_whole(lo) || is_whole(hi)) step = std::max(scale_to_step(lo), scale_to_step(hi));
  if (is_whole(lo)) lo = lo - 1.0f + step;
  else if (lo < 0.0f) lo = std::trunc(lo) - std::max(1.0f, step) + step;
  else lo = std::trunc(lo);
  if (is_whole(hi)) hi = hi + step;
  else if (hi >= 0.0f) hi = std::trunc(hi) + std::max(1.0f, step);
  low = lo;
  high = hi;
  count = static_cast<std::int32_t>(round_half_away(std::min(hi - lo, kCountCap)));
}

bool is_number_char(char c) { return c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'); }

int scan_next_number(std::string_view text, int& position, double& value, int length, bool& error) {
  error = false;
  const int last = std::min<int>(length, static_cast<int>(text.size()));
  while (position <= last && text[static_cast<std::size_t>(position - 1)] == ' ') ++position;
  if (position > last) return 1;
  if (!is_number_char(text[static_cast<std::size_t>(position - 1)])) {
    error = true;
    return 1;
  }
  const int first = position;
  bool point = false;
  while (position <= last) {
    const char c = text[static_cast<std::size_t>(position - 1)];
    if (!is_number_char(c)) break;
    // A sign inside a field starts the next one, as a second point does below: 1-2 splits into 1
    // and -2, and 1.2.3 into 1.2 and .3.
    if ((c == '+' || c == '-') && position > first) break;
    if (c == '.') {
      if (point) break;
      point = true;
    }
    ++position;
  }
  const std::string field(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(position - first)));
  std::int16_t at = 1;
  bool overflow = false;
  if (!parse_real(field, at, static_cast<int>(field.size()), 4, value, overflow) || overflow) {
    error = true;
    return 1;
  }
  return 0;
}

std::string_view bounds_error_text(int error) {
  switch (error) {
    case kBoundsDescending: return " a > b ";
    case kBoundsTooMany: return " too many ";
    case kBoundsUnexpected: return " Unexpected character ";
    case kBoundsTooFew: return " Define at least 2 categories ";
    default: return "";
  }
}

int scan_category_bounds(std::string_view text, int max_count, std::span<float> bounds, int& count) {
  count = 0;
  double previous = -static_cast<double>(FLT_MAX);
  int position = 1;
  double x = 0.0;
  bool error = false;
  while (scan_next_number(text, position, x, static_cast<int>(text.size()), error) == 0) {
    if (x < previous) return kBoundsDescending;
    if (count >= max_count || count >= static_cast<int>(bounds.size())) return kBoundsTooMany;
    bounds[static_cast<std::size_t>(count++)] = static_cast<float>(x);
    previous = x;
  }
  if (error) return kBoundsUnexpected;
  if (count < 3) return kBoundsTooFew;
  return kBoundsOk;
}

bool bounds_cover_range(std::span<const float> bounds, int count, float data_minimum, float data_maximum) {
  if (count < 1 || static_cast<std::size_t>(count) > bounds.size()) return false;
  return !(bounds[0] > data_minimum) && !(bounds[static_cast<std::size_t>(count - 1)] < data_maximum);
}

void count_equal_capacity(DiagramJob& job, std::int32_t records, const CaseValueFetch& fetch) {
  const int n = job.categories;
  const float minimum = job.minimum[0];
  job.bound(1) = minimum;
  double s = 0.0;
  double p = 0.0;
  int m = 0;
  std::int32_t i = 1;
  float value = 0.0f;
  float weight = 0.0f;
  for (int k = 1; k <= n && i <= records; ++k) {
    const double target = static_cast<double>(job.valid_weight) * k / n;
    // Ties may already have carried the sum past this target, and then k yields no category. With
    // unit weights, n = 3 and values 1 2 2 2 3 4, the first category grows to weight 4, the target
    // 4 of k = 2 is skipped, and the job ends with two categories of 4 and 2.
    if (k < n && s >= target) continue;
    float last = 0.0f;
    // The last category takes every record left, whatever the float sums say.
    while (i <= records && (k == n || s < target)) {
      fetch(i++, value, weight);
      s += weight;
      last = value;
    }
    while (i <= records) {
      fetch(i, value, weight);
      if (value != last) break;
      s += weight;
      ++i;
    }
    ++m;
    job.count(m) = static_cast<float>(s - p);
    job.bound(m + 1) = last;
    p = s;
  }
  job.categories = static_cast<std::int16_t>(m);
  // When the first category holds nothing but the minimum, its two bounds would be equal, so b(1)
  // moves down by the width of the second category.
  if (m >= 2 && job.bound(2) == minimum) job.bound(1) = minimum - (job.bound(3) - job.bound(2));
}

int set_equal_width_bounds(DiagramJob& job, float width, bool round_to_whole) {
  const int n = job.categories;
  float previous = -1.0e18f;
  for (int k = 0; k <= n; ++k) {
    float b = job.minimum[0] + static_cast<float>(k) * width;
    if (round_to_whole) b = round_half_away(b);
    // Rounding can merge neighbours: from 1 with width 0.4 the second bound 1.4 becomes 1 again
    // and the gap is 0. Bounds before that point are already stored when 1 is returned.
    if (b - previous < kMinBoundGap) return 1;
    job.bound(k + 1) = b;
    previous = b;
  }
  return 0;
}

int category_of(const DiagramJob& job, float x) {
  const int n = job.categories;
  const auto first = job.bounds.begin() + 1;
  const auto last = job.bounds.begin() + n + 1;
  // This finds the first upper bound not less than x, so a value equal to a bound stays in the
  // category below it. With bounds 0, 10, 20 the value 10 gives 1, 10.5 gives 2, and 25 finds
  // nothing and gives n = 2.
  const auto it = std::lower_bound(first, last, x);
  if (it == last) return n;
  return static_cast<int>(it - first) + 1;
}

void count_by_bounds(DiagramJob& job, std::int32_t records, const CaseValueFetch& fetch) {
  std::array<double, kMaxBounds> sums{};
  float value = 0.0f;
  float weight = 0.0f;
  for (std::int32_t i = 1; i <= records; ++i) {
    fetch(i, value, weight);
    sums[static_cast<std::size_t>(category_of(job, value) - 1)] += weight;
  }
  for (int k = 1; k <= job.categories; ++k) job.count(k) = static_cast<float>(sums[static_cast<std::size_t>(k - 1)]);
}

void number_categories(DiagramJob& job) {
  for (int k = 1; k <= job.categories + 1; ++k) {
    job.saved_bound(k) = job.bound(k);
    job.bound(k) = static_cast<float>(k - 1);
  }
}

void round_category_counts(std::span<float> counts, int n, std::int32_t valid_cases, std::int32_t& rounded_total) {
  std::array<float, kMaxBounds> weighted{};
  std::int64_t total = 0;
  for (int k = 0; k < n; ++k) {
    weighted[static_cast<std::size_t>(k)] = counts[static_cast<std::size_t>(k)];
    counts[static_cast<std::size_t>(k)] = round_half_away(counts[static_cast<std::size_t>(k)]);
    total += static_cast<std::int64_t>(counts[static_cast<std::size_t>(k)]);
  }
  rounded_total = static_cast<std::int32_t>(total);
  while (total != valid_cases) {
    const bool too_large = total > valid_cases;
    int chosen = -1;
    float best = 0.0f;
    for (int k = 0; k < n; ++k) {
      const float excess = counts[static_cast<std::size_t>(k)] - weighted[static_cast<std::size_t>(k)];
      // Starting from 0, the strict comparison takes the largest error in the unwanted direction,
      // and the first of equals. Counts 1.5, 1.5, 1.0 round to 2, 2, 1; for 4 valid cases the
      // first drops to 1, and its excess of -0.5 keeps it from being chosen again.
      if (too_large ? excess > best : excess < best) {
        best = excess;
        chosen = k;
      }
    }
    if (chosen < 0) break;
    counts[static_cast<std::size_t>(chosen)] += too_large ? -1.0f : 1.0f;
    total += too_large ? -1 : 1;
  }
}

}  // namespace qta
