// The header text of the data file, once the file is opened on F1: under
// the file line of the printed report header, and as the job header that
// the disk report file's dialog proposes.
#include <gtest/gtest.h>

#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::print_dumps;

constexpr const char* kHeaderText = "Enzyme kinetics, treated cells (1974)";

// Concentration and reaction rate, with the file's header text.
std::string enzyme_file() {
  test::RawFixture f;
  f.names = {"CONC", "RATE"};
  f.rows = {{0.02, 76.0}, {0.06, 97.0}, {0.11, 123.0}, {0.22, 159.0}, {0.56, 191.0}, {1.10, 207.0}};
  f.text = kHeaderText;
  return test::raw_file_bytes(f);
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(InputFileHeaderRun, PrintedReportHeaderShowsTheFileTextUnderTheFileLine) {
  TempDir dir;
  dir.write("enzyme.qta", enzyme_file());
  test::send_output_to_disk(dir, test::built_program("qta_nln"));
  RunResult r = test::run_headless(test::built_program("qta_nln"), {}, dir,
                                   "<F1>enzyme.qta<Enter>mmf" "V2=VM*V1/(K+V1)<Enter>y<Enter><Enter>y"
                                   "<Enter><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  const std::string report = dir.read("report.txt");
  const auto file_line = report.find("data file: enzyme.qta");
  ASSERT_NE(file_line, std::string::npos) << report;
  const auto second = report.find("\r\n", file_line) + 2;
  EXPECT_EQ(trimmed(report.substr(second, report.find("\r\n", second) - second)), kHeaderText);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

TEST(InputFileHeaderRun, DiskOutputProposesTheFileTextAsJobHeader) {
  TempDir dir;
  dir.write("enzyme.qta", enzyme_file());
  // Output to DISK in the utility panel; leaving it asks for the report file
  // (noname.d) and then for its header.
  RunResult r = test::run_headless(test::built_program("qta_nln"), {}, dir,
                                   "<F1>enzyme.qta<Enter><F9><F4><Enter><Enter><dump><Enter><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 1u);
  const test::ScreenDump& editor = r.dumps[0];
  EXPECT_EQ(editor.text(22, 2, 32), " Enter file header for noname.d");
  EXPECT_EQ(trimmed(editor.text(23, 2, 79)), kHeaderText);
  // Accepted, it is the job header written back to conf_qta (line 1).
  EXPECT_EQ(trimmed(dir.read("conf_qta").substr(0, 79)), kHeaderText);
  EXPECT_TRUE(dir.exists("noname.d"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

}  // namespace
}  // namespace qta
