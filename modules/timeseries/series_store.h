// The series store of the time-series program: at most two series, X and Y,
// of 4-byte reals, their descriptor, and the loader that turns the accepted
// cases of the data file into series places.
//
// Places are 1-based. X holds places 1 .. n from the start of the store;
// Y's place i is store place 2160 + i. The store's missing value is the
// 4-byte pattern with all bits set. For every place the loader keeps the
// data-file case it came from, so that case names, graph labels and the
// writer of the current file find the case of a place without re-reading.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kSeriesCapacity = 4320;
constexpr int kHalfSeriesCapacity = 2160;
constexpr std::uint32_t kSeriesMissingBits = 0xFFFFFFFFu;
constexpr int kMostMissingRun = 999;

// Y's variable word: -1 none, 0 the copy of X, above 0 a variable; derived
// marks a series computed by an analysis (it is saved as a series of its own).
constexpr std::int16_t kNoSeriesY = -1;
constexpr std::int16_t kSeriesYCopy = 0;
constexpr std::int16_t kSeriesYDerived = -2;

float series_missing_value();
bool is_series_missing(float value);

struct SeriesStore {
  std::array<float, kSeriesCapacity> values{};
  // Data-file case of each place (same for X and Y).
  std::array<std::int32_t, kSeriesCapacity> case_of_place{};
  // X and Y as 1-based spans: element 0 is place 1.
  std::span<float> x() { return std::span<float>(values).first(kSeriesCapacity); }
  std::span<float> y() { return std::span<float>(values).subspan(kHalfSeriesCapacity); }
};

struct SeriesDescriptor {
  std::int16_t count = 0;
  std::int16_t max_missing_run = 1;
  std::uint8_t y_present = 0;
  float x_missing_code = 0.0f;
  float x_plot_low = 0.0f;
  float x_plot_step = 1.0f;
  float y_missing_code = 0.0f;
  float y_plot_low = 0.0f;
  float y_plot_step = 1.0f;
  std::int16_t x_first = 0;
  std::int16_t x_last = 0;
  std::int16_t y_first = 0;
  std::int16_t y_last = 0;
  float x_mean = 0.0f;
  float x_sd = 0.0f;
  float y_mean = 0.0f;
  float y_sd = 0.0f;
  std::int16_t x_variable = 0;
  std::int16_t y_variable = kNoSeriesY;
  FixedText<8> x_name;
  FixedText<8> y_name{"NONE"};
};

SeriesStore& series_store();
SeriesDescriptor& series_descriptor();

// The missing test of the loader: the variable's missing-data value, or any
// special code (a bit test, never a NaN comparison).
bool is_missing_for(float value, float missing_code);

// One load from accepted cases. The caller feeds every accepted case in
// file order; add_case answers whether reading goes on.
class SeriesLoader {
 public:
  enum class Step { kGoOn, kFull, kRunTooLong };
  struct Result {
    int values = 0;            // n, the places kept
    int cases_read = 0;        // accepted cases looked at
    int longest_run = 0;       // longest internal missing run of X and Y
    int replaced_x = 0;
    int replaced_y = 0;
    bool refused_runs = false; // message 27: nothing kept
    bool stopped_full = false; // message 26
  };
  // y_variable as in the descriptor; capacity 2160 with any Y.
  SeriesLoader(SeriesStore& store, std::int16_t y_variable, int max_missing_run, float x_missing, float y_missing);
  Step add_case(std::int32_t case_number, float x_value, float y_value);
  // Drops the trailing runs, checks the runs against n / 3 and replaces
  // the internal runs by local means.
  Result finish();
  int capacity() const { return capacity_; }

 private:
  struct Track {
    int run = 0;
    int longest = 0;
    int last_valid = 0;
  };
  // Stores one value at the current place; false when the case is skipped.
  bool take(float value, float missing, Track& track, std::span<float> series, Step& step);
  SeriesStore& store_;
  bool y_variable_;
  bool y_copy_;
  int max_run_;
  float x_missing_;
  float y_missing_;
  int capacity_;
  int place_ = 1;
  int cases_read_ = 0;
  bool stopped_full_ = false;
  Track x_{};
  Track y_{};
};

// Replaces the runs of missing values inside places 1 .. n by a straight
// line between the means of the L valid values left and right of a run of
// length L. n drops by one when place n is missing.
void replace_missing_by_local_means(std::span<float> series, int& n, int& replaced);
// Mean of the non-missing values in places from .. to; 0 when there are none.
float mean_of_valid_values(std::span<const float> series, int from, int to);

}  // namespace qta
