// Whole runs of the regression program, headless: the start-up panel's
// values and refusals, the correlation pass and the Correlation Review with
// its sheets, the saved matrix read back as input, and the way out.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

std::string conf_field(const std::string& file, int line_number, int first, int last) {
  std::string f = file.substr(static_cast<std::size_t>((line_number - 1) * 81 + first - 1),
                              static_cast<std::size_t>(last - first + 1));
  auto b = f.find_first_not_of(' ');
  auto e = f.find_last_not_of(' ');
  return b == std::string::npos ? "" : f.substr(b, e - b + 1);
}

RunResult run_reg(const TempDir& dir, const std::string& keys) {
  return test::run_headless(test::built_program("qta_reg"), {}, dir, keys);
}

const test::ScreenDump* find_dump(const RunResult& r, const std::string& text, std::size_t from = 0) {
  for (std::size_t k = from; k < r.dumps.size(); ++k)
    for (int row = 1; row <= 25; ++row)
      if (r.dumps[k].row(row).find(text) != std::string::npos) return &r.dumps[k];
  return nullptr;
}

void print_dumps(const RunResult& r) {
  for (const auto& d : r.dumps) {
    for (int row = 1; row <= 25; ++row) std::cout << d.row(row) << "\n";
    std::cout << "--\n";
  }
  std::cout << r.error_output;
}

// Four measures and a weight: X2's missing code is -9, X3's -99; K is constant.
test::RawFixture measures() {
  test::RawFixture f;
  f.names = {"X1", "X2", "X3", "K", "W"};
  f.missing = {-9999.0, -9.0, -99.0, -9999.0, -9999.0};
  f.rows = {{1, 2, 5, 7, 1.5}, {2, 1, 3, 7, 2.5}, {3, 4, -99, 7, 1}, {4, 3, 2, 7, 1},
            {5, 6, 2.0e15, 7, 1}, {6, -9, 1, 7, 1}, {7, -9, -99, 7, 0}};
  return f;
}

TEST(QtaRegRun, EscapeLeavesWithNextActionSeven) {
  TempDir dir;
  RunResult r = run_reg(dir, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_FALSE(r.dumps.empty());
  const test::ScreenDump& d = r.dumps[0];
  EXPECT_EQ(d.text(5, 6, 26), "v - select Variables:");
  EXPECT_EQ(d.text(7, 6, 33), "i - Input (raw data/matrix):");
  EXPECT_EQ(d.text(9, 6, 57), "d - missing data Deletion (casewise/means/pairwise):");
  EXPECT_EQ(d.text(11, 6, 36), "m - Mode (standard/non-linear):");
  EXPECT_EQ(d.text(5, 58, 61), "NONE");
  EXPECT_EQ(d.text(7, 58, 65), "raw data");
  EXPECT_EQ(d.text(9, 58, 65), "casewise");
  EXPECT_EQ(d.text(11, 58, 65), "standard");
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "7");
}

TEST(QtaRegRun, Scratch) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(measures()));
  RunResult r = run_reg(dir, "<F1>fix.qta<Enter><dump>v1-4<Enter><dump><Enter><dump>m<dump><Esc>r<dump><Esc><Esc><Esc>");
  print_dumps(r);
}

}  // namespace
}  // namespace qta
