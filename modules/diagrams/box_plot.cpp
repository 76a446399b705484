// Box plots.
#include "modules/diagrams/box_plot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "modules/diagrams/categorization.h"
#include "modules/diagrams/diagram_canvas.h"
#include "modules/diagrams/diagram_data_set.h"
#include "modules/diagrams/diagram_texts.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/report_line.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Computes five statistics for each category of the independent variable and draws them as boxes
// of text characters. The mode decides what columns 3 to 7 hold, but 4 and 6 are the box edges, 5
// its centre and 3 and 7 the whisker ends in all three modes, so the drawing needs no mode. The
// mode has to be set and the statistics stored in the shared diagram job before the picture is
// drawn. The drawing only reads the job and hands its slot widths and gap back through the layout.
constexpr double kFence = 1.5;
constexpr double kTinyRange = 1.0e-7;
constexpr std::array<double, 5> kMedianFractions{0.025, 0.25, 0.5, 0.75, 0.975};

// Takes the next record of the scan.
void take(QuantileScan& s) {
  s.total += s.weights[s.next];
  s.current = s.values[s.next];
  ++s.next;
}

// An exact hit of the target: the mean of the last record and the next, both consumed.
double mean_with_next(QuantileScan& s) {
  // Reached when the target equals the whole weight: there is no next record to average with, so
  // the last value stands alone.
  if (s.next >= s.values.size()) return s.current;
  const double last = s.current;
  take(s);
  return (last + s.current) / 2.0;
}

// The four weight quarters: sums A and weights B. A record straddling a
// split gives the part of its weight below the split to the lower quarter.
void weighted_quarters(std::span<const float> v, std::span<const float> w, double W, std::array<double, 4>& A,
                       std::array<double, 4>& B) {
  A.fill(0.0);
  B.fill(0.0);
  double below = 0.0;  // weight of all quarters before the current one
  std::size_t q = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    double left = w[i];
    while (left > 0.0) {
      // Room is what the quarter still lacks up to its upper split. The last quarter takes
      // whatever is left, so rounding in the splits cannot push q past 3. With six weights of 1
      // the splits are 1.5, 3 and 4.5, and the second record gives 0.5 to each of the first two
      // quarters.
      const double room = q < 3 ? (q + 1) * W / 4.0 - below - B[q] : left;
      const double part = std::min(left, std::max(0.0, room));
      A[q] += part * v[i];
      B[q] += part;
      left -= part;
      if (left > 0.0) {
        below += B[q];
        ++q;
      }
    }
  }
}

}  // namespace

double find_weighted_quantile(double q, double weight, QuantileScan& s) {
  const double target = q * weight;
  if (s.total > target) return s.current;
  // Without the test of next, a target of 0 on a fresh scan would average the initial 0.0 with the
  // first value.
  if (s.next > 0 && s.total == target) return mean_with_next(s);
  while (s.next < s.values.size()) {
    take(s);
    if (s.total > target) return s.current;
    if (s.total == target) return mean_with_next(s);
  }
  return s.current;
}

BoxColumns box_columns(std::int16_t mode, std::span<const float> values, std::span<const float> weights) {
  BoxColumns out{};
  double W = 0.0;
  for (float w : weights) W += w;
  // Empty categories end here too, which is what lets the code below divide by W and use front()
  // and back().
  if (!(W > 0.0)) return out;
  if (mode == kBoxMean) {
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      s1 += static_cast<double>(weights[i]) * values[i];
      s2 += static_cast<double>(weights[i]) * values[i] * values[i];
    }
    const double m = s1 / W;
    // The variance divides by W, not W - 1. Values 2 and 4 of weight 1 give m = 3, v = 10 - 9 = 1
    // and se = 0.71. For equal values rounding can leave v slightly below zero, hence the test
    // before the root.
    const double v = s2 / W - m * m;
    const double sd = v > 0.0 ? std::sqrt(v) : 0.0;
    const double se = sd / std::sqrt(W);
    return {m - sd, m - se, m, m + se, m + sd};
  }
  if (mode == kBoxMedian) {
    QuantileScan scan{values, weights};
    for (std::size_t j = 0; j < kMedianFractions.size(); ++j) out[j] = find_weighted_quantile(kMedianFractions[j], W, scan);
    return out;
  }
  std::array<double, 4> A{}, B{};
  weighted_quarters(values, weights, W, A, B);
  const auto mean_of = [&](int a, int b) {
    const double wt = B[static_cast<std::size_t>(a)] + B[static_cast<std::size_t>(b)];
    return wt > 0 ? (A[static_cast<std::size_t>(a)] + A[static_cast<std::size_t>(b)]) / wt : 0.0;
  };
  // Means of the lower, middle and upper half of the weight. Values 1 to 6 of weight 1 give 2, 3.5
  // and 5, a step of 4.5 and so the limits -2.5 and 9.5; the adjacent values are then 1 and 6.
  const double lower = mean_of(0, 1);
  const double mid = mean_of(1, 2);
  const double upper = mean_of(2, 3);
  const double step = kFence * (upper - lower);
  double low_adjacent = values.front();
  for (float x : values)
    if (x >= lower - step) {
      low_adjacent = x;
      break;
    }
  double high_adjacent = values.back();
  for (auto it = values.rbegin(); it != values.rend(); ++it)
    if (*it <= upper + step) {
      high_adjacent = *it;
      break;
    }
  return {low_adjacent, lower, mid, upper, high_adjacent};
}

