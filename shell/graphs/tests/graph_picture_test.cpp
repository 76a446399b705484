// The stand-ins' pictures of a graph: every point in view over the lines
// drawn through it, every series named in both legends, and SVG that an XML
// parser reads.
#include "shell/graphs/graph_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "shell/graphs/graph_preparation.h"
#include "tests/xml_check.h"

namespace qta {
namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Eleven points on y = x (one to a plot column), the line fitted through
// them and its two bands a hair above and below: what a scatterplot with its
// regression line looks like when the fit is perfect.
void fill_points_on_their_line() {
  reset_graph_records();
  GraphRecordSet& g = graph_records();
  for (int k = 1; k <= kSeriesSlots; ++k) init_graph_series(k);
  std::vector<GraphPoint> points, upper, lower;
  for (int i = 0; i <= 10; ++i) {
    const float v = static_cast<float>(i);
    points.push_back({v, v});
    upper.push_back({v, v + 0.01f});
    lower.push_back({v, v - 0.01f});
  }
  const GraphPoint ends[2] = {{0, 0}, {10, 10}};
  link_padded_chunk(1, points);
  link_padded_chunk(2, ends);
  link_padded_chunk(3, upper);
  link_padded_chunk(4, lower);
  g.slot(1).kind = graph_type::kPoints;
  for (int k = 2; k <= 4; ++k) g.slot(k).kind = graph_type::kLine;
  g.slot(3).at(80) = g.slot(4).at(80) = 2;  // the band's line style
  GraphTitleBlock titles{FixedText<62>("Perfect fit"), FixedText<62>(""), FixedText<62>("")};
  reset_module_graph_state(titles, "Y", "X");
  g.options.profile_tail[3] = 3;  // with the band
  g.state.series_count = kSeriesSlots;
}

TEST(GraphPicture, PointsOnTheirLineStayInViewAndEverySeriesIsNamed) {
  fill_points_on_their_line();
  const GraphPicture p = graph_picture_of(graph_records());
  ASSERT_EQ(p.series.size(), 4u);
  const auto rows = draw_character_picture(p, 25);
  int marks = 0;
  for (int r = 5; r <= 19; ++r) marks += count(rows[static_cast<std::size_t>(r - 1)], "*");
  EXPECT_EQ(marks, 11);
  std::string all;
  for (const std::string& r : rows) all += r + "\n";
  const std::string svg = graph_svg(p);
  for (const char* name : {"* Data points", "o Fitted line", "+ Band +1.96 s.e.", "x Band -1.96 s.e."}) {
    EXPECT_EQ(count(all, name), 1) << name << "\n" << all;
    EXPECT_EQ(count(svg, std::string(">") + (name + 2) + "</text>"), 1) << name;
  }
  EXPECT_EQ(test::xml_fault(svg), "");
}

// The means plot's five series, four of them with long names: the terminal
// legend goes on to a second row, the SVG legend to a second line, and no
// name is cut or runs off the page.
TEST(GraphPicture, ALongLegendWrapsInsteadOfLosingEntries) {
  GraphPicture p;
  p.titles = {"Y", "", ""};
  p.y = {0.0f, 10.0f, 1.0f};
  p.x = {0.0f, 3.0f, 1.0f};
  const char* names[5] = {"\xF1" "2 Stand. Deviation", "\xF1" "2 Stand. Deviation", "\xF1" "2 Stand. Error",
                          "\xF1" "2 Stand. Error", "MEAN"};
  for (int k = 0; k < 5; ++k) {
    PictureSeries s;
    s.name = names[k];
    s.kind = k == 4 ? 1 : 0;
    s.mark = "*o+x#"[k];
    s.points = {{1, 2.0f + static_cast<float>(k)}, {2, 3.0f + static_cast<float>(k)}};
    p.series.push_back(s);
  }
  const auto rows = draw_character_picture(p, 25);
  std::string legend = rows[22] + rows[23];
  EXPECT_EQ(count(legend, "\xF1" "2 Stand. Deviation"), 2) << rows[22] << "\n" << rows[23];
  EXPECT_EQ(count(legend, "\xF1" "2 Stand. Error"), 2);
  EXPECT_EQ(count(legend, "# MEAN"), 1);
  p.x_text = "Xtext";
  const auto with_text = draw_character_picture(p, 25);
  EXPECT_NE(with_text[21].find("Xtext"), std::string::npos) << with_text[21];  // above the legend

  // In the SVG on an upright page (600 wide) the legend takes two lines, on
  // a landscape page (800) one; every name ends within the page.
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape);
    p.landscape = landscape;
    const double width = landscape ? 800.0 : 600.0;
    const std::string svg = graph_svg(p);
    EXPECT_EQ(test::xml_fault(svg), "");
    const std::regex entry("<text x=\"([0-9.]+)\" y=\"([0-9.]+)\" font-size=\"12\">([^<]*)</text>");
    int entries = 0;
    std::vector<double> lines;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), entry); it != std::sregex_iterator(); ++it) {
      ++entries;
      const std::string name = (*it)[3];
      EXPECT_LE(std::stod((*it)[1]) + 7.5 * static_cast<double>(name.size()), width) << name;
      const double y = std::stod((*it)[2]);
      if (std::find(lines.begin(), lines.end(), y) == lines.end()) lines.push_back(y);
    }
    EXPECT_EQ(entries, 5);
    EXPECT_EQ(lines.size(), landscape ? 1u : 2u);
  }
}

// Names and labels with the characters XML reserves, and code-page-437
// characters, come out as well-formed XML.
TEST(GraphPicture, SvgIsWellFormedWhateverTheNames) {
  GraphPicture p;
  p.titles = {"A < B & \"C\"", "\xE4\xE5 \xF1" "2", ""};
  p.y_text = "<y>";
  p.x_text = "x & y";
  p.y = {0.0f, 4.0f, 1.0f};
  p.x = {0.0f, 4.0f, 1.0f};
  p.x_labels = {{1.0f, "\xF3" "1"}, {2.0f, "<2>"}, {3.0f, "+\xEC (Inf)"}};
  PictureSeries bars;
  bars.kind = 5;
  bars.bar_width = 1.0f;
  bars.name = "a&b";
  bars.points = {{1, 1}, {2, 3}, {3, 2}};
  p.series.push_back(bars);
  const std::string svg = graph_svg(p);
  EXPECT_EQ(test::xml_fault(svg), "") << svg;
  EXPECT_NE(test::xml_fault("<svg><g></svg>"), "");  // the check itself sees a fault
}

}  // namespace
}  // namespace qta
