// The data pass on fixture data files: selection, frequency weights, the
// recoding of the dependent codes, casewise deletion and mean substitution,
// counts and the column statistics, and the refusals. Expected values are
// worked out by hand from the fixture rows.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/data_pass.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "platform/memory_arena.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/units.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::FixtureValue;

// Runs load_case_data in process against small files and reads the result back from the case
// store. The settings, weight state, selection state and store are globals, so SetUp and TearDown
// both put them back. A test calls open_model first, then sets whatever its model needs beyond the
// column map, loads, and checks data_pass_state and the stored rows.
class DataPassTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_nonlinear_settings();
    weight_state() = WeightState{};
    selection_active() = 0;
    case_selection_condition() = CaseSelectionCondition{};
    shared_settings().word(kWorkFileLocation) = 3;
    shared_settings().word(kOutputDestination) = 1;
  }
  // The store is closed while the arena that its window came from is still in place. The arena is
  // then set back to 16384 because a test may have shrunk it to force swapping.
  void TearDown() override {
    close_case_store();
    selection_active() = 0;
    weight_state() = WeightState{};
    reset_memory_arena(16384);
    DataFileTest::TearDown();
  }

  // Opens the fixture on unit 3 and maps the model's columns: independent
  // variables, the dependent, and the count when the model has one.
  void open_model(const test::RawFixture& f, std::vector<std::int16_t> independents, std::int16_t dependent,
                  std::int16_t count = 0) {
    // The ASSERT macros return from the enclosing function, so a failure here ends open_model and
    // not the test that called it.
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("cases.qta"), "cases.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
    const std::int16_t v = opened.variables;
    shared_settings().word(kInputFileState) = 3;
    NonlinearModelSettings& m = nonlinear_model_settings();
    NonlinearRunSettings& r = nonlinear_run_settings();
    m.independent_count = static_cast<std::int16_t>(independents.size());
    std::copy(independents.begin(), independents.end(), m.independent_variables.begin());
    m.file_variable_count = v;
    r.dependent_variable = dependent;
    r.count_variable = count;
    std::vector<FixedText<8>> names(static_cast<std::size_t>(v));
    // Each file column starts with the missing code -9999, and a fixture replaces the code of its
    // leading columns through f.missing. That list must not be longer than the number of file
    // variables.
    std::vector<double> missing(static_cast<std::size_t>(v), -9999.0);
    for (std::size_t j = 0; j < f.missing.size(); ++j) missing[j] = f.missing[j].number;
    ASSERT_GT(build_column_map(m, r, names, missing), 0);
  }

  // Column c of stored row i.
  double stored(std::int32_t i, int c) {
    // The row length has to be the one the rows were stored with, so it is taken from the run
    // settings. Rows and columns count from 1, and the last column of a row is the case number.
    double x = 0.0;
    fetch_matrix_value(i, c, values_per_case(nonlinear_run_settings()), x);
    return x;
  }
  // Goes by rows stored and not by cases, so a weighted case appears as often as it was repeated,
  // and the result is empty when nothing was stored.
  std::vector<double> column(int c) {
    std::vector<double> values;
    for (std::int32_t i = 1; i <= data_pass_state().rows_stored; ++i) values.push_back(stored(i, c));
    return values;
  }

};

