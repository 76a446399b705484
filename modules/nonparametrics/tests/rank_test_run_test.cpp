// Case collection of the rank-test run on fixture data files: frequency
// weights, the 8000-value limit and its message, the grouping values that
// match no code, and the two read paths (an always-true selection condition
// against none). Expected values are counted by hand from the fixture rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "modules/nonparametrics/rank_test_run.h"
#include "modules/nonparametrics/two_group_tests.h"
#include "shell/core/number_special.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "platform/memory_arena.h"
#include "shell/output/result_sheet.h"
#include "shell/screen/screen_save_stack.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

class CaseCollectionTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_nonparametrics_records();
    weight_state() = WeightState{};
    selection_active() = 0;
    case_selection_condition() = CaseSelectionCondition{};
    shared_settings().word(kOutputDestination) = 1;
  }
  void TearDown() override {
    selection_active() = 0;
    weight_state() = WeightState{};
    DataFileTest::TearDown();
  }

  // Opens the fixture (G, Y, ...) and collects Y by G for the code.
  int collect(const test::RawFixture& f, std::int16_t code, PairPassState& state, int row = 1,
              const std::string& name = "cases.qta") {
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file(name), name, f);
    EXPECT_EQ(opened.result, kHeaderAccepted);
    shared_settings().word(kInputFileState) = 3;
    nonpar_settings().analysis_code = code;
    for (std::size_t k = 0; k < 2; ++k)
      analysis_missing_codes().codes[k] = k < f.missing.size() ? f.missing[k].number : -9999.0;
    PairPassInput in;
    in.code = code;
    in.first_variable = 1;
    in.second_variable = 2;
    in.first_slot = 1;
    in.second_slot = 2;
    in.row = row;
    in.pairs = 2;
    in.group_codes = std::span<const std::int16_t>(codes);
    return collect_pair_values(in, state);
  }

  std::vector<float> kept(int half) {
    RankTestBuffer& b = rank_test_buffer();
    if (half == 1) return std::vector<float>(b.first().begin(), b.first().begin() + b.first_count);
    const int n = b.second_count > 0 ? b.second_count : b.first_count;
    return std::vector<float>(b.second().begin(), b.second().begin() + n);
  }

  int messages() const {
    int n = 0;
    for (const auto& w : waits)
      for (const auto& r : w.rows)
        if (r.find(" Too many valid cases in data file.") != std::string::npos) ++n;
    return n;
  }

  std::array<std::int16_t, 2> codes{1, 2};
};

