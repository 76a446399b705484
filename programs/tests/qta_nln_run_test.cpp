// Whole runs of the nonlinear estimation program, headless: a fixture data
// file chosen on F1, a model set up, the data pass up to the estimation
// screen, the printed model summary in the report file.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"

namespace qta {
namespace {

using test::FixtureValue;
using test::RunResult;
using test::TempDir;

std::string conf_field(const std::string& file, int line_number, int first, int last) {
  std::string f = file.substr(static_cast<std::size_t>((line_number - 1) * 81 + first - 1),
                              static_cast<std::size_t>(last - first + 1));
  auto b = f.find_first_not_of(' ');
  auto e = f.find_last_not_of(' ');
  return b == std::string::npos ? "" : f.substr(b, e - b + 1);
}

RunResult run_nln(const TempDir& dir, const std::string& keys) {
  return test::run_headless(test::built_program("qta_nln"), {}, dir, keys);
}

// Concentration and rate of an enzyme reaction, with a weight column: the
// fourth case is missing its rate and the fifth counts twice.
test::RawFixture enzyme_fixture() {
  test::RawFixture f;
  f.names = {"CONC", "RATE", "W"};
  f.rows = {{0.02, 76.0, 1.0},  {0.06, 97.0, 1.0},  {0.11, 123.0, 1.0},
            {0.22, -9999.0, 1.0}, {0.56, 191.0, 2.0}, {1.10, 207.0, 1.0}};
  return f;
}

// Sets the output to the disk report file "report.txt", style SHORT, in conf_qta.
void send_output_to_disk(const TempDir& dir) {
  RunResult first = run_nln(dir, "<Esc>");
  ASSERT_EQ(first.exit_code, 211);
  std::string conf = dir.read("conf_qta");
  conf.replace(4 * 81 + 5, 5, "    2");   // output destination: the disk file
  conf.replace(4 * 81 + 25, 5, "    2");  // report style: SHORT
  std::string line7 = test::padded("report.txt", 40) + test::padded("         0", 10);
  line7.resize(79, ' ');
  conf.insert(6 * 81, line7 + "\r\n");
  dir.write("conf_qta", conf);
  dir.write("report.txt", "");
}

const test::ScreenDump* find_dump(const RunResult& r, const std::string& text) {
  for (const auto& d : r.dumps)
    for (int row = 1; row <= 25; ++row)
      if (d.row(row).find(text) != std::string::npos) return &d;
  return nullptr;
}

void print_dumps(const RunResult& r) {
  for (const auto& d : r.dumps) {
    for (int row = 1; row <= 25; ++row) std::cout << d.row(row) << "\n";
    std::cout << "--\n";
  }
  std::cout << r.error_output;
}

TEST(QtaNlnRun, LeavingTheModelScreenAtOnceEndsWithNextActionEight) {
  TempDir dir;
  RunResult r = run_nln(dir, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_NE(r.dumps[0].row(19).find(" define DATA FILE (F1)"), std::string::npos) << r.dumps[0].row(19);
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "8");
}

TEST(QtaNlnRun, UserModelReachesEstimationWithTheWeightedCaseCountAndPrintsTheSummary) {
  TempDir dir;
  dir.write("enzyme.qta", test::raw_file_bytes(enzyme_fixture()));
  send_output_to_disk(dir);
  const std::string keys =
      "<F1>enzyme.qta<Enter><F2>3<Enter>"  // the file, weighted by W
      "mm"                                 // logit -> probit -> user-specified
      "f" "V2=VM*V1/(K+V1)<Enter>y" "<Enter><Enter>y"  // the model; the empty loss becomes least squares
      "<dump><Enter><dump>x<dump><Esc>";
  RunResult r = run_nln(dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* estimation = find_dump(r, "Valid cases:");
  ASSERT_NE(estimation, nullptr);
  // Five complete cases, the one of weight 2 stored twice.
  EXPECT_EQ(estimation->text(5, 3, 16), "Valid cases: 6");
  EXPECT_EQ(estimation->text(6, 3, 26), "Distinct cases stored: 5");

  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("INDEPENDENT VARIABLE  LIST and missing data values:\r\n"), std::string::npos);
  EXPECT_NE(report.find("Dependent Variable: RATE"), std::string::npos);
  EXPECT_NE(report.find("missing data casewise deleted\r\n"), std::string::npos);
  // The statements stand from columns 39 and 35, right after their labels.
  EXPECT_NE(report.find("\r\nFitting user defined general function:V2=VM*V1/(K+V1)\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nUser defined loss function: LOSS =( PRED - OBS ) ** 2\r\n"), std::string::npos);
  if (::testing::Test::HasFailure()) print_dumps(r);
  EXPECT_NE(report.find("    1 CONC     (-9999)\r\n    2 RATE     (-9999)\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qta
