// The layouts of the Kruskal-Wallis, median test, Wilcoxon, Friedman and
// Cochran tables: title lines at their columns, labels, headings, the
// special codes of the median table and the marks turned into codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nonparametrics/friedman_cochran_run.h"
#include "modules/nonparametrics/kruskal_wallis_median_run.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "modules/nonparametrics/wilcoxon_pairs_run.h"
#include "shell/core/number_special.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/output/scrollsheet.h"

namespace qta {
namespace {

// Feeds small hand-worked data to the Kruskal-Wallis, median, Wilcoxon, Friedman and Cochran table
// code and checks the titles, labels, formats and cells of the sheets that come out. Sheets arrive
// by two routes: the run functions pass them to the result_sheet_viewer hook, where the fixture
// collects them in order, while friedman_sheet and cochran_sheet return one built from results
// filled in by hand. Special marks are compared by their bits, so those checks do not rest on the
// rules of float comparison. In the checks at4 counts rows and columns from 1, while the vectors
// and substr offsets count from 0.
bool code_is(float v, int code) { return real4_bits(v) == real4_bits(special_value4(code)); }

class ResultSheetsTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    // The hook outlives a single test and the lambda captures this, so it is valid for the life of
    // this fixture object. Each sheet is copied because the tests look at it after the run has
    // returned.
    result_sheet_viewer() = [this](ResultSheet& s) {
      sheets.push_back(s);
      return 0;  // left with a key: the run waits for one more
    };
  }
  void TearDown() override {
    // Cleared before the base teardown; a hook left in place would point at a destroyed fixture.
    result_sheet_viewer() = nullptr;
    DataFileTest::TearDown();
  }
  std::vector<ResultSheet> sheets;
};

TEST_F(ResultSheetsTest, KruskalWallisAndMedianTables) {
  KruskalWallisInput in;
  in.grouping_name = "GROUP";
  in.dependent_name = "SCORE A";
  in.codes = {1, 2, 3};
  // The values are 1 to 9 without ties, so each value is its own rank: group 1 holds 1, 2, 3,
  // group 2 holds 4 to 7 and group 3 holds 8 and 9.
  in.group_values = {2, 1, 3, 2, 1, 2, 3, 1, 2};
  in.dependent_values = {5, 2, 9, 4, 1, 7, 8, 3, 6};
  in.batch = true;
  run_kruskal_wallis_median(in);
  ASSERT_EQ(sheets.size(), 2u);
  const ResultSheet& kw = sheets[0];
  EXPECT_EQ(kw.title[0], "Kruskal-Wallis ANOVA by Ranks");
  // The blank inside "SCORE A" is dropped in the title.
  EXPECT_EQ(kw.title[1], "Dependent: SCOREA     Independent: GROUP");
  const std::string& line3 = kw.title[2];
  EXPECT_EQ(line3.substr(0, 24), "Kruskal-Wallis test: H (");
  EXPECT_EQ(line3.substr(24, 3), "  2");
  EXPECT_EQ(line3.substr(31, 4), "   9");
  // Rank sums 6, 22 and 17 give H = 12 / 90 * (36/3 + 484/4 + 289/2) - 30 = 37 - 30 = 7.
  EXPECT_EQ(line3.substr(39, 8), auto_real_text(7.0f, 8));
  EXPECT_EQ(line3.substr(50, 3), "p =");
  EXPECT_EQ(kw.row_labels, (std::vector<std::string>{"Group  1", "Group  2", "Group  3"}));
  EXPECT_EQ(kw.heading_2[0], "  Code  ");
  EXPECT_EQ(kw.column_formats[1], kCountColumnFormat);
  EXPECT_FLOAT_EQ(kw.at4(3, 3), 17.0f);
  EXPECT_EQ(kw.options & kSheetBatchFlag, kSheetBatchFlag);
  EXPECT_EQ(kw.graph_mode, 1);

  const ResultSheet& median = sheets[1];
  EXPECT_EQ(median.title[0].substr(0, 30), "Median Test, Overall Median = ");
  EXPECT_EQ(median.title[0].substr(30, 8), auto_real_text(5.0f, 8));
  EXPECT_EQ(median.title[2].substr(23, 10), " df =   2,");
  EXPECT_EQ(median.row_labels[0], "<= Median:  observed");
  EXPECT_EQ(median.row_labels[3], std::string(20, kRuleLabelMark));
  EXPECT_EQ(median.row_labels[8], "    Total:  observed");
  EXPECT_EQ(median.rows, 9);
  EXPECT_EQ(median.columns, 4);
  EXPECT_EQ(median.heading_2[3], "Total   ");
  // The overall median is 5, the fifth of nine values. All three cases of group 1 lie at or below
  // it, and 6, 7, 8 and 9 make the 4 above.
  EXPECT_FLOAT_EQ(median.at4(1, 1), 3.0f);
  EXPECT_FLOAT_EQ(median.at4(5, 4), 4.0f);  // above the median in all
  EXPECT_FLOAT_EQ(median.at4(9, 4), 9.0f);
  EXPECT_TRUE(code_is(median.at4(2, 4), -3));
  // Row 4 is the rule between the blocks: its label is filled with the rule mark and its cells
  // carry code -4 in place of numbers.
  EXPECT_TRUE(code_is(median.at4(4, 2), -4));
  EXPECT_EQ(median.options & kSheetOptionsRules, kSheetOptionsRules);
}

