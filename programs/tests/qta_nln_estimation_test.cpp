// Whole runs of the nonlinear estimation program through the estimation and
// the results, headless: the printed settings, fit summary and parameter
// table in the report file, and a saved scores file read back. The answers
// are the classic Michaelis-Menten fit of these 12 points (Vm 212.68,
// K 0.06412, residual sum of squares 1195.449; standard errors 7.161 and
// 0.008711 from the exact Hessian of the sum of squares), worked out in
// modules/nonlinear/tests/reference/fit_references.py.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::example_bytes;
using test::print_dumps;
using test::run_program;

test::RawFixture enzyme_fixture() {
  test::RawFixture f;
  f.names = {"CONC", "RATE", "GROUP"};
  const double conc[] = {0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.10, 1.10};
  const double rate[] = {76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200};
  for (int i = 0; i < 12; ++i) f.rows.push_back({conc[i], rate[i], static_cast<double>(1 + i % 2)});
  f.value_labels[3] = {{1.0f, "first"}, {2.0f, "second"}};
  f.long_labels[{3, 2.0f}] = "the second of two runs";
  f.variable_labels[3] = "Run of the measurement";
  return f;
}

double number_after(const std::string& text, const std::string& label, std::size_t from = 0) {
  const std::size_t at = text.find(label, from);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The numbers of the report line that starts (after the frame) with the label.
std::vector<double> row_numbers(const std::string& text, const std::string& label) {
  std::vector<double> out;
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return out;
  const std::size_t end = text.find('\n', at);
  std::string line = text.substr(at + label.size(), end - at - label.size());
  for (char& c : line)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'E' || c == '+')) c = ' ';
  std::istringstream in(line);
  double v = 0.0;
  while (in >> v) out.push_back(v);
  return out;
}

// Up to the estimation screen with the user model and the default loss.
const std::string kToEstimation = "<F1>enzyme.qta<Enter>mmf" "V2=VM*V1/(K+V1)<Enter>y" "<Enter><Enter>y<Enter>";
// Criterion 1E-7, start values 200 and 0.1, estimate, the convergence notice.
const std::string kEstimate = "c0.0000001<Enter>" "snn200<Enter>0.1<Enter><Enter>" "<Enter> ";

