// Matrix files: the saved file byte for byte as the layout gives it, a
// 4-byte matrix written by the fixture writer read back, the refusals by
// type word and N, and a save read back giving the same statistics.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/regression/matrix_file.h"
#include "modules/regression/regression_records.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::f32;
using test::f64;
using test::le16;
using test::le32;
using test::padded;

// Checks the saving and reading of matrix files against bytes built apart from the writer, and the
// transfer of a read file into the matrix block. A test either fills the global block and saves
// it, or writes built bytes into the fixture's directory and reads them into a MatrixFileContents,
// from which take_matrix_statistics moves the selected variables' values into the block. The block
// must list its selected variables before that last step. Settings and block are shared between
// tests, so they are reset before each one.
class MatrixFileTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_regression_records();
  }

  // Three variables: means 1.5, -2, 1e10; SDs 0.5, 2, 3; r21 0.25, r31 -0.5, r32 0.75.
  static void fill_three_variables() {
    RegressionSettings& s = regression_settings();
    RegressionMatrixBlock& b = regression_matrix_block();
    s.variable_count = 3;
    const std::array<const char*, 3> names{"HEIGHT", "WEIGHT", "AGE"};
    const std::array<double, 3> means{1.5, -2.0, 1e10}, sds{0.5, 2.0, 3.0};
    for (std::size_t k = 0; k < 3; ++k) {
      b.variables[k] = static_cast<std::int16_t>(k + 1);
      b.names[k] = FixedText<8>(names[k]);
      b.means[k] = means[k];
      b.standard_deviations[k] = sds[k];
    }
    // The block keeps 1.0 on the diagonal and the SDs apart, while the file carries the SDs on its
    // diagonal, so the writer has to merge the two.
    b.correlation(1, 1) = b.correlation(2, 2) = b.correlation(3, 3) = 1.0;
    b.correlation(2, 1) = 0.25;
    b.correlation(3, 1) = -0.5;
    b.correlation(3, 2) = 0.75;
  }

  // A matrix file from the layout: header, lengths, sections, data at 512.
  static std::string matrix_bytes(int width, std::int32_t cases, std::int16_t type,
                                  const std::vector<std::string>& names, const std::vector<double>& means,
                                  const std::vector<double>& triangle, const std::string& text) {
    const auto v = static_cast<int>(names.size());
    std::string b = "QTA " + le32(-9875) + le32(cases) + le32(v) + le32(width) + le32(6);
    // The lengths must stay in the order and size of the sections appended below. With three
    // 8-byte variables they are 20, 80, 24, 6, 6 and 24.
    for (const int length : {20, 80, 8 * v, 2 * v, 2 * v, width * v}) b += le16(length);
    b += std::string(20, '\0') + padded(text, 80);
    for (const auto& n : names) b += padded(n, 8);
    for (int k = 0; k < v; ++k) b += std::string("\x06\x03", 2);
    for (int k = 0; k < v; ++k) b += le16(type);
    for (const double m : means) b += width == 8 ? f64(m) : f32(static_cast<float>(m));
    // Zero-fills up to the data area. Longer sections would be cut off here: 8-byte fixtures have
    // room for 18 variables, 136 + 18 * 20 = 496 bytes.
    b.resize(512, '\0');
    // The lower triangle goes by rows with the SDs on the diagonal; for three variables that is
    // s1, r21, s2, r31, r32, s3.
    for (const double x : triangle) b += width == 8 ? f64(x) : f32(static_cast<float>(x));
    return b;
  }
};

TEST_F(MatrixFileTest, SavedThreeVariableFileMatchesTheLayout) {
  fill_three_variables();
  FixedText<79> text("Three measures");
  ASSERT_EQ(write_matrix_file(UnitName("three.mat"), text, 42), 0);
  const std::string expected = matrix_bytes(8, 42, 1, {"HEIGHT", "WEIGHT", "AGE"}, {1.5, -2.0, 1e10},
                                            {0.5, 0.25, 2.0, -0.5, 0.75, 3.0}, "Three measures");
  const std::string written = dir.read("three.mat");
  // A wrong size ends the test before the long byte comparison. Expected are 512 + 6 * 8 = 560
  // bytes.
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_EQ(written, expected);
}