std::string_view box_statistic_name(std::int16_t mode, int column) {
  static constexpr std::string_view kNames[3][5] = {
      {"-1std.dev.", "-1std.err.", "   Mean   ", "+1std.err.", "+1std.dev."},
      {"l.adj.val.", "lower mdm.", "  Midmean ", "upper mdm.", "u.adj.val."},
      {"-95% int. ", "-1quartile", "  Median  ", "+1quartile", "+95% int. "}};
  if (mode < 1 || mode > 3 || column < 3 || column > 7) return "          ";
  return kNames[mode - 1][column - 3];
}

std::string_view box_mode_label(std::int16_t mode) {
  switch (mode) {
    case kBoxMean: return "Means:   ";
    case kBoxMidmean: return "Midmeans:";
    default: return "Medians: ";
  }
}

int show_range_too_small() {
  sound_beep();
  show_message(36);
  return 1;
}

int choose_box_mode() {
  DiagramJob& job = diagram_job();
  // A mode already set skips the menu; Esc leaves it at 0, so the next call asks again.
  if (job.box_mode != 0) return 0;
  static constexpr std::string_view kItems[] = {"m - Mean", "i - mIdmean", "e - mEdian"};
  constexpr int kRow = 14, kColumn = 30, kWidth = 24;
  int current = 1;
  open_box(kRow, kColumn, kWidth, 5, 1);
  const SavedScreenArea saved;
  set_frame_colour();
  constexpr std::string_view kTitle = " select box plot mode ";
  put_text_at(kRow, kColumn + 1, static_cast<int>(kTitle.size()), kTitle);
  const int status_row = module_screen_rows();
  clear_span_at(status_row, 1, 80);
  set_input_field_colour();
  put_text_at(status_row, 2, 16, " <cr> - execute ");
  set_normal_colour();
  for (;;) {
    for (int k = 1; k <= 3; ++k) {
      if (k == current) set_highlight_colour();
      else set_box_colour();
      put_hot_key_text_at(kRow + k, kColumn + 3, 1, static_cast<int>(kItems[k - 1].size()), kItems[k - 1]);
    }
    set_normal_colour();
    // A running batch takes the first item, the mean, without waiting for a key.
    if (batch_list().batch_on && batch_list().count > 0) break;
    std::uint8_t byte = 0;
    read_key(byte);
    int scan = 0;
    if (byte == 0) {
      read_key(byte);
      scan = byte << 8;
      // Clearing the byte keeps the second half of an extended key from being read as a letter,
      // Enter or Esc.
      byte = 0;
    }
    const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte);
    if (byte == key_code::kEscape) return 1;
    if (byte == key_code::kEnter) break;
    // Both directions wrap round: down from 3 gives 1, and up from 1 gives (1 + 1) % 3 + 1 = 3.
    if (scan == key_code::kDown) current = current % 3 + 1;
    else if (scan == key_code::kUp) current = (current + 1) % 3 + 1;
    else if (c == 'm' || c == 'i' || c == 'e') {
      current = c == 'm' ? 1 : c == 'i' ? 2 : 3;
      break;
    }
  }
  job.box_mode = static_cast<std::int16_t>(current);
  return 0;
}