TEST_F(ResultSheetsTest, EmptyGroupShowsMarksNotZero) {
  KruskalWallisInput in;
  // Code 3 is asked for but no case has it, which leaves H without a value as well as the rank sum
  // of that group.
  in.codes = {1, 2, 3};
  in.group_values = {1, 1, 2, 2};
  in.dependent_values = {1, 2, 3, 4};
  run_kruskal_wallis_median(in);
  const ResultSheet& kw = sheets.at(0);
  EXPECT_TRUE(code_is(kw.at4(3, 3), -1));  // the not-computed mark, shown as the missing code
  EXPECT_EQ(kw.title[2].substr(39, 8), auto_real_text(not_computed4(), 8));
  EXPECT_NE(kw.title[2].substr(39, 8), auto_real_text(0.0f, 8));
}

TEST_F(ResultSheetsTest, WilcoxonReport) {
  WilcoxonInput in;
  // The differences 1, -2, 3, 4, -5 have ranks 1 to 5; the positive ranks sum to 8 and the
  // negative ones to 7, so T is the smaller, 7.
  in.rows = {wilcoxon_matched_pairs(5, std::vector<float>{1, 0, 3, 4, 0}, std::vector<float>{0, 2, 0, 0, 5}),
             wilcoxon_row_not_computed()};
  in.labels = {pair_report_label("BEFORE", "AFTER"), pair_report_label("A", "A")};
  run_wilcoxon_pairs(in);
  const ResultSheet& s = sheets.at(0);
  EXPECT_EQ(s.title[0], "Wilcoxon Matched Pairs Test");
  EXPECT_EQ(s.row_labels[0], "BEFORE   & AFTER    ");
  EXPECT_EQ(s.label_heading_first, "Pair of Variables");
  EXPECT_EQ(s.heading_2, (std::vector<std::string>{"   N    ", "   T    ", "   Z    ", "p-level "}));
  EXPECT_FLOAT_EQ(s.at4(1, 2), 7.0f);
  EXPECT_TRUE(code_is(s.at4(2, 1), -1));
}

TEST_F(ResultSheetsTest, FriedmanAndCochranTitleLines) {
  FriedmanResults f;
  f.chi_square = 0.0f;
  f.p = 1.0f;
  f.df = 2;
  f.concordance = 0.0f;
  f.average_r = -0.5f;
  // One vector serves all four columns, as this test looks at title and heading text and not at
  // the cells.
  f.average_rank = f.rank_sum = f.mean = f.sd = {1, 2};
  const ResultSheet fs = friedman_sheet(f, 2, {"A", "B"});
  EXPECT_EQ(fs.title[1].substr(0, 27), "ANOVA Chi Sqr. (N =       2");
  EXPECT_EQ(fs.title[1].substr(27, 10), ", df =  2)");
  EXPECT_EQ(fs.title[2].substr(0, 23), "Coeff. of Concordance =");
  EXPECT_EQ(fs.heading_1[0], "Average ");
  EXPECT_EQ(fs.heading_2[3], "Std.Dev.");
  CochranResults c;
  c.computed = true;
  c.q = 4.5f;
  c.p = 0.105f;
  c.df = 2;
  c.sum = c.percent_one = c.percent_zero = {1, 2};
  const ResultSheet cs = cochran_sheet(c, 5, {"A", "B"}, 0, 1);
  EXPECT_EQ(cs.title[2].substr(0, 4), " Q =");
  EXPECT_EQ(cs.title[2].substr(13, 9), ", df =  2");
  EXPECT_EQ(cs.title[2].substr(22, 5), ", p <");
  EXPECT_EQ(cs.heading_1[1], "1's     ");
  EXPECT_EQ(cs.heading_1[2], "0's     ");
}

}  // namespace
}  // namespace qta