TEST_F(MatrixFileTest, FourByteMatrixIsReadInItsOwnWidth) {
  // The values are exact binary fractions or small whole numbers, so widening from 4 bytes loses
  // nothing and the checks can ask for equality.
  dir.write("four.mat", matrix_bytes(4, 30, 1, {"A", "B", "C"}, {10.0, 20.0, 30.0},
                                     {1.5, 0.125, 2.5, -0.375, 0.625, 3.5}, "four-byte"));
  MatrixFileContents c;
  ASSERT_EQ(read_matrix_file(UnitName("four.mat"), 20, c), kMatrixRead);
  EXPECT_EQ(c.value_width, 4);
  EXPECT_EQ(c.cases, 30);
  EXPECT_EQ(c.type, 1);
  EXPECT_EQ(c.names[2].view(), "C       ");
  EXPECT_EQ(c.header_text.trimmed(), "four-byte");
  EXPECT_EQ(c.means[1], 20.0);
  EXPECT_EQ(c.element(3, 2), 0.625);
  EXPECT_EQ(c.element(2, 2), 2.5);
  // Selected as C then A: means, SDs and the correlation by file variable.
  RegressionMatrixBlock& b = regression_matrix_block();
  regression_settings().variable_count = 2;
  // The selection reverses the file order, so copying by position instead of by variable number
  // would show up.
  b.variables[0] = 3;
  b.variables[1] = 1;
  int status = -1;
  EXPECT_EQ(take_matrix_statistics(c, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b.means[0], 30.0);
  EXPECT_EQ(b.means[1], 10.0);
  EXPECT_EQ(b.standard_deviations[0], 3.5);
  EXPECT_EQ(b.standard_deviations[1], 1.5);
  // Row 2, column 1 of the block is A with C, the file's element (3, 1). Copying by position would
  // give 0.125.
  EXPECT_EQ(b.correlation(2, 1), -0.375);
  // The file has C's SD, 3.5, in this diagonal place, so the 1.0 cannot be a plain copy.
  EXPECT_EQ(b.correlation(1, 1), 1.0);
}

TEST_F(MatrixFileTest, TruncatedDataAreaIsAReadError) {
  std::string bytes = matrix_bytes(8, 30, 1, {"A", "B"}, {1.0, 2.0}, {1.0, 0.5, 2.0}, "short");
  // Cuts the file from 536 to 532 bytes, which leaves half of the last value, the SD of B.
  bytes.resize(bytes.size() - 4);
  dir.write("short.mat", bytes);
  MatrixFileContents c;
  EXPECT_EQ(read_matrix_file(UnitName("short.mat"), 20, c), kMatrixReadError);
  // A failed read must also close the unit, not just report the error.
  EXPECT_EQ(unit_table().handle_of(kMatrixFileUnit), kClosedHandle);
}

TEST_F(MatrixFileTest, RawDataFileIsRefusedAsMatrix) {
  test::RawFixture f;
  f.names = {"A"};
  f.rows = {{1}};
  dir.write("raw.qta", test::raw_file_bytes(f));
  MatrixFileContents c;
  EXPECT_EQ(read_matrix_file(UnitName("raw.qta"), 20, c), kMatrixRefused);
}

TEST_F(MatrixFileTest, RefusalsByTypeAndCases) {
  struct Case {
    std::int16_t type;
    std::int32_t cases;
    std::string_view text;
  };
  // Two cases are just enough. Type 2 with one case gets the text about N, so the number of cases
  // is judged before the type.
  for (const Case& c : {Case{1, 2, ""}, Case{1, 1, " Number of cases less than 2."},
                        Case{2, 1, " Number of cases less than 2."},
                        Case{2, 50, " Not a correlation matrix; only corr. matrices are allowed. "},
                        Case{3, 50, " Not a correlation matrix."}, Case{0, 50, " Not a correlation matrix; only corr. matrices are allowed. "}}) {
    EXPECT_EQ(matrix_refusal_text(c.type, c.cases), c.text) << c.type << " " << c.cases;
  }
}

TEST_F(MatrixFileTest, SavedMatrixReadBackGivesTheSameStatistics) {
  fill_three_variables();
  ASSERT_EQ(write_matrix_file(UnitName("round.mat"), FixedText<79>("round"), 10), 0);
  const RegressionMatrixBlock before = regression_matrix_block();
  MatrixFileContents c;
  ASSERT_EQ(read_matrix_file(UnitName("round.mat"), 20, c), kMatrixRead);
  EXPECT_EQ(c.type, 1);
  // Clears the block so that the statistics compared below can come from the file alone; the
  // variable count lives in the settings and stays 3.
  regression_matrix_block() = RegressionMatrixBlock{};
  RegressionMatrixBlock& b = regression_matrix_block();
  b.variables = {1, 2, 3};
  int status = 0;
  take_matrix_statistics(c, status);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(b.means[k], before.means[k]);
    EXPECT_EQ(b.standard_deviations[k], before.standard_deviations[k]);
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= i; ++j) EXPECT_EQ(b.correlation(i, j), before.correlation(i, j));
}

}  // namespace
}  // namespace qta
