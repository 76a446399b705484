// Normal scores and probability plots: the graph of points with the fitted
// line and a band of +-1.96 standard errors of the fitted mean. The sorting,
// ranks, normal quantile and line fit they use are in shell/stats.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/graph_records.h"
#include "shell/stats/line_fit.h"
#include "shell/stats/normal_quantile.h"
#include "shell/stats/ranks.h"

namespace qta {

constexpr int kBandPoints = 48;

void fill_unset_pair(int n, std::span<float> first, std::span<float> second);

// The 8-character names of the fitted-line series (the second heading of the
// module's sheet heading lines 1 and 2; the residual plots set "NORMAL" and
// "EXPECTED").
std::array<FixedText<8>, 2>& fitted_line_names();

struct ProbabilityPlotFlags {
  bool equation_lines = false;
  bool band = false;
  bool line = true;
  bool zero_line = false;
};
// Builds and shows the plot; the title block's lines 2 and 3 take the
// equation lines when asked. Returns 0.
int probability_plot(std::int32_t n, float& intercept, float& slope, std::span<const GraphPoint> points,
                     std::string_view x_name, std::string_view y_name, GraphTitleBlock& titles, std::int16_t plot_code,
                     std::span<GraphPoint, kBandPoints> upper_band, std::span<GraphPoint, kBandPoints> lower_band,
                     ProbabilityPlotFlags flags);
// The band alone (the plot's step 2): 48 points of each band, or all unset
// when the fit has no spread. Widens the fit's y extremes to cover them.
void compute_line_band(std::int32_t n, LineFit& fit, std::span<GraphPoint, kBandPoints> upper,
                       std::span<GraphPoint, kBandPoints> lower);
// The two equation lines of a fit (62 characters each, NUL where the text ends).
void build_equation_lines(std::string_view y_name, std::string_view x_name, float intercept, float slope, float r,
                          FixedText<62>& line2, FixedText<62>& line3);
void show_line_fit_graph(std::span<const GraphPoint> points, LineFit fit, const GraphTitleBlock& titles,
                         std::string_view y_name, std::string_view x_name,
                         std::span<const GraphPoint, kBandPoints> upper_band,
                         std::span<const GraphPoint, kBandPoints> lower_band, bool band, bool line);
void plot_points_with_line(std::span<const GraphPoint> points, float x_from, float x_to, float intercept, float slope,
                           const GraphTitleBlock& titles, std::string_view y_name, std::string_view x_name,
                           std::uint8_t type);
void set_plot_axes_default();

}  // namespace qta
