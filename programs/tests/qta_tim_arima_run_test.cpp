// Whole runs of the S-ARIMA analysis of the time-series program, headless:
// the model screen's rules, a fit of the airline model on the bundled
// passengers with its forecast file read back, the series handed back on
// leaving, and the README's worked example walked from its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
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
using test::run_program;
using test::shown;

std::string read_binary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string rows_of(const RunResult& r) {
  std::string out;
  for (const auto& d : r.dumps) {
    for (int k = 1; k <= 25; ++k) out += d.row(k) + "\n";
    out += "----\n";
  }
  return out;
}

// A field's value replaced: clear it, type the text, Enter.
std::string typed(const std::string& text) { return "<Ctrl-BS>" + text + "<Enter>"; }

// X = f(i) for cases 1..n loaded into the analysis menu.
void write_series(const TempDir& dir, int n, double (*f)(int)) {
  test::RawFixture fx;
  fx.names = {"X"};
  for (int i = 1; i <= n; ++i) fx.rows.push_back({f(i)});
  dir.write("t.qta", test::raw_file_bytes(fx));
}
const std::string kLoadX = "<F1><Ctrl-BS>t.qta<Enter>x<BS>1<Enter><Enter>";

// The passengers, variable 3, into the analysis menu, then the airline
// model: ln, (1 - B)(1 - B^12), q = Qs = 1 and 13 backcasts.
std::string airline_keys() {
  return "<F1><Ctrl-BS>t.qta<Enter>x<BS>3<Enter><Enter>a" "l" + typed("0") + typed("0") + "d" + typed("1") +
         typed("1") + typed("12") + typed("1") + "Q" + typed("1") + "q" + typed("1") + "b" + typed("13");
}