TEST_F(CaseCollectionTest, WeightsCountAsFrequencies) {
  test::RawFixture f;
  f.names = {"G", "Y", "W"};
  f.rows = {{1, 5, 2.5}, {1, 3, 1.7}, {2, 4, 0}, {2, 6, 1}, {2, 8, -1}, {2, 9, 2}};
  weight_state().on = true;
  weight_state().variable = 3;
  PairPassState state;
  ASSERT_EQ(collect(f, analysis_code::kMannWhitney, state), 0);
  // 2.5 thrice, 1.7 once; weights 0 and -1 are left out by the case reader.
  EXPECT_EQ(kept(1), (std::vector<float>{1, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(kept(2), (std::vector<float>{5, 5, 5, 3, 6, 9, 9}));
  EXPECT_EQ(nonpar_settings().valid_case_count, 7);
  EXPECT_EQ(group_statistic(kCountPlane, 1, 1, 2), 4.0f);
  EXPECT_FLOAT_EQ(group_statistic(kMeanPlane, 1, 1, 2), 4.5f);
  EXPECT_FLOAT_EQ(group_statistic(kDeviationPlane, 1, 1, 2), 1.0f);  // sd of 5, 5, 5, 3

  // The same tables as a file holding the repeats as cases.
  TwoGroupRow weighted{};
  mann_whitney_test(1, rank_test_buffer().first(), rank_test_buffer().second(), rank_test_buffer().first_count, weighted);
  weight_state() = WeightState{};
  test::RawFixture copies;
  copies.names = {"G", "Y"};
  copies.rows = {{1, 5}, {1, 5}, {1, 5}, {1, 3}, {2, 6}, {2, 9}, {2, 9}};
  ASSERT_EQ(collect(copies, analysis_code::kMannWhitney, state, 1, "copies.qta"), 0);
  TwoGroupRow repeated{};
  mann_whitney_test(1, rank_test_buffer().first(), rank_test_buffer().second(), rank_test_buffer().first_count, repeated);
  EXPECT_EQ(std::memcmp(weighted.data(), repeated.data(), sizeof weighted), 0);
}

TEST_F(CaseCollectionTest, GroupingValuesThatMatchNoCodeAreSkipped) {
  test::RawFixture f;
  f.names = {"G", "Y"};
  f.missing = {-9999.0, -9.0};
  f.rows = {{1.5, 3}, {40000, 4}, {1, 5}, {2, 6}, {3, 7}, {1, -9}, {2, 2.0e15}, {test::FixtureValue::special(-1), 1}};
  PairPassState state;
  ASSERT_EQ(collect(f, analysis_code::kRunsTest, state), 0);
  EXPECT_EQ(kept(1), (std::vector<float>{1, 2}));
  EXPECT_EQ(kept(2), (std::vector<float>{5, 6}));
  EXPECT_FALSE(state.enough_data);
}

TEST_F(CaseCollectionTest, TheLimitOf8000ValuesAndItsMessageOncePerRun) {
  auto file = [](int n) {
    test::RawFixture f;
    f.names = {"G", "Y"};
    for (int i = 1; i <= n; ++i) f.rows.push_back({static_cast<double>(1 + i % 2), static_cast<double>(i % 97)});
    return f;
  };
  PairPassState state;
  ASSERT_EQ(collect(file(8000), analysis_code::kMannWhitney, state, 1, "a.qta"), 0);
  EXPECT_EQ(rank_test_buffer().first_count, 8000);
  EXPECT_FALSE(state.too_many_shown);
  EXPECT_EQ(messages(), 0);
  const std::vector<float> first_8000 = kept(2);

  ASSERT_EQ(collect(file(8003), analysis_code::kMannWhitney, state, 1, "b.qta"), 0);
  EXPECT_EQ(rank_test_buffer().first_count, 8000);
  EXPECT_TRUE(state.too_many_shown);
  EXPECT_EQ(kept(2), first_8000);
  // A second pair of the same run overflows too: no second message.
  ASSERT_EQ(collect(file(8003), analysis_code::kKolmogorovSmirnov, state, 2, "c.qta"), 0);
  EXPECT_EQ(messages(), 1);
}

TEST_F(CaseCollectionTest, AnAlwaysTrueSelectionGivesTheSameValuesAsNone) {
  test::RawFixture f;
  f.names = {"G", "Y"};
  f.rows = {{1, 2.5}, {2, 1.25}, {1, 7}, {2, 3}, {1, 0.1}, {2, 8}, {1, 2.5}};
  for (const std::int16_t code : {analysis_code::kRunsTest, analysis_code::kKolmogorovSmirnov}) {
    SCOPED_TRACE(code);
    selection_active() = 0;
    PairPassState state;
    ASSERT_EQ(collect(f, code, state, 1, "direct.qta"), 0);
    const std::vector<float> direct_1 = kept(1), direct_2 = kept(2);
    case_selection_condition().text = FixedText<152>("V1>-1000");
    int position = 0;
    ASSERT_EQ(compile_selection_text(2, position), 0);
    selection_active() = 1;
    ASSERT_EQ(collect(f, code, state, 1, "selected.qta"), 0);
    EXPECT_EQ(kept(1), direct_1);
    EXPECT_EQ(kept(2), direct_2);
    selection_active() = 0;
  }
  // The rows computed from both paths, bit for bit.
  auto row_of = [&](bool selected) {
    selection_active() = selected ? 1 : 0;
    PairPassState state;
    EXPECT_EQ(collect(f, analysis_code::kMannWhitney, state, 1, selected ? "s.qta" : "d.qta"), 0);
    TwoGroupRow row{};
    RankTestBuffer& b = rank_test_buffer();
    mann_whitney_test(1, b.first(), b.second(), b.first_count, row);
    return row;
  };
  const TwoGroupRow direct = row_of(false), selected = row_of(true);
  selection_active() = 0;
  EXPECT_EQ(std::memcmp(direct.data(), selected.data(), sizeof direct), 0);
}

TEST_F(CaseCollectionTest, ReadCasePairWithoutASecondVariableReadsXAlone) {
  test::RawFixture f;
  f.names = {"G", "Y"};
  f.missing = {-9.0, -9999.0};
  f.rows = {{4, 5}, {-9, 6}};
  ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("x.qta"), "x.qta", f).result, kHeaderAccepted);
  const std::array<double, 2> codes{-9.0, -9999.0};
  bool valid = false, spare = true;
  double x = 0, x_code = 0, y = 77, y_code = 88;
  EXPECT_EQ(read_case_pair(1, 1, 2, 0, codes, 1, valid, spare, x, x_code, y, y_code), 0);
  EXPECT_TRUE(valid);
  EXPECT_FALSE(spare);
  EXPECT_EQ(x, 4.0);
  EXPECT_EQ(y, 77.0);
  EXPECT_EQ(y_code, 88.0);
  EXPECT_EQ(read_case_pair(1, 1, 2, 2, codes, 2, valid, spare, x, x_code, y, y_code), 0);
  EXPECT_FALSE(valid);  // x is its missing code; y is not read
  EXPECT_EQ(y, 77.0);
  // A case beyond the file stops the pass.
  EXPECT_EQ(read_case_pair(1, 1, 2, 2, codes, 3, valid, spare, x, x_code, y, y_code), 1);
  EXPECT_TRUE(nonpar_interrupted());
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// The pairs of a run and the labels of its table, before the correlation
// and matched-pairs statistics fill them: a variable paired with itself is
// not read (1 on the diagonal of a matrix, not computed in a pair report).
class RankRunPairsTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_nonparametrics_records();
    weight_state() = WeightState{};
    selection_active() = 0;
    shared_settings().word(kOutputDestination) = 1;
    test::RawFixture f;
    f.names = {"A", "B", "C"};
    f.rows = {{1, 2, 3}, {2, 1, 5}, {3, 4, 4}};
    ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("p.qta"), "p.qta", f).result, kHeaderAccepted);
    shared_settings().word(kInputFileState) = 3;
    // The sheet saves the screen under its windows.
    set_screen_save_area(allocate_dos_block(kScreenSaveAreaBytes / 16), kScreenSaveAreaBytes);
  }
  void set_list(std::vector<std::int16_t> variables) {
    AnalysisVariableList& list = analysis_variable_list();
    for (std::size_t k = 0; k < variables.size(); ++k) {
      list.variables[k] = variables[k];
      list.names[k] = FixedText<8>(std::string(1, static_cast<char>('A' + variables[k] - 1)));
      analysis_missing_codes().codes[k] = -9999.0;
    }
    nonpar_settings().list_variable_count = static_cast<std::int16_t>(variables.size());
  }
  std::string label(int row) {
    const RankResultTable& t = rank_result_table();
    return std::string(t.row_labels.begin() + (row - 1) * t.row_label_length,
                       t.row_labels.begin() + row * t.row_label_length);
  }
};

