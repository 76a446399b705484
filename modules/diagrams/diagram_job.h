// The diagrams module's shared records: the job the menu defines and the
// loader, categorization and driver fill (DiagramJob), the batch list, and
// the module's settings that live for the whole run.
//
// Categories are 1-based at the interface: bound(k) for k = 1 .. n+1,
// count(k) for k = 1 .. n, n <= 35.
#pragma once

#include <array>
#include <cstdint>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kMaxCategories = 35;
constexpr int kMaxBounds = 36;
constexpr int kBoxStatColumns = 7;
constexpr int kMaxBatchVariables = 300;

// Histogram scales.
constexpr std::int16_t kScaleCategorized = 1;
constexpr std::int16_t kScaleRelative = 2;
constexpr std::int16_t kScaleInteger = 3;

// Categorization methods.
constexpr std::int16_t kEqualCapacity = 1;
constexpr std::int16_t kEqualWidth = 2;
constexpr std::int16_t kSpecificBounds = 3;

// Jobs.
constexpr std::int16_t kJobHistogram = 1;
constexpr std::int16_t kJobScatterplot = 2;
constexpr std::int16_t kJobSequencePlot = 3;
constexpr std::int16_t kJobBoxPlot = 4;
constexpr std::int16_t kJobStemAndLeaf = 5;

struct DiagramJob {
  std::int16_t job = 0;
  std::int16_t categorization = 0;
  std::int16_t box_mode = 0;
  std::int16_t var_count = 0;
  std::int16_t first_var = 1;
  std::int16_t second_var = 1;
  std::int32_t valid_cases = 0;
  std::int32_t selected_cases = 0;
  std::int32_t records = 0;
  std::int16_t categories = 0;
  double intercept = 0.0;
  double slope = 0.0;
  std::array<float, 2> md_value{};
  std::array<float, 2> minimum{};
  std::array<float, 2> maximum{};
  FixedText<8> first_name;
  FixedText<8> second_name;
  std::array<std::array<float, kBoxStatColumns>, kMaxBounds> box_stats{};
  std::array<float, kMaxBounds> bounds{};
  std::array<float, kMaxBounds> counts{};
  std::array<float, kMaxBounds> saved_bounds{};
  float valid_weight = 0.0f;
  float selected_weight = 0.0f;

  float& bound(int k) { return bounds.at(static_cast<std::size_t>(k - 1)); }
  float bound(int k) const { return bounds.at(static_cast<std::size_t>(k - 1)); }
  float& count(int k) { return counts.at(static_cast<std::size_t>(k - 1)); }
  float count(int k) const { return counts.at(static_cast<std::size_t>(k - 1)); }
  float& saved_bound(int k) { return saved_bounds.at(static_cast<std::size_t>(k - 1)); }
  float saved_bound(int k) const { return saved_bounds.at(static_cast<std::size_t>(k - 1)); }
  // Column c (1..7) of category k's statistics.
  float& stat(int k, int c) { return box_stats.at(static_cast<std::size_t>(k - 1)).at(static_cast<std::size_t>(c - 1)); }
  float stat(int k, int c) const {
    return box_stats.at(static_cast<std::size_t>(k - 1)).at(static_cast<std::size_t>(c - 1));
  }
};

struct BatchList {
  std::array<std::int16_t, kMaxBatchVariables> vars{};
  std::int16_t index = 0;
  std::int16_t count = 0;
  std::uint8_t batch_on = 0;
  std::uint8_t print_on = 0;
  std::uint8_t more = 0;
};

// The module's own words: the histogram scale and the free-bounds byte (set
// exactly while the scale is not CATEGORIZED), the boundaries text of the
// specific-bounds entry, and whether the job header was printed this run.
struct DiagramSettings {
  std::int16_t scale = kScaleCategorized;
  std::uint8_t free_bounds = 0;
  FixedText<151> bounds_text;
  bool job_header_printed = false;
  bool key_help_print_blank = false;
  // Heading of the category tables' first column.
  FixedText<10> first_heading{"   X=<a   "};
  // Value labels of the upper bounds, used when at least one bound had one.
  bool labels_used = false;
  std::array<FixedText<8>, kMaxBounds> labels{};
};

DiagramJob& diagram_job();
BatchList& batch_list();
DiagramSettings& diagram_settings();
// Back to the state at program start (tests).
void reset_diagram_records();

// True while a batch runs with automatic printing.
bool auto_print_batch();

void set_histogram_scale(std::int16_t scale);

}  // namespace qta