TEST(QtaTimArimaRun, ModelScreenRules) {
  struct Case {
    const char* what;
    int cases;
    double (*f)(int);
    std::string keys;
    std::vector<std::pair<int, std::string>> expected;  // row, text in the last dump
    std::string absent;
  };
  auto wave = [](int i) { return std::sin(0.5 * i) + 0.01 * i; };
  auto from_minus_four = [](int i) { return static_cast<double>(i % 9) - 4.0; };
  const std::vector<Case> cases{
      {"all orders 0: no execute key", 30, wave, "<Enter>",
       {{22, " Select at least one parameter to estimate (P,p,Q,q) "}}, "<cr> - execute"},
      {"5 + 5 + 1 parameters refused", 60, wave, "P" + typed("5") + "Q" + typed("5") + "p" + typed("1") + "<dump>",
       {{21, "number of parameters (P+Q+Ps+Qs) =11"}}, ""},
      {"S from lag2 times D", 60, wave, "d" + typed("0") + typed("12") + typed("1") + "p" + typed("1"),
       {{17, "s - seasonal lag S:  12"}, {22, "<cr> - execute"}}, ""},
      {"backcasts 3 below the largest lag 13", 60, wave,
       "P" + typed("1") + "p" + typed("1") + "s" + typed("12") + "b" + typed("3"),
       {{20, "the maximum number of backforecasts =0 or >MAX(P+s*Ps,Q+s*Qs)"}, {17, "b - Backcast cases:   0"}}, ""},
      {"backcasts 20 lowered to 15 on 30 cases", 30, wave, "P" + typed("1") + "q" + typed("1") + "s" + typed("12") + "b" + typed("20"),
       {{17, "b - Backcast cases:  15"}}, ""},
      {"lambda 0 with a minimum of -4", 30, from_minus_four, "l" + typed("0") + "<dump><Esc>",
       {{6, "m = 5"}}, ""},
      {"zero variance", 30, [](int) { return 7.0; }, "Q" + typed("1") + "<Enter><dump><Enter>",
       {{25, " Zero variance in selected series "}}, ""},
      {"too long", 1000, wave, "q" + typed("1") + "s" + typed("12") + "b" + typed("100"),
       {{20, " the total length of series (plus back/forecasts) too long"}}, "<cr> - execute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_series(dir, c.cases, c.f);
    const RunResult r = run_program("qta_tim", dir, kLoadX + "a" + c.keys + "<dump><Esc><Esc><Esc><Esc>");
    ASSERT_FALSE(r.dumps.empty());
    const auto& last = r.dumps.back();
    bool all = true;
    for (const auto& [row, text] : c.expected) {
      bool found = false;
      for (const auto& d : r.dumps) found = found || d.row(row).find(text) != std::string::npos;
      EXPECT_TRUE(found) << row << ": " << text;
      all = all && found;
    }
    if (!c.absent.empty()) {
      EXPECT_EQ(last.row(22).find(c.absent), std::string::npos);
    }
    if (!all) ADD_FAILURE() << rows_of(r);
  }
}

float value_at(const std::string& bytes, std::size_t at, int width) {
  if (width == 8) {
    double d = 0;
    std::memcpy(&d, bytes.data() + at, 8);
    return static_cast<float>(d);
  }
  float f = 0;
  std::memcpy(&f, bytes.data() + at, 4);
  return f;
}

TEST(QtaTimArimaRun, AirlineFitToTheForecastFileAndBack) {
  TempDir dir;
  dir.write("t.qta", example_bytes("AIRPASS.QTA"));
  // Run, twelve forecasts, output SAVE, execute, the file name.
  const std::string keys = airline_keys() + "<Enter><Enter><dump>f" + typed("12") + "<Enter>oo<Enter>" +
                           typed("fc.qta") + "<dump><Enter>p<dump><F1><F1><dump><Esc><Esc><dump><Enter><Esc>t<dump><Esc><Esc><Esc><Esc>";
  const RunResult r = run_program("qta_tim", dir, keys);
  const std::string all = rows_of(r);
  // A reference package's exact least squares: theta 0.39586, Theta 0.61349.
  EXPECT_TRUE(shown(r, "Parameters: Q(1)=0.3958", 8) || shown(r, "Parameters: Q(1)=0.3959", 8)) << all;
  EXPECT_TRUE(shown(r, "Qs(1)=0.613", 8)) << all;
  EXPECT_TRUE(shown(r, " FORECAST DATA FILE is SAVED as fc.qta", 25)) << all;
  ASSERT_TRUE(dir.exists("fc.qta"));
  const std::string bytes = dir.read("fc.qta");
  const test::ParsedDataFile p = test::parse_data_file(bytes);
  EXPECT_EQ(p.cases, 156);
  EXPECT_EQ(p.variables, 1);
  EXPECT_NE(p.section[2].find("FORECAST"), std::string::npos);
  const std::size_t w = static_cast<std::size_t>(p.width);
  const std::size_t start = bytes.size() - 156 * w;
  EXPECT_EQ(value_at(bytes, start, p.width), 112.0f);                // the data up to the origin
  EXPECT_EQ(value_at(bytes, start + 143 * w, p.width), 432.0f);
  // The reference package's forecasts at the fitted parameters, on the data scale.
  EXPECT_NEAR(value_at(bytes, start + 144 * w, p.width), 450.2865, 0.1);
  EXPECT_NEAR(value_at(bytes, start + 145 * w, p.width), 426.5711, 0.1);
  EXPECT_NEAR(value_at(bytes, start + 146 * w, p.width), 482.1070, 0.1);
  // The parameter table, then (F1 twice) the correlation of a numerical
  // Hessian's inverse in a reference package: -0.171.
  EXPECT_TRUE(shown(r, "Parameter Estimates")) << all;
  EXPECT_TRUE(shown(r, " F1-Covariances ")) << all;
  EXPECT_TRUE(shown(r, "Correlations between")) << all;
  EXPECT_TRUE(shown(r, "-.171")) << all;
  // Leaving: Y holds the residuals, X the transformed and differenced series.
  EXPECT_TRUE(shown(r, "WARNING: ser. Y, now = RESIDUALs", 23)) << all;
  EXPECT_TRUE(shown(r, "ser. X, now = transformed ORIGIN", 24)) << all;
  EXPECT_TRUE(shown(r, "N. of cases =  131 (14-144)")) << all;
  EXPECT_EQ(r.exit_code, 211);
}

// The keys of the README's worked example, one script piece per table row
// (the keys column only): `Enter`, `Esc`, `Backspace` and `F1` are keys,
// anything else is typed as it stands.
std::vector<std::string> readme_example_rows() {
  const std::string readme = read_binary(std::string(QTA_SOURCE_DIR) + "/README.md");
  const std::size_t section = readme.find("## Time series (`qta_tim`)");
  const std::size_t table = readme.find("| keys | what they do |", section);
  if (section == std::string::npos || table == std::string::npos) return {};
  std::vector<std::string> rows;
  std::istringstream lines(readme.substr(table));
  std::string line;
  std::getline(lines, line);  // the heads
  std::getline(lines, line);  // the rule
  while (std::getline(lines, line) && line.rfind("| ", 0) == 0) {
    const std::string keys = line.substr(1, line.find('|', 1) - 1);
    std::string script;
    for (std::size_t at = keys.find('`'); at != std::string::npos; at = keys.find('`', at)) {
      const std::size_t end = keys.find('`', at + 1);
      const std::string key = keys.substr(at + 1, end - at - 1);
      script += key == "Enter" ? "<Enter>" : key == "Esc" ? "<Esc>" : key == "Backspace" ? "<BS>"
              : key == "F1" ? "<F1>" : key;
      at = end + 1;
    }
    rows.push_back(script);
  }
  return rows;
}

// The worked example walked as the README's table gives it, a screen after
// each row: the reload after the Fourier part, the airline fit and the first
// forecast on the data scale.
TEST(QtaTimArimaRun, ReadmeWorkedExampleToTheForecasts) {
  std::vector<std::string> rows = readme_example_rows();
  ASSERT_GT(rows.size(), 10u);
  // The first row starts the program from the main menu; the run starts it directly.
  ASSERT_EQ(rows.front(), "5");
  rows.erase(rows.begin());
  auto row_of = [&rows](const std::string& keys) {
    return static_cast<std::size_t>(std::find(rows.begin(), rows.end(), keys) - rows.begin());
  };
  const std::size_t saved = row_of("<Esc><Esc>s<Esc>"), spectrum = row_of("fgo<Enter>"), model = row_of("a"),
                    fit = row_of("<Enter><Enter>"), forecasts = row_of("f12<Enter><Enter><Enter>");
  for (std::size_t k : {saved, spectrum, model, fit, forecasts}) ASSERT_LT(k, rows.size()) << "a row of keys is missing";
  TempDir dir;
  dir.write("AIRPASS.QTA", example_bytes("AIRPASS.QTA"));
  std::string keys;
  for (const std::string& k : rows) keys += k + "<dump>";
  // The key after the leaving notes, then out through the model screen,
  // the menu and the series input.
  const RunResult r = run_program("qta_tim", dir, keys + "<Enter><dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_GT(r.dumps.size(), rows.size()) << rows_of(r);
  const std::string all = rows_of(r);
  // Save Series left for the menu, and the Fourier results shown in the sheet.
  EXPECT_NE(r.dumps[saved].row(4).find("Analysis Selection"), std::string::npos) << all;
  EXPECT_TRUE(r.dumps[spectrum].contains("Fourier Analysis, selected series")) << all;
  EXPECT_TRUE(r.dumps[spectrum].contains("PRGMV  3")) << all;
  // After the Fourier part, the series input loads the passengers afresh.
  EXPECT_NE(r.dumps[model].row(4).find("v - SERIES: X - PASSENG"), std::string::npos) << all;
  EXPECT_NE(r.dumps[model].row(5).find("from case No    1 to case no   144"), std::string::npos) << all;
  // A reference package's exact least squares: theta 0.39586, Theta 0.61349.
  const std::string parameters = r.dumps[fit].row(8);
  EXPECT_TRUE(parameters.find("Parameters: Q(1)=0.3958") != std::string::npos ||
              parameters.find("Parameters: Q(1)=0.3959") != std::string::npos) << all;
  EXPECT_NE(parameters.find("Qs(1)=0.6134"), std::string::npos) << all;
  // The first forecast, case 145: the reference package's 450.2865 at the fitted parameters.
  const std::string first = r.dumps[forecasts].row(10);
  ASSERT_NE(first.find("145"), std::string::npos) << all;
  const std::size_t bar = first.find("\xE2\x95\x91", first.find("145"));  // the column rule after the case
  std::istringstream cells(first.substr(bar));
  std::string rule, lower;
  double forecast = 0;
  cells >> rule >> lower >> rule >> forecast;
  EXPECT_NEAR(forecast, 450.2865, 0.05) << first;
  EXPECT_TRUE(shown(r, "ser. X, now = transformed ORIGIN", 24)) << all;
  const test::ScreenDump& back = r.dumps[rows.size()];
  EXPECT_NE(back.row(4).find("v - SERIES: X - TrORIGIN"), std::string::npos) << all;
  EXPECT_NE(back.row(5).find("from case No   14 to case no   144"), std::string::npos) << all;
  EXPECT_EQ(r.exit_code, 211);
}

// Ten parameters, the most a model has, with backcasts and iteration limits
// of two and three digits: the estimation screen shows every column
// whole (and a field being edited where it stood), the results every
// estimate, and no printed line passes 79 characters or loses a parameter.
TEST(QtaTimArimaRun, TenParametersWholeOnTheScreensAndInTheReport) {
  TempDir dir;
  dir.write("t.qta", example_bytes("AIRPASS.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  const std::string model = "<F1><Ctrl-BS>t.qta<Enter>x<BS>3<Enter><Enter>a" "l" + typed("0") + typed("0") + "d" +
                            typed("1") + typed("1") + typed("12") + typed("1") + "P" + typed("5") + "Q" + typed("5") +
                            "b" + typed("13");
  const std::string keys = model + "<Enter><dump>i" + typed("999") + "v<dump><Esc><dump><F9><F9><dump>" +
                           "<Esc><Esc><Enter><dump><F9><F9><dump><Esc><Esc>f" + typed("51") + "<dump><Esc>" +
                           "<Esc><Enter><Esc><Esc><Esc><Esc>";
  const RunResult r = run_program("qta_tim", dir, keys);
  const std::string all = rows_of(r);
  ASSERT_GE(r.dumps.size(), 6u) << all;
  const test::ScreenDump& estimation = r.dumps[0];
  const std::string names = estimation.row(8);
  std::size_t at = 0;
  for (const char* name : {"P(1)", "P(2)", "P(3)", "P(4)", "P(5)", "Q(1)", "Q(2)", "Q(3)", "Q(4)", "Q(5)"}) {
    at = names.find(name, at);
    EXPECT_NE(at, std::string::npos) << name << "\n" << all;
  }
  for (int row : {9, 10}) {
    std::istringstream cells(estimation.row(row).substr(11));
    std::vector<std::string> values{std::istream_iterator<std::string>(cells), {}};
    EXPECT_EQ(values, std::vector<std::string>(10, row == 9 ? ".050" : ".005")) << estimation.row(row);
  }
  EXPECT_EQ(estimation.row(11).find_first_not_of(' '), std::string::npos) << estimation.row(11);
  // The first start value being edited stands where it was shown.
  EXPECT_EQ(r.dumps[1].row(9), estimation.row(9)) << all;
  EXPECT_EQ(r.dumps[2].text(4, 33, 35), "10 ") << all;
  EXPECT_NE(r.dumps[2].row(5).find("procedure: 999"), std::string::npos) << all;
  // F9 F9 on the estimation screen and on the results: the S-ARIMA page.
  EXPECT_EQ(r.dumps[3].text(1, 1, 52), "HELP 7  TIM  S-ARIMA MODEL, ESTIMATION AND FORECASTS") << all;
  EXPECT_EQ(r.dumps[5].text(1, 1, 52), "HELP 7  TIM  S-ARIMA MODEL, ESTIMATION AND FORECASTS") << all;
  // The results: every estimate on rows 8 .. 10, then the residual variance.
  const test::ScreenDump& results = r.dumps[4];
  std::string estimates;
  for (int row = 8; row <= 10; ++row) estimates += results.row(row) + "\n";
  const std::regex estimate(R"(([PQ]\(\d\))=(-?\d\.\d{5})(?=[ \n]))");
  std::vector<std::string> found;
  for (std::sregex_iterator it(estimates.begin(), estimates.end(), estimate), end; it != end; ++it) found.push_back((*it)[1]);
  EXPECT_EQ(found, (std::vector<std::string>{"P(1)", "P(2)", "P(3)", "P(4)", "P(5)", "Q(1)", "Q(2)", "Q(3)", "Q(4)", "Q(5)"}))
      << estimates;
  EXPECT_NE(results.row(11).find("Least square estimate of residual variance: "), std::string::npos) << all;
  // 51 forecasts are too many: the range message stands after the origin's
  // field, "End of origin" whole, the count field back at its value.
  ASSERT_GE(r.dumps.size(), 7u) << all;
  EXPECT_EQ(r.dumps[6].text(14, 30, 32), "0  ") << r.dumps[6].row(14);
  EXPECT_EQ(r.dumps[6].text(14, 40, 64), "End of origin = case 144 ") << r.dumps[6].row(14);
  EXPECT_EQ(r.dumps[6].text(14, 67, 78), " TOO  LARGE ") << r.dumps[6].row(14);
  // The report.
  const std::vector<std::string> lines = test::report_lines(dir.read("report.txt"));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
  const std::size_t limit = test::line_index(lines, " - max. number of iterations");
  ASSERT_NE(limit, std::string::npos);
  EXPECT_EQ(lines[limit + 1], "   in the unconditional sums of squares estimation: 10");
  EXPECT_EQ(lines[limit + 2], " - max. number of iterations in the parmtr. estimation procedure: 999");
  EXPECT_EQ(lines[limit + 4],
            "parameter:    P(1)    P(2)    P(3)    P(4)    P(5)    Q(1)    Q(2)    Q(3)");
  EXPECT_EQ(lines[limit + 5], "st. value:    0.050   0.050   0.050   0.050   0.050   0.050   0.050   0.050");
  EXPECT_EQ(lines[limit + 7], "parameter:    Q(4)    Q(5)");
  EXPECT_EQ(lines[limit + 9], "cv. limit:    0.005   0.005");
  // Each iteration: the count, the sum of squares and six parameters, then
  // the other four under them.
  const std::size_t first = test::line_index(lines, "2.", limit + 10);
  ASSERT_NE(first, std::string::npos);
  std::istringstream head(lines[first]), rest(lines[first + 1]);
  const std::vector<std::string> head_fields{std::istream_iterator<std::string>(head), {}};
  const std::vector<std::string> rest_fields{std::istream_iterator<std::string>(rest), {}};
  EXPECT_EQ(head_fields.size(), 8u) << lines[first];
  EXPECT_EQ(rest_fields.size(), 4u) << lines[first + 1];
  EXPECT_EQ(lines[first + 1].find_first_not_of(' '), lines[first].find_first_not_of(' ', 21)) << lines[first + 1];
  const std::size_t fitted = test::line_index(lines, "Parameters: P(1)=");
  ASSERT_NE(fitted, std::string::npos);
  std::string block;
  for (std::size_t k = fitted; k < fitted + 3; ++k) block += lines[k] + "\n";
  found.clear();
  for (std::sregex_iterator it(block.begin(), block.end(), estimate), end; it != end; ++it) found.push_back((*it)[1]);
  EXPECT_EQ(found.size(), 10u) << block;
  EXPECT_EQ(r.exit_code, 211);
}

// Refusals on the model screen leave the screen around them whole: the
// frame's borders beside the orders' message, the P field in its column
// while it is asked again, and "m = 0" beside a refused negative lambda.
// F9 F9 then opens the S-ARIMA help page.
TEST(QtaTimArimaRun, ModelScreenRefusalsKeepTheScreenAround) {
  TempDir dir;
  write_series(dir, 60, [](int i) { return std::sin(0.5 * i) + 0.01 * i; });
  const RunResult r = run_program("qta_tim", dir, kLoadX + "aP" + typed("5") + "Q" + typed("5") + "p" + typed("1") +
                                                      "<dump><Enter>P" + typed("12") + "<dump><Esc><dump>l" + typed("-2") +
                                                      "<dump><Esc><F9><F9><dump><Esc><Esc><Esc><Esc><Esc><Esc>");
  const std::string all = rows_of(r);
  ASSERT_GE(r.dumps.size(), 5u) << all;
  EXPECT_NE(r.dumps[0].row(21).find("number of parameters (P+Q+Ps+Qs) =11"), std::string::npos) << all;
  for (int row : {20, 21}) {
    EXPECT_EQ(r.dumps[0].text(row, 1, 1), "│") << r.dumps[0].row(row);
    EXPECT_EQ(r.dumps[0].text(row, 80, 80), "│") << r.dumps[0].row(row);
  }
  // Asked again after " TOO  LARGE ", and shown after Escape: the same place.
  EXPECT_EQ(r.dumps[1].text(13, 7, 27), "P - P  (regular) : 5 ") << r.dumps[1].row(13);
  EXPECT_EQ(r.dumps[1].text(13, 29, 40), " TOO  LARGE ") << r.dumps[1].row(13);
  EXPECT_EQ(r.dumps[2].text(13, 7, 27), "P - P  (regular) : 5 ") << r.dumps[2].row(13);
  EXPECT_EQ(r.dumps[3].text(6, 30, 34), "m = 0") << r.dumps[3].row(6);
  EXPECT_EQ(r.dumps[3].text(6, 47, 58), " TOO  SMALL ") << r.dumps[3].row(6);
  EXPECT_EQ(r.dumps[3].text(6, 20, 21), "1 ") << r.dumps[3].row(6);
  EXPECT_EQ(r.dumps[4].text(1, 1, 52), "HELP 7  TIM  S-ARIMA MODEL, ESTIMATION AND FORECASTS") << all;
  EXPECT_EQ(r.exit_code, 211);
}

// A start in the non-stationary region stops the run at once with its status.
TEST(QtaTimArimaRun, FirstEvaluationFailureStopsTheRun) {
  TempDir dir;
  write_series(dir, 40, [](int i) { return std::sin(0.5 * i) + 0.01 * i; });
  const RunResult r = run_program("qta_tim", dir, kLoadX + "aP" + typed("1") + "<Enter>v" + typed("1.5") + "<Enter><dump><Enter>" +
                                                      "<dump><Esc><Esc><Esc><Esc>");
  EXPECT_TRUE(shown(r, " Model is non-stationary ", 25)) << rows_of(r);
  EXPECT_TRUE(shown(r, "S-ARIMA (P,Q,Ps,Qs,S) model", 2)) << rows_of(r);  // back on the model screen
}

// An origin before the last case: OBSERVED joins FORECAST; the run's blocks go to the report file.
TEST(QtaTimArimaRun, EarlierOriginWritesObservedAndTheReport) {
  TempDir dir;
  dir.write("t.qta", example_bytes("AIRPASS.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  const std::string keys = airline_keys() + "<Enter><Enter>f" + typed("6") + typed("140") + "oo<Enter>" +
                           typed("fc.qta") + "<Enter><Esc><Enter><Esc><Esc><Esc><Esc>";
  const RunResult r = run_program("qta_tim", dir, keys);
  ASSERT_TRUE(dir.exists("fc.qta")) << rows_of(r);
  const std::string bytes = dir.read("fc.qta");
  const test::ParsedDataFile p = test::parse_data_file(bytes);
  EXPECT_EQ(p.cases, 146);  // cases 1 .. 140 + 6
  EXPECT_EQ(p.variables, 2);
  EXPECT_NE(p.section[2].find("OBSERVED"), std::string::npos);
  const std::size_t w = static_cast<std::size_t>(p.width);
  const std::size_t start = bytes.size() - 146 * 2 * w;
  // Case 141: the forecast, and the observed 508; case 145: no observation.
  EXPECT_GT(value_at(bytes, start + 140 * 2 * w, p.width), 400.0f);
  EXPECT_EQ(value_at(bytes, start + (140 * 2 + 1) * w, p.width), 508.0f);
  EXPECT_EQ(value_at(bytes, start + (144 * 2 + 1) * w, p.width), -99999.0f);
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("fitting   the S-ARIMA (P,Q,Ps,Qs,S) model (0,1,0,1,12)"), std::string::npos) << report;
  EXPECT_NE(report.find("Z(t):=ln (Z(t) + m)"), std::string::npos);
  EXPECT_NE(report.find("model [fitted]"), std::string::npos);
  EXPECT_NE(report.find("Least square estimate of residual variance: "), std::string::npos);
}

}  // namespace
}  // namespace qta