TEST_F(DataPassTest, LogitKeepsOnlyTheTwoCodesAndRecodesThemToZeroAndOne) {
  test::RawFixture f;
  f.names = {"X", "Y"};
  f.rows = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 2}, {6, 1000}};
  open_model(f, {1}, 2);
  nonlinear_model_settings().model_type = kModelLogit;
  nonlinear_run_settings().first_code = 1.0f;
  nonlinear_run_settings().second_code = 2.0f;
  ASSERT_EQ(load_case_data(), 0);
  const DataPassState& pass = data_pass_state();
  EXPECT_EQ(pass.rows_stored, 4);
  // Cases dropped for their code still count as read: 6 read, but 3 and 1000 match neither code,
  // which leaves 4 rows.
  EXPECT_EQ(pass.cases_read, 6);
  EXPECT_EQ(column(1), (std::vector<double>{1, 2, 4, 5}));
  EXPECT_EQ(column(2), (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(column(3), (std::vector<double>{1, 2, 4, 5})) << "the data-file case numbers";
  EXPECT_EQ(pass.column(1).count, 4.0f);
  EXPECT_DOUBLE_EQ(pass.column(1).mean, 3.0);
  // sqrt(((1-3)^2 + (2-3)^2 + (4-3)^2 + (5-3)^2) / 4) = sqrt(2.5)
  EXPECT_DOUBLE_EQ(pass.column(1).sum_of_squares, std::sqrt(2.5));
  EXPECT_DOUBLE_EQ(pass.column(2).mean, 0.5);
  // Despite its name the field holds a root mean square deviation: four deviations of 0.5 give
  // sqrt(4 x 0.25 / 4) = 0.5.
  EXPECT_DOUBLE_EQ(pass.column(2).sum_of_squares, 0.5);
  EXPECT_EQ(pass.column(1).minimum, 1.0f);
  // The dropped sixth case has X = 6, so a maximum of 5 shows that rejected cases stay out of the
  // statistics.
  EXPECT_EQ(pass.column(1).maximum, 5.0f);
}

TEST_F(DataPassTest, FrequencyWeightsRepeatRowsAndTheStoreIsSizedForThem) {
  // A window of a few hundred elements over the swap file: one case of weight
  // 3000 needs 9000 elements, far more than the file's two cases would size.
  reset_memory_arena(1);
  test::RawFixture f;
  f.names = {"X", "Y", "W"};
  // Weight 2.5 is expected to give 3 rows and 1.5 to give 1, so both halves go to the odd
  // neighbour. Weight 0 stores no row.
  f.rows = {{1, 1, 3000}, {2, 5, 1}, {3, 7, 2.5}, {4, 9, 1.5}, {5, 11, 0}};
  open_model(f, {1}, 2);
  nonlinear_model_settings().model_type = kModelExponentialGrowth;
  weight_state().on = true;
  weight_state().variable = 3;
  ASSERT_EQ(load_case_data(), 0);
  const DataPassState& pass = data_pass_state();
  EXPECT_EQ(case_store_window().swap_unit, 2);
  EXPECT_EQ(pass.rows_stored, 3000 + 1 + 3 + 1);
  // Counts cases that stored at least one row, so the case of weight 0 is left out.
  EXPECT_EQ(pass.distinct_cases, 4);
  EXPECT_EQ(stored(1, 1), 1.0);
  // Rows 3000 and 3001 are the border between the first two cases. Repeated rows all carry the
  // number of the case they came from.
  EXPECT_EQ(stored(3000, 3), 1.0);
  EXPECT_EQ(stored(3001, 1), 2.0);
  EXPECT_EQ(stored(3001, 3), 2.0);
  for (std::int32_t i = 3002; i <= 3004; ++i) EXPECT_EQ(stored(i, 2), 7.0) << i;
  EXPECT_EQ(stored(3005, 1), 4.0);
  EXPECT_EQ(stored(3005, 3), 4.0);
  // Mean of Y: (3000 x 1 + 5 + 3 x 7 + 9) / 3005.
  EXPECT_DOUBLE_EQ(pass.column(2).mean, 3035.0 / 3005.0);
}

TEST_F(DataPassTest, CasewiseDeletionDropsCasesWithAnyMissingValue) {
  test::RawFixture f;
  f.names = {"X", "Y"};
  // Three cases go, each for a different reason: case 2 holds the missing code in X, case 3 a
  // special value in Y, and case 5 the value 2e15, which is dropped although it is not the missing
  // code.
  f.rows = {{1, 2}, {-9999, 4}, {3, FixtureValue::special(-1)}, {4, 8}, {2e15, 9}, {5, 10}};
  open_model(f, {1}, 2);
  nonlinear_model_settings().model_type = kModelExponentialGrowth;
  ASSERT_EQ(load_case_data(), 0);
  EXPECT_EQ(column(1), (std::vector<double>{1, 4, 5}));
  EXPECT_EQ(column(3), (std::vector<double>{1, 4, 6}));
  // Only the kept cases enter the mean: (2 + 8 + 10) / 3.
  EXPECT_DOUBLE_EQ(data_pass_state().column(2).mean, 20.0 / 3.0);
}

TEST_F(DataPassTest, MeanSubstitutionKeepsTheCasesAndFillsInTheColumnMeans) {
  test::RawFixture f;
  f.names = {"X", "Y"};
  f.rows = {{1, 2}, {-9999, 4}, {3, FixtureValue::special(-1)}, {4, 8}, {5, 10}};
  open_model(f, {1}, 2);
  nonlinear_model_settings().model_type = kModelExponentialGrowth;
  nonlinear_model_settings().missing_data_treatment = 2;
  // The report goes to a disk file in a style above BRIEF.
  create_unit(6, UnitName("report.txt"));
  report_page_state().output_unit = 6;
  shared_settings().word(kOutputDestination) = 2;
  shared_settings().word(kReportStyle) = 3;
  ASSERT_EQ(load_case_data(), 0);
  // The unit is closed before the report is read back from disk.
  close_unit(6);
  const DataPassState& pass = data_pass_state();
  EXPECT_EQ(pass.rows_stored, 5);
  EXPECT_EQ(pass.substitutions, 2);
  // The line's text with the count written over its six x's.
  std::string line = " Overall, xxxxxx missing data values were substituted by means";
  // The count is right-aligned in the width of the six x's, so the line keeps its length.
  line.replace(line.find("xxxxxx"), 6, "     2");
  EXPECT_NE(dir.read("report.txt").find(line + "\r\n"), std::string::npos) << dir.read("report.txt");
  // The count covers the valid values only, 4 of the 5 rows. The substituted value is not
  // included.
  EXPECT_EQ(pass.column(1).count, 4.0f);
  // X: mean (1 + 3 + 4 + 5) / 4 = 3.25; SS 8.75 over the 5 rows stored.
  EXPECT_EQ(column(1), (std::vector<double>{1, 3.25, 3, 4, 5}));
  // A substituted value has deviation 0, so it adds nothing to the 8.75 (5.0625 + 0.0625 + 0.5625
  // + 3.0625) but does raise the divisor to 5.
  EXPECT_DOUBLE_EQ(pass.column(1).sum_of_squares, std::sqrt(8.75 / 5));
  EXPECT_EQ(column(2), (std::vector<double>{2, 4, 6, 8, 10}));
}

TEST_F(DataPassTest, TheSelectionConditionLeavesCasesOut) {
  test::RawFixture f;
  f.names = {"X", "Y"};
  f.rows = {{1, 2}, {2, 3}, {3, 5}, {4, 4}, {5, 9}};
  open_model(f, {1}, 2);
  nonlinear_model_settings().model_type = kModelExponentialGrowth;
  case_selection_condition().text = FixedText<152>("V1<>2");
  int position = 0;
  ASSERT_EQ(compile_selection_text(2, position), 0);
  selection_active() = 1;
  ASSERT_EQ(load_case_data(), 0);
  // A case that the condition leaves out is not counted as read, unlike one rejected for its code.
  // The case numbers still follow the file, hence the gap at 2.
  EXPECT_EQ(data_pass_state().cases_read, 4);
  EXPECT_EQ(column(3), (std::vector<double>{1, 3, 4, 5}));
}

TEST_F(DataPassTest, RefusesTooFewCasesAndADependentWithoutVariance) {
  struct Case {
    std::vector<std::vector<FixtureValue>> rows;
    std::int16_t model;
    const char* text;
  };
  const std::vector<Case> cases{
      {{{1, 2}, {2, 3}, {-9999, 4}}, kModelExponentialGrowth, " At least one variable has less than 2 valid cases."},
      {{{1, 2}, {2, 2}, {3, 2}}, kModelExponentialGrowth, " The dependent variable has no variance."},
      {{{1, 0}, {2, 0}, {3, 0}}, kModelProbit, " The dependent variable has no variance; are codes correct?."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One fixture object serves all rounds, so the store, the settings and the recorded screens of
    // the previous round are cleared by hand.
    close_case_store();
    reset_nonlinear_settings();
    waits.clear();
    test::RawFixture f;
    f.names = {"X", "Y"};
    f.rows = c.rows;
    open_model(f, {1}, 2);
    nonlinear_model_settings().model_type = c.model;
    EXPECT_EQ(load_case_data(), 1);
    EXPECT_TRUE(shown(c.text));
  }
}

TEST_F(DataPassTest, CountsFollowTheCodeInLogitWithCodesAndCounts) {
  test::RawFixture f;
  f.names = {"DOSE", "DIED", "N"};
  f.rows = {{1, 0, 10}, {1, 1, 2}, {2, 0, 5}, {2, 1, 7}};
  // These two settings come before open_model because it builds the column map from them, and the
  // count needs its own column there.
  nonlinear_model_settings().model_type = kModelLogit;
  nonlinear_model_settings().input_contents = kInputCodesAndCounts;
  open_model(f, {1}, 2, 3);
  ASSERT_EQ(load_case_data(), 0);
  // X, the code, the count and the case number make 4 values. The counts stay a column and do not
  // repeat rows: 4 rows are stored, not 24.
  EXPECT_EQ(values_per_case(nonlinear_run_settings()), 4);
  EXPECT_EQ(column(2), (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(column(3), (std::vector<double>{10, 2, 5, 7}));
  EXPECT_EQ(column(4), (std::vector<double>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace qta
