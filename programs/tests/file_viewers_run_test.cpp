// The file viewers run headless: the text, data-file, selection-file and
// graphics viewers on small fixtures, their paging keys, their refusals,
// and the launcher choosing a viewer by the file's extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"

namespace qta {
namespace {

using test::FixtureValue;
using test::RunResult;
using test::ScreenDump;
using test::TempDir;

// Runs the viewer programs with scripted keys in a temporary directory and compares their screens,
// exit codes and error output with fixed expectations. Each test writes its fixture files first,
// then starts a program through view, or through the frame probe where the launcher is under test.
// A <dump> among the keys captures the screen at that point, and the tests read the captures in
// key order. They assert the number of dumps before indexing, so that a run that ended early fails
// instead of reading past the vector.
RunResult view(const std::string& program, const TempDir& dir, const std::vector<std::string>& arguments,
               const std::string& keys, const std::map<std::string, std::string>& environment = {}) {
  return test::run_headless(test::built_program(program), arguments, dir, keys, environment);
}

// Row r without its trailing blanks.
std::string trimmed_row(const ScreenDump& d, int r) {
  std::string s = d.row(r);
  // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the result is an
  // empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The status at the right end of the title bar.
std::string status(const ScreenDump& d) {
  std::string s = trimmed_row(d, 1);
  const auto at = s.find("Lines ");
  // Without "Lines " the whole title row is returned, so a failed comparison prints what the bar
  // really showed.
  return at == std::string::npos ? s : s.substr(at);
}

TEST(TextViewer, ShowsCodePage437GlyphsAndEveryLineEnd) {
  TempDir dir;
  // Four kinds of line end meet here: CR LF, a lone LF, a lone CR and the end of the file after
  // "last". They make six lines. The form feed counts as a character of its line and appears as
  // its glyph, not as a page break.
  dir.write("report.txt", "Box \xC9\xCD\xBB\r\ncaf\x82 \x01\x03\na\tb\rlone\r\n\x0C\r\nlast");
  RunResult r = view("qtavtext", dir, {"REPORT.TXT"}, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  ASSERT_GE(r.dumps.size(), 1u);
  const ScreenDump& d = r.dumps[0];
  EXPECT_EQ(d.text(1, 1, 11), " REPORT.TXT");
  EXPECT_EQ(status(d), "Lines 1-6 of 6");
  // The tab moves "b" to column 9, the next multiple of eight plus one. The seventh, empty entry
  // checks that nothing follows the last line.
  const char* expected[] = {"Box ╔═╗", "café ☺♥", "a       b", "lone", "♀", "last", ""};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(trimmed_row(d, k + 2), expected[k]) << k;
  EXPECT_EQ(d.text(25, 1, 36), " PgUp PgDn ↑↓←→ Home End: scroll    ");
}

TEST(TextViewer, PagesLinesAndColumns) {
  TempDir dir;
  std::string text;
  for (int k = 0; k < 10; ++k) text += "0123456789";  // line 1: 100 columns
  text += "\r\n";
  for (int k = 2; k <= 60; ++k) text += "line " + std::to_string(k) + "\r\n";
  dir.write("long.txt", text);
  // Screens: start, PgDn, Down, End, PgDn at the end, Up, Home, PgUp at the
  // top, then Right, Right three times more (as far as the 100 columns go),
  // Left, Home.
  RunResult r = view("qtavtext", dir, {"long.txt"},
                     "<dump><PgDn><dump><Down><dump><End><dump><PgDn><dump><Up><dump><Home><dump><PgUp><dump>"
                     "<Right><dump><Right><Right><Right><dump><Left><dump><Home><dump><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  ASSERT_GE(r.dumps.size(), 12u);
  struct Case {
    const char* first_row;  // row 2
    const char* last_row;   // row 24
    const char* status;
  };
  const Case cases[] = {
      {"0123456789", "line 23", "Lines 1-23 of 60"},  {"line 24", "line 46", "Lines 24-46 of 60"},
      {"line 25", "line 47", "Lines 25-47 of 60"},    {"line 38", "line 60", "Lines 38-60 of 60"},
      {"line 38", "line 60", "Lines 38-60 of 60"},    {"line 37", "line 59", "Lines 37-59 of 60"},
      {"0123456789", "line 23", "Lines 1-23 of 60"},  {"0123456789", "line 23", "Lines 1-23 of 60"},
      {"8901234567", "", "Lines 1-23 of 60  Column 9"}, {"0123456789", "", "Lines 1-23 of 60  Column 21"},
      {"2345678901", "", "Lines 1-23 of 60  Column 13"}, {"0123456789", "line 23", "Lines 1-23 of 60"},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const ScreenDump& d = r.dumps[k];
    EXPECT_EQ(trimmed_row(d, 2).substr(0, 10), cases[k].first_row) << k;
    EXPECT_EQ(trimmed_row(d, 24), cases[k].last_row) << k;
    EXPECT_EQ(status(d), cases[k].status) << k;
  }
  // Shifted by 20, the 100 columns end at column 80.
  EXPECT_EQ(r.dumps[9].text(2, 71, 80), "0123456789");
}

TEST(TextViewer, EmptyFileHasNoLines) {
  TempDir dir;
  dir.write("empty.txt", "");
  // Down and End have nothing to move to in an empty file; the second dump shows the screen after
  // both.
  RunResult r = view("qtavtext", dir, {"empty.txt"}, "<dump><Down><End><dump><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[1].text(1, 72, 79), "no lines");
  EXPECT_EQ(trimmed_row(r.dumps[1], 2), "");
}

// Three variables and three cases that cover the viewer's special forms: a special value both as a
// missing code and as a cell, a value label with and without a long label, and a number small
// enough for an exponent. Long labels are keyed by variable number and code, so {2, 2.0f} belongs
// to FEMALE. The launcher test uses the same file.
test::RawFixture survey() {
  test::RawFixture f;
  f.names = {"AGE", "SEX", "INCOME"};
  f.text = "Survey of 1990";
  f.missing = {FixtureValue(-9999.0), FixtureValue(9.0), FixtureValue::special(-1)};
  f.variable_labels = {{2, "Sex of respondent"}, {3, "Yearly income"}};
  f.value_labels = {{2, {{1.0f, "MALE"}, {2.0f, "FEMALE"}}}};
  f.long_labels = {{{2, 2.0f}, "female respondent"}};
  f.rows = {{23.5, 1.0, 1250.0}, {41.0, 2.0, -3.25}, {FixtureValue::special(-1), 1.0, 0.00001}};
  return f;
}

TEST(DataViewer, ShowsHeaderVariablesLabelsAndCases) {
  TempDir dir;
  dir.write("survey.qta", test::raw_file_bytes(survey()));
  RunResult r = view("qtavdata", dir, {"SURVEY.QTA"}, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  ASSERT_GE(r.dumps.size(), 1u);
  const ScreenDump& d = r.dumps[0];
  // These are all 19 lines of the listing, on rows 2 to 20. The special value prints as "--" in
  // the variable table as well as in the case table.
  const char* expected[] = {
      " Data file     SURVEY.QTA",
      " Header text   Survey of 1990",
      " Cases         3",
      " Variables     3",
      " Values        4 bytes",
      "",
      " Variables",
      "   No.  Name      Missing value  Label",
      "     1  AGE               -9999",
      "     2  SEX                   9  Sex of respondent",
      "                              1 = MALE",
      "                              2 = FEMALE    female respondent",
      "     3  INCOME         --        Yearly income",
      "",
      " First 3 of 3 cases",
      "   Case         AGE         SEX      INCOME",
      "      1        23.5           1        1250",
      "      2          41           2       -3.25",
      "      3     --                1 .1000000E-4",  // not a lone point
  };
  for (int k = 0; k < static_cast<int>(std::size(expected)); ++k)
    EXPECT_EQ(trimmed_row(d, k + 2), expected[k]) << k;
  EXPECT_EQ(status(d), "Lines 1-19 of 19");
}

TEST(DataViewer, EightByteValuesCaseNamesAndOnlyTheFirstHundredCases) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"X"};
  f.width = 8;
  f.case_name_length = 6;
  for (int c = 1; c <= 120; ++c) {
    // Adding 0.125 is exact in binary, so the values print without rounding digits. Names and rows
    // are pushed together to keep one name per case; the longest, "c120", fits the 6 characters
    // declared above.
    f.rows.push_back({FixtureValue(c + 0.125)});
    f.case_names.push_back("c" + std::to_string(c));
  }
  dir.write("big.qta", test::raw_file_bytes(f));
  RunResult r = view("qtavdata", dir, {"big.qta"}, "<dump><End><dump><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(trimmed_row(r.dumps[0], 6), " Values        8 bytes");
  EXPECT_EQ(trimmed_row(r.dumps[0], 7), " Case names    6 characters");
  EXPECT_EQ(trimmed_row(r.dumps[0], 13), " First 100 of 120 cases");
  EXPECT_EQ(trimmed_row(r.dumps[0], 15), "      1  c1           1.125");
  EXPECT_EQ(trimmed_row(r.dumps[1], 24), "    100  c100       100.125");
}

TEST(Viewers, RefuseWhatTheyCannotShow) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    const char* file;   // written before the run ("" none)
    const char* bytes;
    const char* message;  // on stderr
    const char* screen;   // the header reader's own line ("" none shown)
  };
  // The start of the file decides the reader's message: cut.qta has only 8 bytes, fewer than
  // short.qta, yet it is called cut short because it begins with "QTA ". The contents are plain C
  // strings, so a fixture here cannot contain a zero byte.
  const Case cases[] = {
      {"qtavtext", {"gone.txt"}, "", "", "qtavtext: gone.txt: file not found", ""},
      {"qtavtext", {}, "", "", "qtavtext: expects one file name", ""},
      {"qtavdata", {"gone.qta"}, "", "", "qtavdata: gone.qta: file not found", ""},
      {"qtavdata", {"notes.qta"}, "notes.qta", "plain text, but long enough for a header",
       "qtavdata: notes.qta: not a QTA raw data file that can be read", "it is not a standard QTA  file."},
      {"qtavdata", {"short.qta"}, "short.qta", "shorter than a header",
       "qtavdata: short.qta: not a QTA raw data file that can be read", "it is not a standard QTA  file."},
      {"qtavdata", {"cut.qta"}, "cut.qta", "QTA \x6C\xD9\xFF\xFF",
       "qtavdata: cut.qta: not a QTA raw data file that can be read", "is cut short: the file ends inside its header."},
      {"qtavsel", {"gone.sel"}, "", "", "qtavsel: gone.sel: file not found", ""},
      {"view", {}, "", "", "view: start it from a QTA program (F3 of the utility panel)", ""},
      {"view", {"OTHER"}, "", "", "view: start it from a QTA program (F3 of the utility panel)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    TempDir dir;
    if (*c.file) dir.write(c.file, c.bytes);
    RunResult r = view(c.program, dir, c.arguments, "<dump><Esc>");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.error_output, std::string(c.message) + "\n");
    // A dump is required only where the header reader prints a line; the other refusals are
    // checked by exit code and error output alone.
    if (*c.screen) {
      ASSERT_GE(r.dumps.size(), 1u);
      EXPECT_TRUE(r.dumps[0].contains(c.screen));
    }
  }
}

TEST(SelectionViewer, ShowsModeAndTheConditionInTwoHalves) {
  // The first 70 blanks and "V1=2.5" make 76 characters, just what the first row holds after its
  // indent of two. The second row starts with the blank before "OR", hence its three leading
  // blanks.
  const std::string long_text = std::string(70, ' ') + "V1=2.5 OR NOT " + std::string(60, ' ') + "V3>V0";
  struct Case {
    int mode;
    std::string condition;
    const char* mode_text;
    std::string first, second;
  };
  const Case cases[] = {
      {0, "V1=2.5 OR NOT V3>V0", " exclude IF:", "  V1=2.5 OR NOT V3>V0", ""},
      {1, long_text, " INCLUDE if:", "  " + std::string(70, ' ') + "V1=2.5", "   OR NOT" + std::string(61, ' ') + "V3>V0"},
  };
  // Both cases store the same code and constants; only the mode and the condition's text differ,
  // and the viewer must show that text with its blanks kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    test::SelectionFixture f;
    f.cases = 2;
    f.variables = 3;
    f.header_text = "adults only";
    f.mode = c.mode;
    f.constants = {2.5};
    f.code = {1, 1001, -1, 3, 0, -3, -7, -9};
    f.condition = c.condition;
    dir.write("cond.sel", test::selection_file_bytes(f));
    RunResult r = view("qtavsel", dir, {"COND.SEL"}, "<dump><Esc>");
    EXPECT_EQ(r.exit_code, 0) << r.error_output;
    ASSERT_GE(r.dumps.size(), 1u);
    const ScreenDump& d = r.dumps[0];
    EXPECT_EQ(trimmed_row(d, 2), " Selection file  COND.SEL");
    EXPECT_EQ(trimmed_row(d, 3), " Header text     adults only");
    EXPECT_EQ(trimmed_row(d, 4), " Saved for a data file of 2 cases and 3 variables");
    EXPECT_EQ(trimmed_row(d, 6), c.mode_text);
    EXPECT_EQ(trimmed_row(d, 7), c.first);
    EXPECT_EQ(trimmed_row(d, 8), c.second);
  }
}

// The refusal shows in two places: the reader's message on the screen and the viewer's own line on
// stderr, with exit code 1.
TEST(SelectionViewer, RefusesAConditionThatDoesNotFitItsDataFile) {
  TempDir dir;
  test::SelectionFixture f;
  f.variables = 3;
  f.constants = {2.5};
  f.code = {9, 1001, -1};  // variable 9 of a file with 3
  f.condition = "V9=2.5";
  dir.write("bad.sel", test::selection_file_bytes(f));
  RunResult r = view("qtavsel", dir, {"bad.sel"}, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.error_output, "qtavsel: bad.sel: the condition cannot be read\n");
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_TRUE(r.dumps[0].contains("This file is not a standard QTA data file"));
}

TEST(GraphicsViewer, ListsTheGraphPicturesOfTheGraphDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("graphs"));
  dir.write("graphs/graph0001.svg", "<svg/>");
  dir.write("graphs/graph0002.SVG", "<svg/>");
  dir.write("graphs/notes.txt", "x");
  dir.write("here.svg", "<svg/>");
  // The count of 2 needs three things: ".SVG" matches in capitals too, notes.txt is passed over,
  // and here.svg is ignored because the setting names another directory.
  RunResult r = view("view", dir, {"QTA01"}, "<dump><Esc>", {{"QTA_GRAPH_DIR", dir.file("graphs")}});
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  ASSERT_GE(r.dumps.size(), 1u);
  const ScreenDump& d = r.dumps[0];
  EXPECT_EQ(d.text(1, 1, 20), " QTA graphics module");
  EXPECT_EQ(trimmed_row(d, 5), " Graph directory: " + dir.file("graphs") + "/");
  EXPECT_EQ(trimmed_row(d, 7), " Graph pictures: 2");
  EXPECT_EQ(trimmed_row(d, 8), "   graph0001.svg      graph0002.SVG");

  // Without the setting: the current directory, here without pictures of
  // its own once the one there is gone.
  std::filesystem::remove(dir.file("here.svg"));
  // Assigning to r replaces the dumps that d refers to, so the checks below index r.dumps again.
  // The pictures in graphs are still there, so the empty result also shows that subdirectories are
  // not searched.
  r = view("view", dir, {"QTA01"}, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(trimmed_row(r.dumps[0], 5), " Graph directory: the current directory");
  EXPECT_EQ(trimmed_row(r.dumps[0], 7), " No graph pictures (*.svg) in it yet.");
}

// The file-view prompt of a module ('f' in the frame probe) hands the typed
// name to the launcher, which picks the viewer by the extension.
TEST(ViewerLauncher, ChoosesTheViewerByExtension) {
  struct Case {
    const char* typed;
    int row;
    const char* shown;
  };
  // Row 2 is the first line of each viewer's listing and tells them apart. The extension matches
  // in either case, and a name without one goes to the text viewer.
  const Case cases[] = {
      {"survey.qta", 2, " Data file     survey.qta"},
      {"cond.SEL", 2, " Selection file  cond.SEL"},
      {"cond.txt", 2, "the text of cond.txt"},
      {"README", 2, "no extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempDir dir;
    dir.write("survey.qta", test::raw_file_bytes(survey()));
    test::SelectionFixture f;
    f.variables = 3;
    dir.write("cond.sel", test::selection_file_bytes(f));
    dir.write("cond.txt", "the text of cond.txt\r\n");
    dir.write("README", "no extension\n");
    // The first dump is taken in the viewer and the second after Esc has left it. The exit code
    // 211 is the probe's; the viewers themselves end with 0.
    RunResult r = test::run_headless(test::built_program("qta_frame_probe"), {"8"}, dir,
                                     std::string("f") + c.typed + "<Enter><dump><Esc><dump><Esc>");
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    ASSERT_GE(r.dumps.size(), 2u);
    EXPECT_EQ(trimmed_row(r.dumps[0], c.row), c.shown);
    // Back in the module, with no complaint about the viewer.
    bool back = false;
    // Any dump after the first may show the probe's title, so the check does not depend on how
    // many were taken.
    for (std::size_t k = 1; k < r.dumps.size(); ++k) back = back || r.dumps[k].text(1, 2, 12) == "frame probe";
    EXPECT_TRUE(back);
    for (const ScreenDump& d : r.dumps) EXPECT_FALSE(d.contains("VIEWER cannot be loaded"));
  }
}

// F3 of the utility panel starts the graphics module with its marker.
TEST(ViewerLauncher, F3StartsTheGraphicsModule) {
  TempDir dir;
  RunResult r = test::run_headless(test::built_program("qta_frame_probe"), {"8"}, dir,
                                   "<F9><F3><dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 1u);
  // The module refuses to start without its marker, as the refusal test checks, so its title here
  // shows that F3 passed it on.
  EXPECT_EQ(r.dumps[0].text(1, 1, 20), " QTA graphics module");
}

}  // namespace
}  // namespace qta
