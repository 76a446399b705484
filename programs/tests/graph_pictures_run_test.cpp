// The graph stand-in's pictures of two programs' graphs, headless: the
// regression review's scatterplot of the Longley data and the normal fit of
// the air-quality temperatures; every series named, the axis labels in one
// form, and SVG files an XML parser reads.
#include <gtest/gtest.h>

#include <string>

#include "tests/headless.h"
#include "tests/program_runs.h"
#include "tests/xml_check.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(GraphPicturesRun, ReviewScatterplotNamesItsPointsLineAndBands) {
  TempDir dir;
  dir.write("LONGLEY.QTA", test::example_bytes("LONGLEY.QTA"));
  // GNP against DEFLATOR: the correlation's cell in the first column.
  RunResult r = test::run_program_with_graphs("qta_reg", dir,
                                              "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter>r<Down>g<dump>x<Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* graph = test::find_dump(r, "Correlation: r = ");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->row(24), " * Data points   o Fitted line   + Band +1.96 s.e.   x Band -1.96 s.e." + std::string(10, ' '));
  const std::string svg = dir.read("graph0001.svg");
  EXPECT_EQ(test::xml_fault(svg), "");
  const std::size_t first = svg.find("<g class=\"series\"");
  const std::size_t second = svg.find("<g class=\"series\"", first + 1);
  EXPECT_EQ(count(svg.substr(first, second - first), "<circle"), 16);  // the 16 years
  for (const char* name : {"Data points", "Fitted line", "Band +1.96 s.e.", "Band -1.96 s.e."})
    EXPECT_EQ(count(svg, std::string(">") + name + "</text>"), 1) << name;
}

// The normal fit of TEMP has 26 classes from 50 to 102: the axis carries
// eleven labels, its ends written as the others are.
TEST(GraphPicturesRun, FittedDistributionNamesItsBarsAndWritesItsEndLabelsLikeTheOthers) {
  TempDir dir;
  dir.write("AIRQUAL.QTA", test::example_bytes("AIRQUAL.QTA"));
  RunResult r = test::run_program_with_graphs("qta_non", dir, "<F1>AIRQUAL.QTA<Enter>nv4<Enter><Enter>g<dump><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* graph = test::find_dump(r, "Category (upper limits)");
  ASSERT_NE(graph, nullptr);
  EXPECT_NE(graph->row(24).find("\u2588 Observed   o Expected Normal"), std::string::npos) << graph->row(24);
  const std::string labels = graph->row(22);
  EXPECT_EQ(labels.find('.'), std::string::npos) << labels;
  EXPECT_NE(labels.find(" 52 "), std::string::npos) << labels;
  EXPECT_EQ(labels.substr(labels.find_last_not_of(' ') - 3, 4), " 102") << labels;
  const std::string svg = dir.read("graph0001.svg");
  EXPECT_EQ(test::xml_fault(svg), "");
  EXPECT_EQ(count(svg, ">52</text>"), 1);
  EXPECT_EQ(count(svg, ">102</text>"), 1);
  EXPECT_EQ(count(svg, ">Observed</text>"), 1);
}

}  // namespace
}  // namespace qta
