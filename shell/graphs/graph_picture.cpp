// Drawing a graph as characters and as SVG.
#include "shell/graphs/graph_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"
#include "shell/graphs/axis_scaling.h"
#include "shell/graphs/graph_preparation.h"

namespace qta {
namespace {

// There is one mark for each of the ten series slots. The index is the slot number, so a series
// keeps its mark even when an earlier slot has nothing to draw.
constexpr char kMarks[] = "*o+x#@%&=~";
// The same limit decides whether a range is accepted in usable and how far round_step widens the
// step.
constexpr int kMaxTicks = 60;
constexpr const char* kPalette[] = {"#0000aa", "#aa0000", "#00aa00", "#aa00aa", "#00aaaa",
                                    "#aa5500", "#5555ff", "#ff5555", "#55aa55", "#555555"};
// Code page 437 line-drawing characters. kBlock fills the bars and also stands for a bar series in
// the legend.
constexpr char kVertical = static_cast<char>(0xB3), kHorizontal = static_cast<char>(0xC4),
               kCorner = static_cast<char>(0xC0), kTick = static_cast<char>(0xC1), kBlock = static_cast<char>(0xDB),
               kLeftTick = static_cast<char>(0xB4);

// Stops at the first NUL or at the end of the array, so a completely filled field needs no
// terminator. Trailing blanks go too, which makes a field of blanks count as empty; leading blanks
// stay.
template <std::size_t N>
std::string zero_text(const std::array<char, N>& a) {
  std::size_t n = 0;
  while (n < N && a[n] != '\0') ++n;
  std::string s(a.data(), n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Everything that divides by max - min or by step relies on this test. The tick limit also turns
// down steps that are too fine: 0 to 100 by 1 is 100 steps and fails, by 2 it is 50 and passes.
bool usable(const PictureAxis& a) {
  return std::isfinite(a.min) && std::isfinite(a.max) && std::isfinite(a.step) && a.max > a.min && a.step > 0 &&
         (a.max - a.min) / a.step <= kMaxTicks;
}

// The result always passes usable, so the drawing code can divide by the range without checking.
// The record's own range is tried first, then one scaled from the data, and last the default 0 to
// 1 by 0.1.
PictureAxis axis_from(std::uint8_t kind, float min, float max, float step, float data_min, float data_max) {
  PictureAxis a{min, max, step};
  if (kind != 0 && usable(a)) return a;
  // Minimum above maximum means that no point was found, because the caller starts the two at
  // opposite extremes.
  if (data_min > data_max) data_min = 0, data_max = 1;
  nice_axis_scale(data_min, data_max, a.min, a.max, a.step);
  if (!usable(a)) a = PictureAxis{};
  return a;
}

// Six significant digits hide the rounding of a float: 0.2f prints as 0.2, not 0.200000003.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string xml_text(std::string_view cp437) {
  std::string out;
  // Conversion comes before escaping. Bytes of multi-byte UTF-8 characters are all 80h or above,
  // so none can be mistaken for a markup character.
  for (char c : cp437_to_utf8(cp437)) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The next larger step of 1, 2 or 5 times a power of ten.
double next_round_step(double step) {
  // The small addition keeps an exact power of ten from falling into the decade below when its
  // logarithm comes out a hair too small.
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double mantissa = step / power;
  // The limits 1.5 and 3.5 lie between the expected mantissas 1, 2 and 5, so rounding cannot pick
  // the wrong one. A step of 0.2 has power 0.1 and mantissa 2, and gives 0.5.
  return (mantissa < 1.5 ? 2.0 : mantissa < 3.5 ? 5.0 : 10.0) * power;
}

// A step of 1, 2 or 5 times a power of ten, the one nearest the axis step
// by ratio, widened while the axis would hold more than kMaxTicks of them.
double round_step(const PictureAxis& a) {
  const double wanted = a.step;
  // For a wanted step of 0.25 the power is 0.1 and the candidates are 0.1, 0.2, 0.5 and 1. The
  // ratio is nearest to one for 0.2, which wins. The logarithm makes twice too large and half too
  // small count the same.
  const double power = std::pow(10.0, std::floor(std::log10(wanted)));
  double step = power;
  for (const double m : {2.0, 5.0, 10.0})
    if (std::fabs(std::log(m * power / wanted)) < std::fabs(std::log(step / wanted))) step = m * power;
  while ((static_cast<double>(a.max) - a.min) / step > kMaxTicks) step = next_round_step(step);
  return step;
}

// The tick values of an axis: the multiples of its round step within its
// range, so that the labels read 0.2, 0.4, ... whatever the axis limits are.
std::vector<float> axis_ticks(const PictureAxis& a) {
  const double step = round_step(a);
  constexpr double kSlack = 1e-5;  // limits that are a multiple within rounding
  // Ticks are counted as whole multiples of the step. The limit 0.2f is slightly more than 0.2, so
  // without the slack ceil would give 2 instead of 1 and the tick at the axis start would be lost.
  const double first = std::ceil(a.min / step - kSlack), last = std::floor(a.max / step + kSlack);
  std::vector<float> ticks;
  // Multiplying afresh for each tick avoids the error that repeated adding would build up. A
  // minimum of -0.1 with step 0.2 makes first a negative zero, which adding 0.0 turns into plain
  // zero.
  for (double k = first; k <= last; ++k) ticks.push_back(static_cast<float>(k * step + 0.0));  // no "-0"
  return ticks;
}

// Kind 0 is drawn as separate points, and a kind that is neither 0 nor one of these is drawn as a
// line.
bool is_bar(std::uint8_t kind) { return kind == 5 || kind == 8 || kind == 9; }

// Bars stand from x rightwards, except histogram classes (kind 5), whose x
// is the class's upper boundary: they end there.
float bar_start(const PictureSeries& s, const GraphPoint& pt) {
  // A class with upper boundary 20 and width 10 starts at 10; a bar of another kind with x 20
  // starts at 20.
  return s.kind == 5 ? pt.x - s.bar_width : pt.x;
}

std::string trimmed_label(std::string text) {
  // When the text is all blanks the search returns npos and the erase empties the string.
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// The record leaves some series unnamed (the points of a plot, the observed
// bars, a fitted line and its two band lines); the pictures still name every
// series drawn.
std::string name_for_unnamed(const GraphSeries& s, bool band, int& band_lines) {
  // The order of the tests matters: bars and points are settled before the band is considered. The
  // caller keeps band_lines across the series, so the first band line met is named the upper one
  // and later ones the lower.
  if (is_bar(s.kind)) return "Observed";
  if (s.kind == graph_type::kPoints) return "Data points";
  if (band && s.at(80) == 2) return ++band_lines == 1 ? "Band +1.96 s.e." : "Band -1.96 s.e.";
  return "Fitted line";
}

// The legend's entries laid out in lines of at most `width` characters.
std::vector<std::string> legend_lines(const GraphPicture& p, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (const PictureSeries& s : p.series) {
    const std::string entry = std::string(1, is_bar(s.kind) ? kBlock : s.mark) + " " + s.name;
    // The 3 is the gap between entries. With width 78, a line of 40 characters still takes an
    // entry of 35, but one of 36 starts a new line. An entry longer than the width is cut when it
    // is added.
    if (!line.empty() && line.size() + 3 + entry.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : "   ") + entry.substr(0, width);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

// One pass over the chains collects the drawable points and their extremes together; the axes can
// only be scaled after it, since they may depend on those extremes.
GraphPicture graph_picture_of(const GraphRecordSet& g) {
  GraphPicture p;
  for (int i = 0; i < 3; ++i) p.titles[static_cast<std::size_t>(i)] = zero_text(g.titles[static_cast<std::size_t>(i)].text);
  p.y_text = zero_text(g.titles[5].text);
  p.x_text = zero_text(g.titles[7].text);
  p.landscape = g.page.orientation != 0;
  // Starting with minimum above maximum lets the first point replace both, and tells axis_from
  // when there was none.
  float x_min = 3e32f, x_max = -3e32f, y_min = 3e32f, y_max = -3e32f;
  // The cap keeps a larger count in the record from running past the series, the chains and
  // kMarks.
  const int count = std::min<int>(g.state.series_count, kSeriesSlots);
  const bool band = g.options.profile_tail[3] == 3;
  int band_lines = 0;
  // Kept in step with p.series: an entry is added only when a series is.
  std::vector<bool> unnamed;  // of each series drawn
  for (int k = 0; k < count; ++k) {
    const GraphSeries& s = g.series[static_cast<std::size_t>(k)];
    PictureSeries ps;
    ps.kind = s.kind;
    // An unset width becomes 0 here, before bar_start and the extremes use it.
    ps.bar_width = is_graph_value(s.bar_width) ? s.bar_width : 0.0f;
    ps.mark = kMarks[k];
    const std::string n1 = zero_text(s.name1), n2 = zero_text(s.name2);
    ps.name = n1.empty() ? n2 : n2.empty() ? n1 : n1 + " " + n2;
    const bool no_name = ps.name.empty();
    if (no_name) ps.name = name_for_unnamed(s, band, band_lines);
    // Both the chunk's count and the real size of its storage limit the loop, so a count larger
    // than the storage reads nothing beyond it.
    for (const PointChunk& c : g.chains[static_cast<std::size_t>(k)])
      for (int i = 0; i < c.count && i < static_cast<int>(c.points.size()); ++i) {
        const GraphPoint& pt = c.points[static_cast<std::size_t>(i)];
        if (!is_graph_value(pt.x) || !is_graph_value(pt.y)) continue;
        ps.points.push_back(pt);
        x_min = std::min(x_min, pt.x);
        x_min = std::min(x_min, is_bar(s.kind) ? bar_start(ps, pt) : pt.x);
        // The x range must hold the whole bar, not just its x. With x 20 and width 10, kind 5
        // covers 10 to 20 and the other bar kinds 20 to 30.
        x_max = std::max(x_max, is_bar(s.kind) ? bar_start(ps, pt) + ps.bar_width : pt.x);
        // Bars stand on zero, so it must lie within reach of the scale: heights 5 and 8 give a
        // minimum of 0, not 5.
        y_min = std::min(y_min, is_bar(s.kind) ? std::min(0.0f, pt.y) : pt.y);
        y_max = std::max(y_max, pt.y);
      }
    // A series without a drawable point is left out of the picture and of the legend.
    if (!ps.points.empty()) {
      p.series.push_back(std::move(ps));
      unnamed.push_back(no_name);
    }
  }
  // A graph of one row or column of a result table is one unnamed series
  // whose name the record carries as the y-axis text: the legend names it
  // so, not as observed bars or a fitted line.
  if (p.series.size() == 1 && unnamed[0]) {
    const std::string name = trimmed_label(p.y_text.substr(0, p.y_text.find_last_not_of(' ') + 1));
    if (!name.empty()) p.series[0].name = name;
  }
  const GraphOptions& o = g.options;
  p.y = axis_from(o.range1_kind, o.range1_min, o.range1_max, o.range1_step, y_min, y_max);
  p.x = axis_from(o.range2_kind, o.range2_min, o.range2_max, o.range2_step, x_min, x_max);
  const CategoryLabelTable& t = g.categories[0];
  for (int e = 0; e < kCategoryEntries; ++e) {
    const float v = t.values[static_cast<std::size_t>(e)];
    if (is_graph_value(v)) p.x_labels.emplace_back(v, trimmed_label(zero_text(t.texts[static_cast<std::size_t>(e)])));
  }
  return p;
}

std::vector<std::string> draw_character_picture(const GraphPicture& p, int rows) {
  // A caller asking for fewer than 20 rows gets 20 lines back.
  rows = std::max(rows, 20);
  std::vector<std::string> out(static_cast<std::size_t>(rows), std::string(80, ' '));
  // Rows and columns count from 1. Each character is checked by itself, so text running over an
  // edge is cut there.
  auto put = [&](int row, int col, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int c = col + static_cast<int>(i);
      if (row >= 1 && row <= rows && c >= 1 && c <= 80) out[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)] = text[i];
    }
  };
  auto centred = [&](int row, std::string_view text) {
    text = text.substr(0, 80);
    put(row, 1 + (80 - static_cast<int>(text.size())) / 2, text);
  };
  for (int i = 0; i < 3; ++i) centred(1 + i, p.titles[static_cast<std::size_t>(i)]);
  put(4, 1, p.y_text.substr(0, 30));
  // The legend takes the rows above the caller's note, the plot gives way.
  std::vector<std::string> legend = legend_lines(p, 78);
  if (legend.size() > 3) legend.resize(3);
  const int legend_rows = std::max<int>(1, static_cast<int>(legend.size()));
  // With 25 rows and one legend line, the plot fills rows 5 to 20, the axis is row 21, its labels
  // 22, the x text 23 and the legend 24, leaving row 25 blank. Changing one of these offsets means
  // checking the others.
  const int top = 5, bottom = rows - 4 - legend_rows, left = 12, right = 78;  // plot cells
  const int axis_row = bottom + 1, axis_col = left - 1;
  // Rows grow downwards, so the minimum lands on bottom and the maximum on top. Values outside the
  // axis give rows outside the plot, which plot discards.
  auto row_of = [&](float y) {
    const float f = (y - p.y.min) / (p.y.max - p.y.min);
    return bottom - static_cast<int>(std::lround(f * static_cast<float>(bottom - top)));
  };
  auto col_of = [&](float x) {
    const float f = (x - p.x.min) / (p.x.max - p.x.min);
    return left + static_cast<int>(std::lround(f * static_cast<float>(right - left)));
  };
  for (int r = top; r <= bottom; ++r) put(r, axis_col, std::string(1, kVertical));
  put(axis_row, axis_col, std::string(1, kCorner));
  put(axis_row, left, std::string(static_cast<std::size_t>(right - left + 1), kHorizontal));
  int last_label_row = 1000;
  for (const float v : axis_ticks(p.y)) {
    const int r = row_of(v);
    // Ticks rise in value, so their rows move up. A tick that falls on the row of the label before
    // it is skipped.
    if (r > last_label_row - 1) continue;
    std::string label = number(v).substr(0, 10);
    put(r, axis_col - 1 - static_cast<int>(label.size()), label);
    put(r, axis_col, std::string(1, kLeftTick));
    last_label_row = r;
  }
  int next_free = 1;
  auto x_label = [&](float v, const std::string& label) {
    const int c = col_of(v);
    const int start = std::max(c - static_cast<int>(label.size()) / 2, 1);
    // Labels are placed from left to right, and one that would touch its predecessor is dropped
    // with its tick. The label 0.2 at column 25 covers 24 to 26, so the next may start at 28.
    if (start < next_free || c < left || c > right) return;
    put(axis_row, c, std::string(1, kTick));
    put(axis_row + 1, start, label);
    next_free = start + static_cast<int>(label.size()) + 1;
  };
  if (!p.x_labels.empty()) {
    for (const auto& [v, label] : p.x_labels) x_label(v, label);
  } else {
    for (const float v : axis_ticks(p.x)) x_label(v, number(v));
  }
  centred(axis_row + 2, p.x_text);
  // Unlike put, this is limited to the plot cells, so data beyond the axis range cannot overwrite
  // the axes, labels or titles.
  auto plot = [&](int r, int c, char ch) {
    if (r >= top && r <= bottom && c >= left && c <= right) put(r, c, std::string(1, ch));
  };
  // Bars first, then lines, the points last: no line hides a point.
  std::vector<const PictureSeries*> order;
  for (const PictureSeries& s : p.series)
    if (is_bar(s.kind)) order.push_back(&s);
  for (const PictureSeries& s : p.series)
    if (!is_bar(s.kind) && s.kind != 0) order.push_back(&s);
  for (const PictureSeries& s : p.series)
    if (s.kind == 0) order.push_back(&s);
  for (const PictureSeries* series : order) {
    const PictureSeries& s = *series;
    if (is_bar(s.kind)) {
      for (const GraphPoint& pt : s.points) {
        const float from = bar_start(s, pt);
        // The end column belongs to the next bar: one reaching from column 20 to 30 fills 20 to
        // 29. The max keeps a very narrow bar one column wide.
        const int c0 = col_of(from), c1 = std::max(c0, col_of(from + s.bar_width) - 1);
        // Bars stand on zero, or on the lower edge of the axis when that lies above zero.
        const float base = std::max(p.y.min, 0.0f);
        // Without this a bar of no height would still fill one row.
        if (pt.y == base) continue;
        const int r0 = row_of(base), r1 = row_of(pt.y);
        for (int c = c0; c <= c1; ++c)
          for (int r = std::min(r0, r1); r <= std::max(r0, r1); ++r) plot(r, c, kBlock);
      }
    } else if (s.kind == 0) {
      for (const GraphPoint& pt : s.points) plot(row_of(pt.y), col_of(pt.x), s.mark);
    } else {
      for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
        const int c0 = col_of(s.points[i].x), c1 = col_of(s.points[i + 1].x);
        const int r0 = row_of(s.points[i].y), r1 = row_of(s.points[i + 1].y);
        // Taking the longer distance moves the line at most one cell per step in either direction,
        // so it has no gaps. From row 10, column 20 to row 13, column 26 there are 6 steps, and
        // step 2 is row 11, column 22. The 1 prevents a division by zero when both ends share a
        // cell.
        const int steps = std::max({std::abs(c1 - c0), std::abs(r1 - r0), 1});
        for (int t = 0; t <= steps; ++t)
          plot(r0 + (r1 - r0) * t / steps, c0 + (c1 - c0) * t / steps, s.mark);
      }
      // A single point makes no segment, so its mark is put here.
      if (s.points.size() == 1) plot(row_of(s.points[0].y), col_of(s.points[0].x), s.mark);
    }
  }
  for (std::size_t i = 0; i < legend.size(); ++i) put(rows - legend_rows + static_cast<int>(i), 2, legend[i]);
  return out;
}

std::string graph_svg(const GraphPicture& p) {
  const double W = p.landscape ? 800 : 600, H = p.landscape ? 600 : 800;
  const double L = 90, R = W - 30, T = 110, B = H - 110;
  auto sx = [&](float x) { return L + (x - p.x.min) / (p.x.max - p.x.min) * (R - L); };
  // SVG y coordinates grow downwards, hence the subtraction from the bottom edge.
  auto sy = [&](float y) { return B - (y - p.y.min) / (p.y.max - p.y.min) * (B - T); };
  auto f = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return std::string(buf);
  };
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                  f(W) + "\" height=\"" + f(H) + "\" viewBox=\"0 0 " + f(W) + " " + f(H) + "\" font-family=\"sans-serif\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (int i = 0; i < 3; ++i)
    if (!p.titles[static_cast<std::size_t>(i)].empty())
      s += "<text x=\"" + f(W / 2) + "\" y=\"" + f(30 + 24 * i) + "\" text-anchor=\"middle\" font-size=\"" +
           (i == 0 ? "20" : "15") + "\">" + xml_text(p.titles[static_cast<std::size_t>(i)]) + "</text>\n";
  s += "<g stroke=\"black\" fill=\"none\"><line x1=\"" + f(L) + "\" y1=\"" + f(B) + "\" x2=\"" + f(R) + "\" y2=\"" + f(B) +
       "\"/><line x1=\"" + f(L) + "\" y1=\"" + f(T) + "\" x2=\"" + f(L) + "\" y2=\"" + f(B) + "\"/></g>\n";
  s += "<g font-size=\"12\">\n";
  for (const float v : axis_ticks(p.y)) {
    s += "<text x=\"" + f(L - 8) + "\" y=\"" + f(sy(v) + 4) + "\" text-anchor=\"end\">" + number(v) + "</text>\n";
  }
  if (!p.x_labels.empty()) {
    for (const auto& [v, label] : p.x_labels)
      s += "<text x=\"" + f(sx(v)) + "\" y=\"" + f(B + 18) + "\" text-anchor=\"middle\">" + xml_text(label) + "</text>\n";
  } else {
    for (const float v : axis_ticks(p.x)) {
      s += "<text x=\"" + f(sx(v)) + "\" y=\"" + f(B + 18) + "\" text-anchor=\"middle\">" + number(v) + "</text>\n";
    }
  }
  s += "</g>\n";
  s += "<text x=\"" + f((L + R) / 2) + "\" y=\"" + f(B + 42) + "\" text-anchor=\"middle\" font-size=\"14\">" +
       xml_text(p.x_text) + "</text>\n";
  // The rotation is about the text's own anchor point, so the text turns in place.
  s += "<text x=\"20\" y=\"" + f((T + B) / 2) + "\" text-anchor=\"middle\" font-size=\"14\" transform=\"rotate(-90 20 " +
       f((T + B) / 2) + ")\">" + xml_text(p.y_text) + "</text>\n";
  auto title = [](const GraphPoint& pt) { return "<title>" + number(pt.x) + ", " + number(pt.y) + "</title>"; };
  for (std::size_t k = 0; k < p.series.size(); ++k) {
    const PictureSeries& ps = p.series[k];
    // The colour goes by position among the drawn series; the legend below uses the same index and
    // must stay in step.
    const std::string colour = kPalette[k % 10];
    s += "<g class=\"series\" fill=\"" + colour + "\" stroke=\"" + colour + "\">\n";
    if (is_bar(ps.kind)) {
      for (const GraphPoint& pt : ps.points) {
        const float from = bar_start(ps, pt);
        const double x0 = sx(from), x1 = sx(from + ps.bar_width);
        const double y0 = sy(std::max(p.y.min, 0.0f)), y1 = sy(pt.y);
        // A rectangle is given by its top left corner and a height that may not be negative, so
        // the smaller y is taken. The minimum width of 1 keeps a bar without width visible.
        s += "<rect x=\"" + f(x0) + "\" y=\"" + f(std::min(y0, y1)) + "\" width=\"" + f(std::max(x1 - x0, 1.0)) +
             "\" height=\"" + f(std::fabs(y0 - y1)) + "\" fill-opacity=\"0.6\">" + title(pt) + "</rect>\n";
      }
    } else {
      if (ps.kind != 0 && ps.points.size() > 1) {
        s += "<polyline fill=\"none\" points=\"";
        for (const GraphPoint& pt : ps.points) s += f(sx(pt.x)) + "," + f(sy(pt.y)) + " ";
        s += "\"/>\n";
      }
      // Lines get circles as well, only smaller, because the circle carries the point's title.
      for (const GraphPoint& pt : ps.points)
        s += "<circle cx=\"" + f(sx(pt.x)) + "\" cy=\"" + f(sy(pt.y)) + "\" r=\"" + (ps.kind == 0 ? "3" : "1.5") + "\">" +
             title(pt) + "</circle>\n";
    }
    s += "</g>\n";
  }
  // The legend wraps within the page: an entry is its swatch and about 7.5
  // units a character of its name.
  auto entry_width = [&](std::size_t k) { return 30 + 7.5 * static_cast<double>(p.series[k].name.size()); };
  // This first pass only counts the lines, since the starting height depends on them. Its wrapping
  // rule must match the drawing loop below.
  int legend_rows = 1;
  double x = L;
  for (std::size_t k = 0; k < p.series.size(); ++k) {
    // The test against L keeps an entry too wide for the page on its own line instead of wrapping
    // it again.
    if (x > L && x + entry_width(k) > W - 10) ++legend_rows, x = L;
    x += entry_width(k);
  }
  // Lines are 16 units apart, so moving up 8 for each extra one keeps the block centred on H - 30:
  // with height 600, three lines fall at 554, 570 and 586.
  double ly = H - 30 - 8.0 * (legend_rows - 1);
  double lx = L;
  for (std::size_t k = 0; k < p.series.size(); ++k) {
    if (lx > L && lx + entry_width(k) > W - 10) ly += 16, lx = L;
    s += "<rect x=\"" + f(lx) + "\" y=\"" + f(ly - 10) + "\" width=\"12\" height=\"12\" fill=\"" + kPalette[k % 10] +
         "\"/><text x=\"" + f(lx + 18) + "\" y=\"" + f(ly) + "\" font-size=\"12\">" + xml_text(p.series[k].name) + "</text>\n";
    lx += entry_width(k);
  }
  s += "</svg>\n";
  return s;
}

}  // namespace qta
