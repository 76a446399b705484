// The group-code entry screen driven by keys: an error shown beside the
// entry, a single code refused, "*" filled from the file's codes (cut with
// its note when even ranges do not fit), F1's review window and Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nonparametrics/group_codes.h"
#include "shell/core/key_codes.h"
#include "shell/data/tests/panel_bench.h"

namespace qta {
namespace {

class GroupCodeScreenTest : public test::PanelTest {
 protected:
  void open_codes(const std::vector<double>& codes) {
    test::RawFixture f;
    f.names = {"GROUP", "Y"};
    f.missing = {-9999.0, -9999.0};
    for (double c : codes) f.rows.push_back({c, 1.0});
    ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("g.qta"), "g.qta", f).result, 0);
    selection.variables = {1};
    selection.names = {"GROUP   "};
  }
  void entry(const std::string& text) {
    press(key::kEnd);
    press(key::kBackspace, 56);
    type(text);
    press(key::kEnter);
  }
  GroupCodeSelection selection;
};

TEST_F(GroupCodeScreenTest, ErrorsThenAccepted) {
  open_codes({1, 2, 3});
  entry("5-3");
  entry("4");
  entry("1 3-5 ~12");
  ASSERT_EQ(select_group_codes(selection), 0);
  EXPECT_EQ(selection.codes[0], (std::vector<std::int16_t>{1, 3, 4, 5, -12}));
  EXPECT_EQ(selection.texts[0], "1 3-5 ~12");
  EXPECT_TRUE(shown("b<a IN: a-b"));
  EXPECT_TRUE(shown("  MORE?"));
  EXPECT_TRUE(shown("Specify codes that identify each group (* = all codes)"));
  EXPECT_TRUE(shown(" F1-review codes "));
}

TEST_F(GroupCodeScreenTest, StarTakesTheFilesCodes) {
  open_codes({3, 1, 1000, 2, -100, 3});
  entry("*");
  ASSERT_EQ(select_group_codes(selection), 0);
  EXPECT_EQ(selection.texts[0], "1 2 3");
  EXPECT_EQ(selection.codes[0], (std::vector<std::int16_t>{1, 2, 3}));
}

TEST_F(GroupCodeScreenTest, StarCutWhenTheCodesDoNotFit) {
  std::vector<double> many;
  for (int i = 0; i < 40; ++i) many.push_back(3 * i);
  open_codes(many);
  entry("*");
  press(key::kEscape);
  EXPECT_EQ(select_group_codes(selection), 1);
  EXPECT_EQ(selection.texts[0].size(), 54u);
  EXPECT_TRUE(shown("Too many codes to fit in window; use \"-\" convention"));
  EXPECT_TRUE(selection.codes[0].empty());
}

TEST_F(GroupCodeScreenTest, ReviewWindowListsCodesWithNone) {
  open_codes({-9999});
  press(key::kF1);
  press(key::kEscape);  // closes the window
  press(key::kEscape);  // cancels the entry
  EXPECT_EQ(select_group_codes(selection), 1);
  EXPECT_TRUE(shown("NONE"));
}

}  // namespace
}  // namespace qta
