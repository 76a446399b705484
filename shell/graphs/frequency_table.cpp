// The frequency table, the histogram with its normal curve, and the table
// graph.
//
// Interval boundaries are L + k * w in 8-byte reals (a running 4-byte
// boundary stalls when w is below the spacing of reals near L), and the
// class count is bounded. Each curve point is the expected count of a class
// of width w centred there: n * F * (P(x + w/2) - P(x - w/2)), F the share
// of the normal within the drawn range, so the curve meets the bars for
// whole-number and interval layouts alike.
#include "shell/graphs/frequency_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/data/value_labels.h"
#include "shell/graphs/axis_scaling.h"
#include "shell/graphs/normal_scores.h"
#include "shell/stats/normal_tail_area.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/messages.h"

namespace qta {
namespace {

// Groups values into classes and draws them as a histogram with an expected normal curve; a second
// path draws points the caller already has. frequency_table_normal runs compute_frequency_table
// and hands the table to show_distribution_graph, while graph_from_table_block starts from ready
// points. Both drawing routines fill the shared graph record set in the same order: series slots
// and points, module state, axes, category labels, then show_graph. Their common step,
// set_distribution_axes, writes to the shared options and the series work record.
constexpr int kMaxIntervalClasses = 64;

void set_empty_names(GraphSeries& s) {
  s.name1.fill(' ');
  s.name1[0] = '\0';
  s.name2.fill(' ');
  s.name2[0] = '\0';
}

// A name of at most 10 characters and its zero byte.
void set_text(std::array<char, 11>& field, std::string_view text) {
  field.fill(' ');
  text = text.substr(0, field.size() - 1);
  std::copy(text.begin(), text.end(), field.begin());
  field[text.size()] = '\0';
}

// Only neighbours are compared, so the points must run in x order for a true smallest gap. Points
// at 1, 2 and 4 give 1, hence bars 0.8 wide; a single point takes the whole x range.
float smallest_gap(std::span<const GraphPoint> points, float x_min, float x_max) {
  if (points.size() == 1) return x_max - x_min;
  float smallest = 3e15f;
  for (std::size_t i = 1; i < points.size(); ++i) smallest = std::min(smallest, std::fabs(points[i].x - points[i - 1].x));
  return smallest;
}

// The data file's value label of a code (blank when it has none).
FixedText<8> data_file_value_label(int variable, float value) {
  float code = value;
  FixedText<8> label;
  // A failed lookup gives a fresh blank label, which makes compute_frequency_table keep the plain
  // number.
  if (lookup_value_label(code, label, variable, false) != 0) return FixedText<8>{};
  return label;
}

}  // namespace

float normal_cdf_at(float x, float mean, float variance) {
  // The negated test also returns 0 for a variance that is not a number.
  if (!(variance > 0)) return 0.0f;
  const double z = (static_cast<double>(x) - mean) / std::sqrt(static_cast<double>(variance));
  double area = 0;
  compute_normal_tail_area(z, false, area);
  return static_cast<float>(area);
}

DistributionSheetTexts& distribution_sheet_texts() {
  static DistributionSheetTexts texts;
  return texts;
}

int compute_frequency_table(std::span<float> values, int variable, ValueLabelLookup label_of, FrequencyTable& t) {
  t = FrequencyTable{};
  const int n = static_cast<int>(values.size());
  if (n < 3) return 1;
  // The grouping and the interval count both rely on ascending order. The caller's array stays
  // sorted afterwards.
  sort_reals(n, values, 'a');
  float w = 0, mean = 0, s = 0;
  int distinct = 0;
  bool whole = true;
  std::vector<GraphPoint> groups;
  for (int i = 0; i < n; ++i) {
    const float v = values[static_cast<std::size_t>(i)];
    w += 1.0f;
    // d uses the old mean, the sum below the new one as well. For 2, 4, 6 the mean runs 2, 3, 4
    // and s runs 0, 2, 8, so the variance is 8 / 2 = 4.
    const float d = v - mean;
    mean += d / w;
    s += (v - mean) * d;
    if (v != std::trunc(v)) whole = false;
    if (i == 0 || v != values[static_cast<std::size_t>(i - 1)]) {
      ++distinct;
      if (distinct <= kMaxWholeClasses) groups.push_back({v, 0.0f});
    }
    if (distinct <= kMaxWholeClasses) groups.back().y += 1.0f;
  }
  t.mean = mean;
  t.variance = s / static_cast<float>(n - 1);
  const float lo = values.front(), hi = values.back();
  // The limits lie 1 outside the data, so lowest and highest are at most 18 apart. That allows at
  // most 19 distinct whole numbers, and groups, which stops at 20, is complete here.
  if (whole && (hi + 1.0f) - (lo - 1.0f) <= 20.0f && distinct <= 30) {
    t.whole_numbers = true;
    t.classes = groups;
    t.lower = lo - 1.0f;
    t.upper = hi + 1.0f;
    t.width = 1.0f;
    if (variable != 0) {
      for (const GraphPoint& g : groups) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%8ld", static_cast<long>(g.x));
        ClassLabel l{FixedText<8>(std::string_view(buf).substr(0, 8)), g.x};
        if (label_of) {
          FixedText<8> named = label_of(variable, g.x);
          if (!named.is_blank()) l.text = named;
        }
        t.labels.push_back(l);
      }
    }
  } else {
    float L = lo, U = hi;
    const float R = U - L;
    // 30 values give 9, raised to 12; 60 give 19; 100 give 32, cut to 20. widen_axis_range then
    // uses K as its interval limit, being smaller than the 24 passed beside it.
    int K = std::clamp(n / 3 - 1, 12, 20);
    if (R == 0) K = 12;
    float step = R / static_cast<float>(K - 1);
    widen_axis_range(L, U, step, 24, K);
    t.lower = L;
    t.upper = U;
    t.width = step;
    std::size_t i = 0;
    // A value equal to a boundary falls into the next class: with L = 0 and step 5, the value 5 is
    // counted under 10. Empty classes in between are kept with count 0.
    for (int k = 1; i < values.size() && k <= kMaxIntervalClasses; ++k) {
      const float boundary = static_cast<float>(static_cast<double>(L) + k * static_cast<double>(step));
      float count = 0;
      while (i < values.size() && values[i] < boundary) {
        ++i;
        count += 1.0f;
      }
      t.classes.push_back({boundary, count});
    }
  }
  t.y_max = -8e36f;
  for (const GraphPoint& c : t.classes) t.y_max = std::max(t.y_max, c.y);