int compute_box_statistics() {
  DiagramJob& job = diagram_job();
  const DiagramSetState& st = diagram_set_state();
  const std::int32_t records = job.records;
  show_sorting_box(5, 33);
  if (sort_whole_data_set() != 0) return 1;
  show_computing_box(5, 33);
  const auto fetch_x = [&st](std::int32_t k, float& value, float& weight) {
    fetch_case_value_and_weight(st.x_slot, k, value, weight);
  };
  switch (job.categorization) {
    case kEqualCapacity: count_equal_capacity(job, records, fetch_x); break;
    case kEqualWidth: {
      const float width = (job.maximum[0] - job.minimum[0]) / job.categories;
      if (set_equal_width_bounds(job, width, diagram_settings().free_bounds == 0) != 0) return show_range_too_small();
      count_by_bounds(job, records, fetch_x);
      break;
    }
    case kSpecificBounds: count_by_bounds(job, records, fetch_x); break;
    default: return 1;
  }
  const int n = job.categories;
  // The records of each category lie together, sorted by the independent variable.
  std::vector<std::int32_t> sizes(static_cast<std::size_t>(n), 0);
  // Sizes count records, not weights, because they are used to step through the data set below.
  for (std::int32_t r = 1; r <= records; ++r) {
    float x = 0, w = 1;
    fetch_x(r, x, w);
    ++sizes[static_cast<std::size_t>(category_of(job, x) - 1)];
  }
  // The mean needs no order within a category, but the quantile scan and the adjacent values rely
  // on ascending values.
  if (job.box_mode != kBoxMean && sort_data_set_groups(n, sizes) != 0) return 1;
  std::vector<float> values, weights;
  std::int32_t first = 1;
  double lo = 1.0e38, hi = -1.0e38;
  for (int k = 1; k <= n; ++k) {
    const std::int32_t size = sizes[static_cast<std::size_t>(k - 1)];
    values.resize(static_cast<std::size_t>(size));
    weights.resize(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < size; ++i)
      fetch_case_value_and_weight(st.y_slot, first + i, values[static_cast<std::size_t>(i)],
                                  weights[static_cast<std::size_t>(i)]);
    first += size;
    // Cleared first, so that a category without records or weight shows zeros and not the figures
    // of an earlier run.
    for (int c = 3; c <= 7; ++c) job.stat(k, c) = 0.0f;
    if (size == 0) continue;
    const BoxColumns b = box_columns(job.box_mode, values, weights);
    // A category without positive weight gets zeros from box_columns; skipping it keeps those
    // zeros out of the range.
    double W = 0.0;
    for (float w : weights) W += w;
    if (!(W > 0.0)) continue;
    for (int c = 3; c <= 7; ++c) job.stat(k, c) = static_cast<float>(b[static_cast<std::size_t>(c - 3)]);
    // Both lower columns are compared, as either can be the smaller. With a weight below 1 the
    // standard error exceeds the standard deviation, and for 0 and seven 10s the lower midmean is
    // 7.5 but the lower adjacent value is 10. The same holds at the upper end.
    lo = std::min({lo, b[0], b[1]});
    hi = std::max({hi, b[3], b[4]});
  }
  // The tolerance grows with the values: near 1,000,000 the range must exceed 0.1. If no category
  // had weight, hi is still below lo and the test fails as well.
  if (!(hi - lo > kTinyRange * std::max({1.0, std::fabs(lo), std::fabs(hi)}))) return show_range_too_small();
  return 0;
}