TEST_F(RankRunPairsTest, TheSquareMatrixPairsTheListWithItself) {
  nonpar_settings().analysis_code = analysis_code::kCorrelations;
  test_options().correlation_layout = kLayoutSquare;
  set_list({1, 2, 3});
  for (int k = 0; k < 3; ++k) keys.push_back(0x011B);  // Esc leaves the sheet
  EXPECT_EQ(run_rank_tests({}, {}), 1);
  RankResultTable& t = rank_result_table();
  EXPECT_EQ(t.rows, 3);
  EXPECT_EQ(t.columns, 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.at(k, k), 1.0f) << k;
  EXPECT_EQ(label(2), "B       ");
  EXPECT_EQ(std::string(t.heading_2.begin() + 16, t.heading_2.begin() + 24), "C       ");
  EXPECT_EQ(t.graph_kind.view(), "SCATTER PLOT");
}

TEST_F(RankRunPairsTest, APairReportLabelsEachPair) {
  nonpar_settings().analysis_code = analysis_code::kWilcoxon;
  TestSetup& s = test_setup();
  s.first_list_count = 1;
  s.second_list_count = 2;
  set_list({1, 1, 2});
  for (int k = 0; k < 3; ++k) keys.push_back(0x011B);
  EXPECT_EQ(run_rank_tests({}, {}), 1);
  RankResultTable& t = rank_result_table();
  EXPECT_EQ(t.rows, 2);
  EXPECT_EQ(t.columns, kPairColumns);
  EXPECT_EQ(label(1), "A        & A        ");
  EXPECT_EQ(label(2), "A        & B        ");
  // A with itself: not computed in all four columns (the report's sheet shows the missing code).
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(real4_bits(t.at(1, c)), real4_bits(not_computed_mark())) << c;
  // A with B was read: the valid pairs are counted.
  EXPECT_EQ(rank_test_buffer().all_valid_pairs, 3);
  EXPECT_EQ(t.graph_kind.view(), "BOX PLOT    ");
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// The group tests' table reaches the shell's result sheet as the module
// composed it. G groups Y: 1, 2, 4 against 3, 5, 6, so the rank sums are 7
// and 14 and U = min(9 + 6 - 7, 9 + 6 - 14) = 1.
class GroupTableSheetTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_nonparametrics_records();
    weight_state() = WeightState{};
    selection_active() = 0;
    shared_settings().word(kOutputDestination) = 1;
    test::RawFixture f;
    f.names = {"G", "Y"};
    f.rows = {{1, 1}, {1, 2}, {2, 3}, {1, 4}, {2, 5}, {2, 6}};
    ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("g.qta"), "g.qta", f).result, kHeaderAccepted);
    shared_settings().word(kInputFileState) = 3;
    AnalysisVariableList& list = analysis_variable_list();
    list.variables[0] = 1;
    list.variables[1] = 2;
    list.names[0] = FixedText<8>("G");
    list.names[1] = FixedText<8>("Y");
    analysis_missing_codes().codes[0] = analysis_missing_codes().codes[1] = -9999.0;
    nonpar_settings().list_variable_count = 2;
    TestSetup& setup = test_setup();
    setup.first_list_count = 1;
    setup.second_list_count = 1;
    setup.group_code_count = 2;
    setup.group_codes[0] = 1;
    setup.group_codes[1] = 2;
    result_sheet_viewer() = [this](ResultSheet& s) {
      sheets.push_back(s);
      return 0;
    };
  }
  void TearDown() override {
    result_sheet_viewer() = nullptr;
    DataFileTest::TearDown();
  }
  std::vector<ResultSheet> sheets;
};