  const double d = (static_cast<double>(t.upper) - t.lower) / 48.0;
  const double half_w = t.width / 2.0;
  auto P = [&](double x) { return static_cast<double>(normal_cdf_at(static_cast<float>(x), t.mean, t.variance)); };
  double F = P(t.upper + d / 2) - P(t.lower - d / 2);
  if (F > 0) F = 1.0 / F;
  // The points are 1/48 of the range apart, so the last lies one step past the upper limit: limits
  // 0 and 48 give x from 0 to 49. With zero variance P and F are 0 and the curve is flat at 0.
  for (int k = 1; k <= kCurvePoints; ++k) {
    const double x = t.lower + (k - 1) * d;
    const float y = static_cast<float>((P(x + half_w) - P(x - half_w)) * n * F);
    t.curve.push_back({static_cast<float>(x), y});
    t.y_max = std::max(t.y_max, y);
  }
  return 0;
}

int frequency_table_normal(int n, std::span<float> values, int& error_code, int variable) {
  FrequencyTable t;
  // n is held between 0 and the span's size; a negative n therefore ends as error 9.
  if (compute_frequency_table(values.first(std::min<std::size_t>(values.size(), static_cast<std::size_t>(std::max(n, 0)))),
                              variable, data_file_value_label, t) != 0) {
    error_code = 9;
    return 1;
  }
  DistributionSheetTexts& texts = distribution_sheet_texts();
  texts.y_caption = "Frequency ";
  texts.x_caption = t.whole_numbers ? "Value " : "Upper Boundaries ";
  show_distribution_graph(t.classes, t.labels, t.lower, t.upper, t.width, 0.0f, t.y_max, graph_type::kHistogram,
                          texts.titles, "N.obs", " ", t.curve);
  flush_keyboard();
  return 0;
}

// Range 1 takes the y axis and range 2 the x axis. y_min and y_max are replaced by the widened
// limits, but range 1 keeps the minimum as handed in, so a histogram from 0 still starts at 0.
void set_distribution_axes(float x_min, float x_max, float x_step, float& y_min, float& y_max, std::uint8_t type) {
  GraphRecordSet& g = graph_records();
  GraphOptions& o = g.options;
  o.range1_kind = 2;
  o.range1_min = y_min;
  const float handed_max = y_max;
  float y_step = 0;
  widen_axis_range(y_min, y_max, y_step, 20, 15);
  // Halving needs a widened maximum above twice the handed one, so the halved limit still clears
  // the highest value.
  if (y_max > 2.0f * handed_max && y_step > 1.0f) {
    y_max /= 2.0f;
    y_step /= 2.0f;
  }
  o.range1_max = y_max;
  if (type == graph_type::kHistogram) {
    o.range1_step = std::ceil(y_step);
    o.axis(1, 9) = 0;
    g.work.at(89) = 1;
    g.work.at(79) = 1;
  } else {
    o.range1_step = y_step;
    o.axis(1, 9) = 2;
    g.work.at(89) = 1;
    g.work.at(79) = 0;
  }
  o.profile_tail[3] = 2;
  o.profile_tail[0] = 2;
  o.axis(1, 3) = 1;
  o.axis(1, 8) = 2;
  o.axis(1, 12) = 0;
  o.axis(2, 8) = 2;
  o.axis(2, 9) = 0;
  o.axis(2, 12) = 0;
  o.axis(3, 8) = 2;
  o.axis(3, 9) = 0;
  o.axis(4, 8) = o.axis(2, 8);
  o.axis(4, 9) = 0;
  o.range2_kind = 2;
  o.range2_min = x_min;
  // Types 3 to 5 get one more step on the right: 0 to 6 with step 1 becomes 0 to 7.
  o.range2_max = x_max + ((type >= 3 && type <= 5) ? x_step : 0.0f);
  o.range2_step = x_step;
  o.range2_kind_copy = o.range2_kind;
  o.range2_copy = {o.range2_min, o.range2_max, o.range2_step};
  g.work.at(76) = 6;
}

