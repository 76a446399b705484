// The fitted-distribution graph.
#include "modules/nonparametrics/fitted_distribution_graph.h"

#include <algorithm>

#include "modules/nonparametrics/case_data_access.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

constexpr int kMostLabelledClasses = 20;
constexpr std::size_t kLegendNameLength = 10;

// The distribution's name for the curve's legend line: without its trailing
// blanks, cut with a dot when it is longer than the line.
std::string legend_name(std::string_view name) {
  std::string n(name.substr(0, name.find_last_not_of(' ') + 1));
  if (n.size() > kLegendNameLength) n = n.substr(0, kLegendNameLength - 1) + ".";
  return n;
}

}  // namespace

FitGraphRequest prepare_fitted_distribution_graph(const FitTables& t, const DistributionFitSettings& s) {
  FitGraphRequest r;
  const FitDistribution kind = fit_kind(t.code);
  std::string title(t.variable_name.view());
  title.erase(0, title.find_first_not_of(' '));
  title += "; distribution: ";
  title += distribution_name(t.code);
  r.titles[0] = FixedText<62>(title);
  r.y_text = s.frequency_switch == 2 ? "Relative Frequency (%)" : "Frequency ";
  r.x_text = kind == FitDistribution::bernoulli ? "Category" : "Category (upper limits)";
  r.curve_name = legend_name(distribution_name(t.code));
  float y_max = -8.0E36f;
  for (const GraphPoint& p : t.bars) y_max = std::max(y_max, p.y);
  for (const GraphPoint& p : t.curve) y_max = std::max(y_max, p.y);
  r.y_max = y_max;

  const int k = t.k;
  auto label_of = [&](int i) {
    ClassLabel l;
    l.value = t.bars[static_cast<std::size_t>(i - 1)].x;
    l.text = t.row_labels[static_cast<std::size_t>(i - 1)];
    return l;
  };
  if (k > kMostLabelledClasses) {
    // Eleven labels: the first class and the classes int(j k / 10); the outer
    // ones get their boundary written anew in place of the "<=" and "+inf"
    // texts, in the form of the others.
    ClassLabel first = label_of(1);
    first.text = FixedText<8>(fit_boundary_text(s, first.value));
    r.labels.push_back(first);
    for (int j = 1; j <= 10; ++j) {
      const int i = j * k / 10;
      ClassLabel l = label_of(i);
      if (i == k) l.text = FixedText<8>(fit_boundary_text(s, l.value));
      r.labels.push_back(l);
    }
  } else {
    for (int i = 1; i <= k; ++i) r.labels.push_back(label_of(i));
  }

  if (kind == FitDistribution::bernoulli) {
    r.x_min = -0.9f;
    r.x_max = 1.9f;
    r.width = 1.0f;
  } else {
    r.x_min = kind == FitDistribution::geometric ? s.lower - 1.0f : s.lower;
    r.x_max = std::max(s.upper, s.lower + static_cast<float>(k) * s.width);
    r.width = s.width;
  }
  const float shift = r.width * 0.8f * 0.5f;
  r.bars = t.bars;
  for (GraphPoint& p : r.bars) p.x -= shift;
  r.curve = t.curve;
  return r;
}

void fitted_distribution_graph() {
  const FitTables& t = fit_tables();
  if (t.k < 1 || t.bars.empty()) return;
  draw_frame(12, 29, 23, 3, 1);
  put_text_at(13, 30, 21, " Preparing graph ... ");
  const FitGraphRequest r = prepare_fitted_distribution_graph(t, distribution_fit_settings());
  show_distribution_graph(r.bars, r.labels, r.x_min, r.x_max, r.width, 0.0f, r.y_max, graph_type::kBar, r.titles,
                          r.y_text, r.x_text, r.curve, r.curve_name);
  flush_keyboard();
}

}  // namespace qta