void draw_box_plot(const DiagramJob& job, HistogramLayout& layout) {
  DiagramCanvas& canvas = diagram_canvas();
  const bool screen = canvas.screen_mode != 0;
  const int n = std::max<int>(1, job.categories);
  const int U = layout.width - 3;
  const int V = 2 * (layout.height - 3);
  // About half the inner width goes to gaps and the rest, R, to boxes: 40 columns and two
  // categories give g = 10 and R = 20.
  const int g = std::max(1, U / (2 * n));
  const int R = U - g * n;
  const auto has_cases = [&job](int k) { return job.count(k) > 0.0f; };
  std::vector<double> r(static_cast<std::size_t>(n), 0.0);
  double S = 0.0;
  for (int k = 1; k <= n; ++k) {
    const double height = job.stat(k, 6) - job.stat(k, 4);
    // Width is made proportional to count over box height, so that the area of a box reflects its
    // count. Two counts of 20 with heights 2 and 4 give 10 and 5, which share 20 columns as 13 and
    // 7.
    if (has_cases(k) && height > 0) r[static_cast<std::size_t>(k - 1)] = job.count(k) / height;
    S += r[static_cast<std::size_t>(k - 1)];
  }
  if (S <= 0) S = 1;
  std::vector<int> w(static_cast<std::size_t>(n), 0);
  int total = 0;
  // Rounding and the minimum of one column can overshoot R, so the share is lowered until the sum
  // fits: two equal boxes in 3 columns round to 2 + 2, then A = 2 gives 1 + 1.
  for (int A = R; A >= 0; --A) {
    total = 0;
    for (int k = 1; k <= n; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      w[i] = has_cases(k) ? std::max(1, static_cast<int>(std::lround(r[i] * A / S))) : 0;
      total += w[i];
    }
    if (total <= R) break;
  }
  layout.width = layout.width - std::max(0, R - total);
  double lo = 1.0e38, hi = -1.0e38;
  for (int k = 1; k <= n; ++k)
    if (has_cases(k)) {
      lo = std::min<double>({lo, job.stat(k, 3), job.stat(k, 4)});
      hi = std::max<double>({hi, job.stat(k, 6), job.stat(k, 7)});
    }
  if (!(hi > lo)) {
    lo = 0;
    hi = 1;
  }
  // The value of one text row. At height 25, V is 44 and the range spans 21.75 rows, which rounds
  // to 22: lo falls on the row above the bottom frame and hi on the row below the top one.
  const double s = 2.0 * (hi - lo) / (V - 0.5);
  const int bottom = layout.top + layout.height - 1;
  const auto row_of = [&](double v) { return bottom - 1 - static_cast<int>(std::lround((v - lo) / s)); };
  const auto rows = [&](double a, double b) { return static_cast<int>(std::lround((a - b) / s)); };

  clear_canvas();
  canvas.current_attr = colour_settings().colour(4);
  draw_canvas_box(layout.top, layout.left, layout.width, layout.height, 2);
  const std::uint8_t normal = colour_settings().colour(1);
  canvas.current_attr = normal;
  layout.gap = static_cast<std::int16_t>(g);
  int x = layout.left + g / 2 + 2;
  for (int k = 1; k <= n; ++k) {
    const int wk = w[static_cast<std::size_t>(k - 1)];
    layout.bar_width[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(wk);
    if (wk == 0) {
      x += g;
      continue;
    }
    const double c3 = job.stat(k, 3), c4 = job.stat(k, 4), c5 = job.stat(k, 5), c6 = job.stat(k, 6),
                 c7 = job.stat(k, 7);
    // Edges and whisker ends are counted in rows from the centre row, so rounding cannot put the
    // centre outside its box; the + 1 is the centre row itself.
    const int c = row_of(c5);
    const int box_top = c - rows(c6, c5);
    const int box_rows = rows(c5, c4) + rows(c6, c5) + 1;
    const int whisker_top = c - rows(c7, c5);
    const int whisker_rows = rows(c5, c3) + rows(c7, c5) + 1;
    if (screen) {
      for (int col = x; col < x + wk; ++col) draw_canvas_vline(box_top, col, box_rows, '\xDB');
      const std::uint8_t centre = static_cast<std::uint8_t>(colour_settings().colour(6) ^ 0x08);
      for (int col = x; col < x + wk; ++col) {
        // The outer columns of a wider box are left out, since the whisker frame is drawn over
        // them.
        if (wk > 2 && (col == x || col == x + wk - 1)) continue;
        canvas.current_attr = centre;
        put_canvas_text(c, col, 1, "-");
      }
      canvas.current_attr = normal;
      if (wk == 1) {
        draw_canvas_hline(whisker_top, x, 1, '\xD2');
        draw_canvas_hline(whisker_top + whisker_rows - 1, x, 1, '\xD0');
        draw_canvas_vline(whisker_top, x, whisker_rows, '\xBA');
      } else {
        draw_canvas_box(whisker_top, x, wk, whisker_rows, 1);
      }
    } else {
      const std::string mark(1, report_line_char(13));
      // An even width has no middle column, so it gets two marks: width 4 marks columns 1 and 2
      // from x, width 5 only column 2.
      put_canvas_text(c, x + (wk - 1) / 2, wk % 2 == 1 ? 1 : 2, mark + mark);
      draw_canvas_box(box_top, x, wk, box_rows, 1);
      if (wk > 2) draw_canvas_box(whisker_top, x + 1, wk - 2, whisker_rows, 2);
      else draw_canvas_box(whisker_top, x, wk, whisker_rows, 2);
    }
    x += wk + g;
  }
  // Label steps count rows up from the bottom frame, step 1 being the row of lo. On paper they
  // follow the height: 25 rows give t = 5 and steps 21, 16, 11, 6 and 1.
  const int t = (layout.height - 2) / 4;
  const std::array<int, 5> screen_steps{22, 17, 12, 7, 2};
  const std::array<int, 5> paper_steps{4 * t + 1, 3 * t + 1, 2 * t + 1, t + 1, 1};
  bool wide = false;
  for (int j = 0; j < 5; ++j) {
    const int i = screen ? screen_steps[static_cast<std::size_t>(j)] : paper_steps[static_cast<std::size_t>(j)];
    const int row = bottom - i;
    std::string label = real_text(lo + (i - 1) * s, 8, 2);
    label.erase(0, std::min(label.size(), label.find_first_not_of(' ')));
    // Columns 1 to 6 are free before the tick in column 7. The flag stays set, so on screen the
    // labels below a long one change colour too.
    if (label.size() > 6) wide = true;
    canvas.current_attr = screen && wide ? colour_settings().colour(6) : normal;
    put_canvas_text(row, 1, static_cast<int>(label.size()), label);
    canvas.current_attr = colour_settings().colour(4);
    const char tick = screen ? '\xC7' : report_line_char(2);
    put_canvas_text(row, 7, 1, std::string(1, tick));
  }
  canvas.current_attr = normal;
}

}  // namespace qta