void show_distribution_graph(std::span<const GraphPoint> classes, std::span<const ClassLabel> labels, float lower,
                             float upper, float width, float y_min, float y_max, std::uint8_t type,
                             const GraphTitleBlock& titles, std::string_view y_text, std::string_view x_text,
                             std::span<const GraphPoint> curve, std::string_view curve_name) {
  GraphRecordSet& g = graph_records();
  clear_graph_flags();
  g.state.series_count = kSeriesSlots;
  g.state.state = 3;
  for (int k = 2; k <= kSeriesSlots; ++k) init_graph_series(k);
  link_padded_chunk(1, classes);
  GraphSeries& s1 = g.slot(1);
  set_empty_names(s1);
  s1.kind = type;
  s1.at(72) = 3;
  s1.at(73) = g.defaults.bytes[0];
  // Must come before byte 77 is overwritten two lines below, because byte 85 takes its old value.
  s1.at(85) = s1.at(77);
  s1.at(76) = 2;
  s1.at(77) = g.defaults.bytes[0];
  s1.at(75) = 0;
  s1.bar_width = width - 0.2f * width;
  s1.at(79) = 1;
  s1.at(87) = 0;
  s1.at(89) = 1;
  if (type != 5 && type != 9) {
    s1.at(79) = 0;
    s1.at(81) = g.defaults.bytes[0];
  }
  link_padded_chunk(2, curve);
  GraphSeries& s2 = g.slot(2);
  set_text(s2.name1, "Expected");
  set_text(s2.name2, curve_name);
  s2.kind = graph_type::kLine;
  s2.at(72) = 6;
  s2.at(79) = 0;
  s2.at(81) = g.defaults.bytes[1];
  s2.at(80) = 0;
  s2.at(75) = 0;
  reset_module_graph_state(titles, y_text, x_text);
  set_distribution_axes(lower, upper, width, y_min, y_max, type);
  for (const ClassLabel& l : labels) add_module_category_label(l.value, l.text);
  g.state.series_count = kSeriesSlots;
  show_graph();
  // The histogram axes set this shared byte to 1; clearing it keeps the mark from outliving this
  // graph.
  g.work.at(79) = 0;
}

void graph_from_table_block(std::span<const GraphPoint> points, std::span<const ClassLabel> labels, float x_min,
                            float x_max, float x_step, float y_min, float y_max, std::uint8_t type,
                            const GraphTitleBlock& titles, std::string_view y_text, std::string_view x_text) {
  GraphRecordSet& g = graph_records();
  show_preparing_graph();
  for (int k = 1; k <= kSeriesSlots; ++k) init_graph_series(k);
  link_padded_chunk(1, points);
  GraphSeries& s1 = g.slot(1);
  set_empty_names(s1);
  s1.kind = type;
  reset_module_graph_state(titles, y_text, x_text);
  set_distribution_axes(x_min, x_max, x_step, y_min, y_max, type);
  // The axis set-up marks the series work record, which goes back into slot 1.
  for (int b : {76, 79, 89}) s1.at(b) = g.work.at(b);
  // Has to follow set_distribution_axes, which puts 2 here for every type.
  g.options.profile_tail[3] = type == graph_type::kPoints ? 3 : 2;
  s1.at(79) = 0;
  s1.at(89) = 1;
  s1.at(75) = 1;
  if (type == graph_type::kBar) {
    s1.at(76) = 6;
    s1.at(79) = 1;
    s1.at(75) = 0;
    s1.bar_width = smallest_gap(points, x_min, x_max) * 0.8f;
  } else {
    s1.at(72) = 0;
  }
  for (const ClassLabel& l : labels) add_module_category_label(l.value, l.text);
  show_graph();
}

}  // namespace qta