TEST(QtaNlnEstimation, UserModelFitPrintedWithItsParameterTable) {
  TempDir dir;
  dir.write("enzyme.qta", test::raw_file_bytes(enzyme_fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_nln"));
  RunResult r = run_program("qta_nln", dir, kToEstimation + kEstimate + "<dump>p<dump>pa<Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("Estimation method: quasi-Newton"), std::string::npos);
  EXPECT_NEAR(number_after(report, "Final value: "), 1195.4488144393595, 1e-3);
  // Table rows: the 8-character label, then the frame's vertical bar.
  const std::vector<double> estimates = row_numbers(report, "Estimate\xB3");
  const std::vector<double> errors = row_numbers(report, "Std.Err.\xB3");
  ASSERT_EQ(estimates.size(), 2u) << report;
  ASSERT_EQ(errors.size(), 2u) << report;
  EXPECT_NEAR(estimates[0], 212.68374314253606, 0.05);
  EXPECT_NEAR(estimates[1], 0.06412128168156705, 5e-5);
  // From the exact Hessian of the sum of squares, to the 6 digits printed.
  EXPECT_NEAR(errors[0], 7.160668008082683, 1e-4 * 7.160668008082683);
  EXPECT_NEAR(errors[1], 0.008711241249365185, 1e-4 * 0.008711241249365185);
  EXPECT_NE(report.find("t(10)"), std::string::npos);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

TEST(QtaNlnEstimation, SavedScoresFileHoldsTheChosenVariableTheScoresAndTheLabels) {
  TempDir dir;
  dir.write("enzyme.qta", test::raw_file_bytes(enzyme_fixture()));
  RunResult r = run_program("qta_nln", dir, kToEstimation + kEstimate + "s<Ctrl-BS>scores.qta<Enter>3<Enter><dump><Enter><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_TRUE(dir.exists("scores.qta"));
  const std::string bytes = dir.read("scores.qta");
  const test::ParsedDataFile f = test::parse_data_file(bytes);
  EXPECT_EQ(f.kind, -9876);
  EXPECT_EQ(f.cases, 12);
  EXPECT_EQ(f.variables, 3);
  EXPECT_EQ(f.width, 4);
  ASSERT_GE(f.section.size(), 5u);
  EXPECT_EQ(f.section[2], "GROUP   PREDICTDRESIDUAL");
  EXPECT_EQ(f.section[3].substr(2, 4), std::string("\x08\x02\x08\x02", 4));
  // The labels of GROUP under its new number 1.
  EXPECT_NE(bytes.find("Run of the measurement"), std::string::npos);
  EXPECT_NE(bytes.find("second  "), std::string::npos);
  EXPECT_NE(bytes.find("the second of two runs"), std::string::npos);
  // Rows of 3 values from a multiple of 512 after the label blocks: GROUP,
  // predicted, residual; observed = predicted + residual.
  const double rate[] = {76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200};
  const double conc[] = {0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.10, 1.10};
  const std::size_t start = (bytes.size() - 12 * 12) / 512 * 512;
  ASSERT_EQ(bytes.size(), start + 12 * 12);
  ASSERT_GT(start, f.sections_end);
  for (int i = 0; i < 12; ++i) {
    float v[3];
    for (int k = 0; k < 3; ++k) std::memcpy(&v[k], bytes.data() + start + static_cast<std::size_t>(12 * i + 4 * k), 4);
    EXPECT_EQ(v[0], static_cast<float>(1 + i % 2));
    const double predicted = 212.68374314253606 * conc[i] / (0.06412128168156705 + conc[i]);
    EXPECT_NEAR(v[1], predicted, 0.05);
    EXPECT_NEAR(v[1] + v[2], rate[i], 1e-3);
  }
  if (::testing::Test::HasFailure()) print_dumps(r);
}

TEST(QtaNlnEstimation, ResidualPlotReachesTheGraphProgramThroughSharedMemory) {
  TempDir dir;
  dir.write("enzyme.qta", test::raw_file_bytes(enzyme_fixture()));
  // 4: predicted against observed values; the graph program shows the
  // picture until a key, then the results menu comes back.
  RunResult r = test::run_headless(test::built_program("qta_nln"), {}, dir,
                                   kToEstimation + kEstimate + "4<dump>x<Esc><Esc><Esc><Esc>",
                                   {{"QTA_GRAPH_DIR", dir.path()}});
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  // The record went by memory: no saved-graph file was needed.
  EXPECT_FALSE(dir.exists("LASTPLOT.QPL"));
  std::string svg = dir.read("graph0001.svg");
  ASSERT_FALSE(svg.empty()) << r.error_output;
  // Each point carries its coordinates: the first case, conc 0.02 and rate
  // 76, is predicted at Vm x / (K + x) = 212.68 x 0.02 / 0.08412 = 50.57.
  EXPECT_NE(svg.find("Observed versus Predicted Values"), std::string::npos);
  std::size_t points = 0;
  for (std::size_t at = svg.find("<title>"); at != std::string::npos; at = svg.find("<title>", at + 1)) ++points;
  EXPECT_GE(points, 12u);
  EXPECT_NE(svg.find("<title>50.5"), std::string::npos) << svg.substr(0, 2000);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// The numbers in the cells of the sheet row whose label cell (up to its
// closing bar) reads `label`, on the first dump that shows one.
std::vector<double> sheet_row(const RunResult& r, const std::string& label) {
  for (const auto& d : r.dumps) {
    for (int row = 1; row <= 25; ++row) {
      const std::string text = d.row(row);
      const std::string bar = "\u2551";
      const std::size_t at = text.find(label + bar);
      if (at == std::string::npos) continue;
      std::vector<double> out;
      for (std::size_t cell = text.find(bar, at); cell != std::string::npos; cell = text.find(bar, cell + 1)) {
        const char* start = text.c_str() + cell + bar.size();
        char* end = nullptr;
        const double v = std::strtod(start, &end);
        if (end != start) out.push_back(v);
      }
      return out;
    }
  }
  return {};
}

// The probit that showed standard errors of half their size after the
// simplex: CASE on SPONTAN and INDUCED of the bundled INFERT data. The
// maximum-likelihood errors from the observed information, worked out in
// fit_references.py; the sheet shows them to 5 or 6 digits.
TEST(QtaNlnEstimation, ProbitAfterTheSimplexShowsTheMaximumLikelihoodErrors) {
  TempDir dir;
  dir.write("INFERT.QTA", example_bytes("INFERT.QTA"));
  // Probit, maximum likelihood, SPONTAN and INDUCED on CASE; Simplex and
  // quasi-Newton; estimate; the parameter table.
  RunResult r = run_program("qta_nln", dir, "<F1>INFERT.QTA<Enter>mlv6 4<Enter>p5<Enter><Enter>" "e3<Enter> y" "p<dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<double> estimates = sheet_row(r, "Estimate");
  const std::vector<double> errors = sheet_row(r, "Std.Err.");
  ASSERT_EQ(errors.size(), 3u);
  ASSERT_EQ(estimates.size(), 3u);
  const double expected_estimates[] = {-1.045790029414833, 0.7340959280871455, 0.258766856327662};
  const double expected_errors[] = {0.15467303525648812, 0.12522203974218682, 0.12266832402663394};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(estimates[k], expected_estimates[k], 1e-4) << k;
    EXPECT_NEAR(errors[k], expected_errors[k], 1e-4 * expected_errors[k]) << k;
  }
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// A second logit of CASE after the first, with INDUCED added to SPONTAN: the
// results offer the difference to the first fit; with as many parameters as
// the first (INDUCED in place of SPONTAN) they do not. The first fit's -2 log
// L is 283.7616, with INDUCED 279.6120 (fit_references.py).
TEST(QtaNlnEstimation, DifferenceToThePreviousModelAfterAModelWithAnotherParameterCount) {
  struct Case {
    const char* second_list;
    bool offered;
  };
  const Case cases[] = {{"6 4", true}, {"4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_list);
    TempDir dir;
    dir.write("INFERT.QTA", example_bytes("INFERT.QTA"));
    const std::string first = "<F1>INFERT.QTA<Enter>lv6<Enter>p5<Enter><Enter><Enter> y<dump><Esc>";
    const std::string second = std::string("v") + c.second_list + "<Enter><Enter><Enter> y<dump>d<dump><Esc><Esc><Esc><Esc>";
    RunResult r = run_program("qta_nln", dir, first + second);
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    ASSERT_GE(r.dumps.size(), 3u);
    // Row 20, column 6: the item's place in the results menu.
    EXPECT_EQ(r.dumps[0].text(20, 6, 32), std::string(27, ' '));
    EXPECT_EQ(r.dumps[1].text(20, 6, 32), c.offered ? "d - Difference (prev.model)" : std::string(27, ' '));
    EXPECT_EQ(r.dumps[2].contains("Difference from previous model"), c.offered);
    if (c.offered) {
      const std::vector<double> value = sheet_row(r, "Value   ");
      ASSERT_EQ(value.size(), 5u);
      EXPECT_NEAR(value[0], 283.76163042808827, 1e-3);
      EXPECT_EQ(value[1], 2.0);
      EXPECT_NEAR(value[2], 283.76163042808827 - 279.61197883378264, 1e-3);
      EXPECT_EQ(value[3], 1.0);
      EXPECT_NEAR(value[4], 0.041643, 1e-3);  // chi-square 4.1497 with 1 df
    }
    if (::testing::Test::HasFailure()) print_dumps(r);
  }
}

// Exponential growth y = c + exp(b0 + b1 x) on a constant x: b0 and b1 enter
// only as b0 + b1 x, so the loss has a flat valley and the Hessian rank 2 of 3.
test::RawFixture constant_x_fixture() {
  test::RawFixture f;
  f.names = {"X", "Y"};
  const double y[] = {11.1, 10.4, 11.9, 10.8, 11.6, 10.2, 11.3, 12.0, 10.7, 11.5};
  for (double v : y) f.rows.push_back({1.0, v});
  return f;
}

TEST(QtaNlnEstimation, AModelItCannotIdentifyGetsNoStandardErrors) {
  TempDir dir;
  dir.write("constx.qta", test::raw_file_bytes(constant_x_fixture()));
  // Estimate, the results menu, the parameter table (the message, then the
  // table), and the covariance key, which is not offered.
  RunResult r = run_program("qta_nln", dir,
                            "<F1>constx.qta<Enter>mmmv1<Enter>p2<Enter><Enter><Enter> <dump>p<dump><Esc><dump>"
                            "<Esc>c<dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 4u);
  EXPECT_TRUE(r.dumps[0].contains("p - Parameters & standard errors"));
  EXPECT_FALSE(r.dumps[0].contains("c - Cov./corrs. of parameter est."));
  EXPECT_TRUE(r.dumps[1].contains(" Matrix ill conditioned; cannot compute standard errors.")) << r.dumps[1].row(25);
  EXPECT_TRUE(r.dumps[2].contains("Parameter Estimates"));
  EXPECT_TRUE(r.dumps[2].contains("Estimate"));
  for (const char* row : {"Std.Err.", "t(7)", "p-level"}) EXPECT_FALSE(r.dumps[2].contains(row)) << row;
  // c does nothing on the results menu.
  EXPECT_TRUE(r.dumps[3].contains("select output; <esc> - previous"));
  EXPECT_FALSE(r.dumps[3].contains("Covariance Matrix"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

}  // namespace
}  // namespace qta
