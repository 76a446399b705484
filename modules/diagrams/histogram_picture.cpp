// The histogram picture.
#include "modules/diagrams/histogram_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_labels.h"
#include "modules/diagrams/diagram_texts.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/report_line.h"

namespace qta {
namespace {

// Turns category counts into bars whose area, not height, stands for the share of cases.
// draw_histogram first fits the bar widths to the frame, then scales the heights, draws the bars
// and finally derives the vertical scale from the first category that has cases. It writes gap,
// widths and heights back into the layout, which the marker position is later computed from, so
// drawing must come before viewing.
constexpr double kAreaGrowth = 1.25;
constexpr int kMostAreaSteps = 200;

}  // namespace

void draw_histogram(const DiagramJob& job, HistogramLayout& layout) {
  DiagramCanvas& canvas = diagram_canvas();
  const bool screen = canvas.screen_mode != 0;
  const int n = std::max<int>(1, job.categories);
  const double N = std::max<std::int32_t>(1, job.valid_cases);
  const int U = layout.width - 3;
  const int V = 2 * (layout.height - 3);
  // A gap takes about half a category's share of the columns, and R is what remains for bars. On
  // the screen with 10 categories U is 71, g is 3 and R is 41.
  const int g = std::max(1, U / (2 * n));
  const int R = U - g * n;
  const double range = job.bound(n + 1) - job.bound(1);
  std::vector<double> w(static_cast<std::size_t>(n)), d(static_cast<std::size_t>(n));
  std::vector<int> cw(static_cast<std::size_t>(n)), h(static_cast<std::size_t>(n));
  double D = 0.0;
  // Rounding and the one-column minimum can push the total past R, so the widths are tried again
  // for a smaller E until they fit.
  for (int E = R; E >= 1; --E) {
    int total = 0;
    D = 0.0;
    for (int k = 1; k <= n; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      w[i] = range > 0 ? (job.bound(k + 1) - job.bound(k)) * E / range : 1.0;
      cw[i] = std::max(1, static_cast<int>(std::lround(w[i])));
      // A category of zero width takes the width of its one drawn column.
      const double width = w[i] > 0 ? w[i] : cw[i];
      d[i] = (job.count(k) / N) * (V / width);
      D = std::max(D, d[i]);
      total += cw[i];
    }
    if (total <= R) break;
  }
  int sum_cw = 0;
  for (int c : cw) sum_cw += c;
  // Without any cases all densities are 0; this avoids a division by zero.
  if (D <= 0) D = 1;
  for (int step = 0; step < kMostAreaSteps; ++step) {
    long area = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
      // Heights are in half rows. Ten equal bars on the print layout would be 72 high and 4 wide:
      // 2880 is above the limit 39 * 73 = 2847, so D grows by 1.25 and the height falls to 58.
      h[i] = static_cast<int>(std::lround(d[i] * V / D));
      area += static_cast<long>(h[i]) * cw[i];
    }
    if (area <= static_cast<long>(layout.height) * (layout.width - (R - sum_cw))) break;
    D *= kAreaGrowth;
  }
  int f = 0;
  for (int k = 1; k <= n && f == 0; ++k)
    if (d[static_cast<std::size_t>(k - 1)] > 0) f = k;

  clear_canvas();
  canvas.current_attr = colour_settings().colour(4);
  draw_canvas_box(layout.top, layout.left, layout.width, layout.height, 2);
  canvas.current_attr = colour_settings().colour(1);
  const char full = screen ? '\xDB' : report_line_char(15);
  const char half = screen ? '\xDC' : (report_line_chars().code_page_in_use == 1 ? ' ' : '=');
  const char tick = screen ? '\xC7' : report_line_char(2);
  const int bottom = layout.top + layout.height - 1;
  int column = layout.left + 2 + g / 2;
  layout.gap = static_cast<std::int16_t>(g);
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    layout.bar_width[i] = static_cast<std::int16_t>(cw[i]);
    layout.half_rows[i] = static_cast<std::int16_t>(h[i]);
    // A height of 7 gives three full rows and a half block above them.
    const int top_row = bottom - h[i] / 2;
    if (h[i] % 2 == 1 && half != ' ') draw_canvas_hline(top_row - 1, column, cw[i], half);
    for (int c = 0; c < cw[i] && h[i] >= 2; ++c) draw_canvas_vline(top_row, column + c, h[i] / 2, full);
    // Lower than half a row, yet not empty: its mark on the bar's lowest row.
    if (h[i] == 0 && d[i] > 0) draw_canvas_hline(bottom - 1, column, cw[i], '_');
    column += g + cw[i];
  }
  if (screen) {
    const std::string title = build_diagram_header(3, false);
    put_canvas_text(1, 41 - static_cast<int>(title.size()) / 2, static_cast<int>(title.size()), title);
  }
  // Without cases there is no density to take a scale from.
  if (f == 0) return;
  const auto fi = static_cast<std::size_t>(f - 1);
  const double delta = w[fi] > 0 ? job.bound(f + 1) - job.bound(f) : cw[fi] * range / std::max(1, R);
  // The share of cases per unit of the variable that one row stands for: the density of category f
  // divided by its bar height in rows, d * (V / 2) / D.
  const double s = job.count(f) * D / (delta * d[fi] * (V / 2.0) * N);
  // Five labels at even steps: 2 to 22 rows above the bottom on the screen, 1 to 37 on the 39-row
  // print.
  const int a = screen ? 2 : 1;
  const int t = screen ? 5 : (layout.height - 2) / 4;
  for (int j = 0; j < 5; ++j) {
    const int i = a + j * t;
    const int row = bottom - i;
    canvas.current_attr = colour_settings().colour(1);
    put_canvas_text(row, 1, 6, real_text(i * s, 6, 5));
    canvas.current_attr = colour_settings().colour(4);
    put_canvas_text(row, 7, 1, std::string(1, tick));
  }
  canvas.current_attr = colour_settings().colour(1);
}

}  // namespace qta
