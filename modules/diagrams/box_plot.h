// Box plots: the mode menu, the statistics of each category of the
// independent variable (mean, midmean or median mode, weighted), and the
// picture on the canvas face the mode flag chooses.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "modules/diagrams/diagram_job.h"
#include "modules/diagrams/histogram_picture.h"

namespace qta {

constexpr std::int16_t kBoxMean = 1;
constexpr std::int16_t kBoxMidmean = 2;
constexpr std::int16_t kBoxMedian = 3;

// Statistics columns 3 .. 7 of one category.
using BoxColumns = std::array<double, 5>;

// The running state of the quantile scan over one category's sorted records.
struct QuantileScan {
  std::span<const float> values;
  std::span<const float> weights;
  double total = 0.0;   // weight taken so far
  double current = 0.0; // value of the last record taken
  std::size_t next = 0; // first record not yet taken
};

// The weighted quantile of fraction q; the scan carries on to the next q.
double find_weighted_quantile(double q, double weight, QuantileScan& scan);

// The five columns of one category; values sorted ascending for the
// midmean and median modes. The category's weight must be positive.
BoxColumns box_columns(std::int16_t mode, std::span<const float> values, std::span<const float> weights);

// The mode menu while the job's mode is 0: 0 chosen, 1 Esc.
int choose_box_mode();

// Sorts, categorizes and fills box_stats columns 3-7 and the weighted
// counts: 0 done; 1 cancelled, failed sort or range too small.
int compute_box_statistics();

// Beeps, shows message 36 and returns 1.
int show_range_too_small();

// The 10-character names of columns 3-7 of the mode (statistics 4-8 of the viewer).
std::string_view box_statistic_name(std::int16_t mode, int column);
std::string_view box_mode_label(std::int16_t mode);

// The picture; the layout gets the slot widths and the gap for the viewer.
void draw_box_plot(const DiagramJob& job, HistogramLayout& layout);

}  // namespace qta
