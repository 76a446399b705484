// The series store and its loader.
#include "modules/timeseries/series_store.h"

#include <algorithm>
#include <bit>

#include "shell/core/number_special.h"

namespace qta {

// Holds the series in memory and fills them case by case. The loader marks gaps with the missing
// pattern while cases arrive, tracking runs and last valid places for X and Y separately.
// Finishing then cuts the trailing gaps, tests the longest inner run and fills what remains. Store
// and descriptor are single static objects, so callers share their contents.
float series_missing_value() { return std::bit_cast<float>(kSeriesMissingBits); }

bool is_series_missing(float value) { return std::bit_cast<std::uint32_t>(value) == kSeriesMissingBits; }

SeriesStore& series_store() {
  static SeriesStore store;
  return store;
}

SeriesDescriptor& series_descriptor() {
  static SeriesDescriptor descriptor;
  return descriptor;
}

bool is_missing_for(float value, float missing_code) {
  // Every special code is a NaN pattern, and so is the store's own value.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  // An exponent of all ones with a nonzero fraction is a NaN; an infinity has a zero fraction and
  // passes on.
  if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) return true;
  if (is_value4(missing_code) == 0) return false;
  return value == missing_code;
}

SeriesLoader::SeriesLoader(SeriesStore& store, std::int16_t y_variable, int max_missing_run, float x_missing,
                           float y_missing)
    : store_(store),
      y_variable_(y_variable > 0),
      y_copy_(y_variable == kSeriesYCopy),
      max_run_(max_missing_run),
      x_missing_(x_missing),
      y_missing_(y_missing),
      capacity_(y_variable_ || y_copy_ ? kHalfSeriesCapacity : kSeriesCapacity) {}

bool SeriesLoader::take(float value, float missing, Track& track, std::span<float> series, Step& step) {
  const auto at = static_cast<std::size_t>(place_ - 1);
  if (!is_missing_for(value, missing)) {
    // A run enters longest when a valid value closes it, so trailing runs do not count towards the
    // refusal test.
    track.longest = std::max(track.longest, track.run);
    track.run = 0;
    track.last_valid = place_;
    series[at] = value;
    return true;
  }
  if (place_ == 1) return false;  // leading missing values: the case is skipped
  ++track.run;
  if (track.run > max_run_) {
    step = Step::kRunTooLong;
    return true;
  }
  series[at] = series_missing_value();
  return true;
}

SeriesLoader::Step SeriesLoader::add_case(std::int32_t case_number, float x_value, float y_value) {
  // The test precedes the count, so a series that exactly fills the store is not marked as
  // stopped; one further case is needed for that.
  if (place_ > capacity_) {
    stopped_full_ = true;
    return Step::kFull;
  }
  ++cases_read_;
  Step step = Step::kGoOn;
  if (!take(x_value, x_missing_, x_, store_.x(), step)) return Step::kGoOn;
  if (step != Step::kGoOn) return step;
  const auto at = static_cast<std::size_t>(place_ - 1);
  if (y_copy_) store_.y()[at] = store_.x()[at];
  if (y_variable_) {
    // If Y is missing at place 1, the place does not advance and the next accepted case overwrites
    // the X value just stored.
    if (!take(y_value, y_missing_, y_, store_.y(), step)) return Step::kGoOn;
    if (step != Step::kGoOn) return step;
  }
  store_.case_of_place[at] = case_number;
  ++place_;
  return Step::kGoOn;
}

SeriesLoader::Result SeriesLoader::finish() {
  Result r;
  r.cases_read = cases_read_;
  r.stopped_full = stopped_full_;
  // The last place where neither series is inside its trailing missing run;
  // after a stop on a long run this is the last valid value before it.
  int n = x_.last_valid;
  if (y_variable_) n = std::min(n, y_.last_valid);
  n = std::min(n, place_ - 1);
  r.longest_run = std::max(x_.longest, y_variable_ ? y_.longest : 0);
  // Integer division: n = 10 allows a run of 3 and refuses 4. On refusal values stays 0.
  if (n / 3 < r.longest_run) {
    r.refused_runs = true;
    return r;
  }
  // n goes by reference, so a place dropped for X also shortens Y.
  if (x_.longest > 0) replace_missing_by_local_means(store_.x(), n, r.replaced_x);
  if (y_variable_ && y_.longest > 0) replace_missing_by_local_means(store_.y(), n, r.replaced_y);
  // The copy made during loading still holds missing patterns, so the filled X is copied again.
  if (y_copy_) std::copy_n(store_.x().begin(), n, store_.y().begin());
  r.values = n;
  return r;
}

float mean_of_valid_values(std::span<const float> series, int from, int to) {
  double sum = 0.0;
  int count = 0;
  for (int i = from; i <= to; ++i) {
    const float v = series[static_cast<std::size_t>(i - 1)];
    if (is_series_missing(v)) continue;
    sum += v;
    ++count;
  }
  return count == 0 ? 0.0f : static_cast<float>(sum / count);
}

void replace_missing_by_local_means(std::span<float> series, int& n, int& replaced) {
  auto at = [&](int place) -> float& { return series[static_cast<std::size_t>(place - 1)]; };
  if (n >= 1 && is_series_missing(at(n))) --n;
  int a = 1;
  while (a <= n - 1) {
    if (!is_series_missing(at(a))) {
      ++a;
      continue;
    }
    const int s = a;
    int e = s + 1;
    while (e <= n && is_series_missing(at(e))) ++e;
    const int length = e - s;
    // Earlier runs are already filled and count as valid here. For 2, 4, gap, gap, 8, 10 the run
    // has s = 3, e = 5, length 2; the means are 3 and 9, and the gaps become 5 and 7.
    const float m1 = mean_of_valid_values(series, std::max(1, s - length), s - 1);
    const float m2 = mean_of_valid_values(series, e, std::min(n, e - 1 + length));
    for (int i = 1; i <= length; ++i) {
      const float x = static_cast<float>(i) / static_cast<float>(length + 1);
      at(s + i - 1) = (1.0f - x) * m1 + x * m2;
    }
    replaced += length;
    a = e;
  }
}

}  // namespace qta
