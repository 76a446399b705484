// The series input screen in process: the load report that stands from row
// 20 in a frame of its own, as the screen leaves it for the analysis menu.
#include "modules/timeseries/series_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/timeseries/series_store.h"
#include "shell/core/shared_settings.h"
#include "shell/data/tests/panel_bench.h"

namespace qta {
namespace {

class SeriesInputTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    SharedSettings& s = shared_settings();
    s.word(kInputFileState) = 1;
    s.word(kSelectionState) = 2;
    s.word(kOutputDestination) = 1;
    series_descriptor() = SeriesDescriptor{};
  }
};

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A row of the report's frame, columns 10 to 63, with the text of the line
// at its column.
std::string frame_row(char left, char middle, char right) {
  return blanks(9) + left + std::string(52, middle) + right + blanks(17);
}
std::string line_row(int column, const std::string& text) {
  std::string inner = blanks(column - 11) + text;
  inner.resize(52, ' ');
  return blanks(9) + '\xB3' + inner + '\xB3' + blanks(17);
}

// X: 1, 2, MD, 4, 5, MD, MD, 8, 9, 10 with the longest run 1: the second run
// ends the series after 7 cases read, 5 values kept, place 3 replaced. Y: 1,
// MD, 3, .. with place 2 replaced. The frame of three or four lines takes the
// rows from 19, the footer's status among them, and leaves the rest blank.
TEST_F(SeriesInputTest, LoadReportStandsFromRow20InAFrameOverNothingElse) {
  struct Case {
    bool with_y;
    std::vector<std::string> rows;  // rows 19 .. 25
  };
  const std::string read = "    7 cases read    ", kept = "    5 cases accepted";
  // 49 characters: the letter at column 25, "replaced" from column 27.
  const std::string x = "   1 cases with MD were X replaced by local means";
  const std::string y = "   1 cases with MD were Y replaced by local means";
  const Case cases[] = {
      {false,
       {frame_row('\xDA', '\xC4', '\xBF'), line_row(12, read), line_row(12, kept), line_row(13, x),
        frame_row('\xC0', '\xC4', '\xD9'), blanks(80), blanks(80)}},
      {true,
       {frame_row('\xDA', '\xC4', '\xBF'), line_row(12, read), line_row(12, kept), line_row(13, x), line_row(13, y),
        frame_row('\xC0', '\xC4', '\xD9'), blanks(80)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with_y ? "X and Y" : "X");
    SetUp();
    test::RawFixture f;
    f.names = {"X", "Y"};
    const double md = -9999.0;  // the fixture's missing-data value
    const std::vector<double> xs{1, 2, md, 4, 5, md, md, 8, 9, 10};
    for (int i = 0; i < 10; ++i) f.rows.push_back({xs[static_cast<std::size_t>(i)], i == 1 ? md : i + 1.0});
    write_raw("t.qta", f);
    press(key::kF1);
    type("t.qta");
    press(key::kEnter);
    type("x");
    press(key::kBackspace);
    type("1");
    press(key::kEnter);
    if (c.with_y) {
      type("yy");
      press(key::kBackspace);
      type("2");
      press(key::kEnter);
    }
    press(key::kEnter);
    ASSERT_EQ(enter_series(), 0);
    EXPECT_EQ(series_descriptor().count, 5);
    for (int row = 19; row <= 25; ++row) EXPECT_EQ(test::screen_row(row), c.rows[static_cast<std::size_t>(row - 19)]) << row;
    TearDown();
  }
}

}  // namespace
}  // namespace qta