TEST_F(GroupTableSheetTest, MannWhitneyTableKeepsTheThirdLabelHeadingText) {
  nonpar_settings().analysis_code = analysis_code::kMannWhitney;
  // What an earlier sheet of the run left there.
  shared_settings().label_heading_texts[2] = FixedText<64>("V & v");
  keys.push_back(0x011B);  // the key the run waits for after the sheet
  EXPECT_EQ(run_rank_tests({}, {}), 1);
  ASSERT_EQ(sheets.size(), 1u);
  const ResultSheet& s = sheets[0];
  EXPECT_EQ(s.rows, 1);
  EXPECT_EQ(s.title[0].substr(0, 19), "Mann-Whitney U Test");
  EXPECT_EQ(s.title_width, kSheetTitleLineBytes);
  EXPECT_EQ(s.row_labels.at(0), "Y       ");
  EXPECT_EQ(s.label_heading_first.substr(0, 8), "variable");
  EXPECT_EQ(s.label_heading, std::string(FixedText<64>("V & v").view()));
  EXPECT_EQ(s.label_heading_line, 1);
  EXPECT_EQ(s.column_formats.size(), static_cast<std::size_t>(s.columns));
  EXPECT_FLOAT_EQ(s.at4(1, 1), 7.0f);
  EXPECT_FLOAT_EQ(s.at4(1, 2), 14.0f);
  EXPECT_FLOAT_EQ(s.at4(1, 3), 1.0f);
  EXPECT_EQ(s.graph_mode, -1);
  EXPECT_EQ(s.options, 0);
}

}  // namespace
}  // namespace qta
