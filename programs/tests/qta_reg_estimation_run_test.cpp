// Whole regression runs, headless, from the start-up panel through the
// definition dialog and the estimation to the results screen and the
// printed block: Longley's data (EMPLOYED on the six others, published
// coefficients: intercept -3482258.63, R-square 0.995479, F 330.285) and
// a small fixture for the dialog's values and a stepwise run.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/report_lines.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

std::string example_bytes(const std::string& name) {
  std::ifstream in(std::string(QTA_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult run_reg(const TempDir& dir, const std::string& keys) {
  return test::run_headless(test::built_program("qta_reg"), {}, dir, keys);
}

const test::ScreenDump* find_dump(const RunResult& r, const std::string& text) {
  for (const auto& d : r.dumps)
    for (int row = 1; row <= 25; ++row)
      if (d.row(row).find(text) != std::string::npos) return &d;
  return nullptr;
}

// Longley, with EMPLOYED in thousands: every B of the published fit / 1000.
constexpr const char* kLongleyToResults = "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter><Enter>v7<Enter>1-6<Enter><Enter>";

TEST(QtaRegEstimation, LongleyStandardRegressionScreenAndReport) {
  TempDir dir;
  dir.write("LONGLEY.QTA", example_bytes("LONGLEY.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  RunResult r = run_reg(dir, std::string(kLongleyToResults) + "<dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* d = find_dump(r, "Multiple Regression Results");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->row(4).find("Dep. Var. : EMPLOYED"), std::string::npos) << d->row(4);
  EXPECT_NE(d->row(5).find("R²:  .99547900"), std::string::npos) << d->row(5);
  EXPECT_NE(d->row(4).find("F =  330.285"), std::string::npos) << d->row(4);
  EXPECT_NE(d->row(5).find("df =  6,       9"), std::string::npos) << d->row(5);
  EXPECT_NE(d->row(8).find("Intercept: -3482.258635"), std::string::npos) << d->row(8);
  EXPECT_NE(d->row(8).find("Std.Error:  890.420"), std::string::npos) << d->row(8);
  EXPECT_NE(d->row(10).find("UNEMPLOY"), std::string::npos);
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("Variables were entered in one block"), std::string::npos);
  EXPECT_NE(report.find(".99547900"), std::string::npos);
  EXPECT_NE(report.find("-3482.2586"), std::string::npos);
}

}  // namespace
}  // namespace qta
