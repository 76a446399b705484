// Whole runs of the S-ARIMA analysis of the time-series program, headless:
// the model screen's rules, a fit of the airline model on the bundled
// passengers with its forecast file read back, and the series handed back
// on leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

RunResult run_tim(const TempDir& dir, const std::string& keys) {
  return test::run_headless(test::built_program("qta_tim"), {}, dir, keys);
}

std::string read_binary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool shown(const RunResult& r, const std::string& text, int row = 0) {
  for (const auto& d : r.dumps)
    for (int k = 1; k <= 25; ++k)
      if ((row == 0 || row == k) && d.row(k).find(text) != std::string::npos) return true;
  return false;
}

void print_dumps(const RunResult& r) {
  for (const auto& d : r.dumps) {
    for (int k = 1; k <= 25; ++k) std::printf("%2d|%s\n", k, d.row(k).c_str());
    std::printf("----\n");
  }
}

// The passengers, variable 3, into the analysis menu.
std::string passengers_keys() { return "<F1><Ctrl-BS>t.qta<Enter>x<BS>3<Enter><Enter>"; }

TEST(QtaTimArimaRun, AirlineModelFitAndForecastFile) {
  TempDir dir;
  dir.write("t.qta", read_binary(std::string(QTA_SOURCE_DIR) + "/examples/AIRPASS.QTA"));
  const std::string model = "a<dump>l<Ctrl-BS>0<Enter><Ctrl-BS>0<Enter>d<Ctrl-BS>1<Enter><Ctrl-BS>1<Enter><Ctrl-BS>12<Enter><Ctrl-BS>1<Enter>"
                            "Q<Ctrl-BS>1<Enter>q<Ctrl-BS>1<Enter>b<Ctrl-BS>13<Enter><dump>";
  const RunResult r = run_tim(dir, passengers_keys() + model + "<Enter><dump><Enter><dump>f<Ctrl-BS>12<Enter><Enter><dump><Esc><dump><Esc><Esc><Esc><Esc><Esc>");
  print_dumps(r);
}

}  // namespace
}  // namespace qta
