// The graph hand-off and the stand-in graph programs, run for real: the
// programs are the built stand-ins, started headless on the same key script.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "shell/core/units.h"
#include "shell/graphs/graph_arena_image.h"
#include "shell/graphs/graph_files.h"
#include "shell/graphs/graph_hand_off.h"
#include "shell/graphs/graph_picture.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/program_launcher.h"
#include "shell/core/report_state.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Three points (1, 2), (2, 4), (3, 5) under a title.
void fill_fixed_graph() {
  // Comes first, since it clears the shared records; a test that needs another state byte or
  // environment entry has to set it after this function returns.
  reset_graph_records();
  GraphRecordSet& g = graph_records();
  show_preparing_graph();
  GraphTitleBlock titles{FixedText<62>("Fixed plot"), FixedText<62>(""), FixedText<62>("")};
  // The slots are set up before points, kind and name go into slot 1, so that the set-up cannot
  // undo them.
  for (int k = 1; k <= 10; ++k) init_graph_series(k);
  const GraphPoint pts[3] = {{1, 2}, {2, 4}, {3, 5}};
  link_padded_chunk(1, pts);
  g.slot(1).kind = 0;
  // The zero after the sixth letter ends the name, and the blanks merely fill the field. The
  // viewer's legend therefore reads "* Points".
  g.slot(1).name1 = {'P', 'o', 'i', 'n', 't', 's', '\0', ' ', ' ', ' ', ' '};
  reset_module_graph_state(titles, "Y", "X");
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(GraphViewer, DrawsASavedGraphAndWritesItsSvg) {
  test::TempDir dir;
  fill_fixed_graph();
  std::vector<std::uint8_t> bytes;
  // The file is encoded in this process and written by the test, so the viewer runs on its own,
  // without the hand-off.
  ASSERT_EQ(encode_saved_graph(graph_records(), bytes), 0);
  dir.write("LASTPLOT.QPL", std::string(bytes.begin(), bytes.end()));
  // The dump comes before the Enter in the script, so that the screen is recorded while the graph
  // is still on it.
  const auto run = test::run_headless(test::built_program("view_n"), {"LASTPLOT.QPL", "/7"}, dir, "<dump><Enter>");
  EXPECT_EQ(run.exit_code, 0) << run.error_output;
  const std::string svg = dir.read("graph0001.svg");
  ASSERT_FALSE(svg.empty());
  // Each drawn point carries its coordinates as an SVG title, which ties the marks to the data and
  // not just to their number.
  EXPECT_EQ(count(svg, "<title>1, 2</title>") + count(svg, "<title>2, 4</title>") + count(svg, "<title>3, 5</title>"), 3);
  EXPECT_EQ(count(svg, "<circle"), 3);  // the unset padding points are not drawn
  EXPECT_NE(svg.find("Fixed plot"), std::string::npos);
  ASSERT_FALSE(run.dumps.empty());
  const auto& screen = run.dumps.front();
  EXPECT_TRUE(screen.contains("Fixed plot"));
  EXPECT_NE(screen.row(25).find("graph0001.svg"), std::string::npos);
  EXPECT_TRUE(screen.contains("* Points"));
}

TEST(GraphViewer, TicksStayWithinTheirAxis) {
  // A whole step over a range that is not a whole number of steps (as the
  // histogram's rounded-up step gives): no tick beyond 3.5, so the title
  // rows stay as they are.
  GraphPicture p;
  p.titles = {"First", "Second", "Third"};
  p.y = {0.0f, 3.5f, 1.0f};
  // The last whole steps are 16 on this axis and 3 on the y axis; one step further, 17 and 4,
  // would lie beyond the limits 16.5 and 3.5.
  p.x = {10.0f, 16.5f, 1.0f};
  PictureSeries s;
  s.kind = 0;
  s.points = {{11, 1}, {13, 3}};
  p.series.push_back(s);
  const auto rows = draw_character_picture(p, 25);
  // The first thing on the third row has to be the title itself. A tick label drawn above the plot
  // would stand to the left of it and be found first.
  EXPECT_EQ(rows[2].find_first_not_of(' '), rows[2].find("Third"));
  for (const std::string& row : rows) EXPECT_EQ(row.find(" 4 "), std::string::npos) << row;
  const std::string svg = graph_svg(p);
  EXPECT_EQ(svg.find(">4</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">17</text>"), std::string::npos);
  EXPECT_NE(svg.find(">16</text>"), std::string::npos);
  EXPECT_NE(svg.find(">3</text>"), std::string::npos);
}

// The labels are multiples of 1, 2 or 5 times a power of ten, whatever
// limits and step the graph record gives its axis.
TEST(GraphViewer, TickLabelsAreRoundValues) {
  // y holds lower limit, upper limit and step as a graph record would give them. In the first row
  // the step 0.2587 becomes 0.2, and the multiples of 0.2 between 0.0773 and 1.37 run from 0.2 to
  // 1.2.
  struct Case {
    PictureAxis y;
    std::vector<std::string> labels;
  } table[] = {
      {{0.0773f, 1.37f, 0.2587f}, {"0.2", "0.4", "0.6", "0.8", "1", "1.2"}},  // step nearest 0.2587: 0.2
      {{-3.17f, 4.9f, 1.0f}, {"-3", "-2", "-1", "0", "1", "2", "3", "4"}},
      {{0.3f, 1.3f, 0.25f}, {"0.4", "0.6", "0.8", "1", "1.2"}},
      {{0.0f, 1000.0f, 1.0f}, {"0", "20", "40", "980", "1000"}},  // 1000 steps of 1 widen to 50 of 20
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.labels.front());
    GraphPicture p;
    p.y = c.y;
    p.x = {100.0f, 300.0f, 100.0f};
    PictureSeries s;
    // The two points lie on the limits themselves, so the data reach both ends of the y axis.
    s.points = {{150, c.y.min}, {250, c.y.max}};
    p.series.push_back(s);
    const std::string svg = graph_svg(p);
    // The end of the tag before the label and the closing tag after it make the match exact:
    // looking for "1" does not find "1.2".
    for (const std::string& label : c.labels) EXPECT_NE(svg.find("\">" + label + "</text>"), std::string::npos) << label;
    // The last row lists just a few of its labels. Steps of 20 from 0 to 1000 give 1000 / 20 + 1 =
    // 51, while the other rows are listed in full.
    const int expected = c.labels.back() == "1000" ? 51 : static_cast<int>(c.labels.size());
    EXPECT_EQ(count(svg, "text-anchor=\"end\""), expected);
    const auto rows = draw_character_picture(p, 25);
    // The terminal picture must use the same rounded labels. The lowest one is looked for together
    // with the blank and the axis character after it, so that the digits elsewhere on a row do not
    // match.
    const std::string lowest = c.labels.front() + " " + "\xB4";
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(lowest) != std::string::npos; }))
        << lowest;
  }
}

TEST(GraphViewer, ACutFileIsAnErrorNotAGraph) {
  test::TempDir dir;
  // Five bytes are a header and nothing after it. The viewer has to end with exit code 1 and a
  // message on row 25, and must not leave an SVG behind.
  dir.write("LASTPLOT.QPL", std::string("\x05\x04\x03\x06G", 5));
  const auto run = test::run_headless(test::built_program("view_n"), {"LASTPLOT.QPL", "/7"}, dir, "<dump><Enter>");
  EXPECT_EQ(run.exit_code, 1);
  ASSERT_FALSE(run.dumps.empty());
  EXPECT_NE(run.dumps.front().row(25).find(" QTA:PLOTWEAVER ERROR: "), std::string::npos);
  EXPECT_FALSE(dir.exists("graph0001.svg"));
}

TEST(GraphPrograms, RefuseAnAddressThatLeadsNowhere) {
  test::TempDir dir;
  // No arena inherited, a malformed text, an address past the arena.
  for (const char* address : {"10:0", "zz", "ffff:ffff"}) {
    // Only the third address gets a value for QTA_ARENA_FD; the first two run with the variable
    // empty. In each case the program must end with exit code 1 before drawing anything.
    const auto run = test::run_headless(test::built_program("qpl_util"), {address}, dir, "<Enter>",
                                        {{"QTA_ARENA_FD", address[0] == 'f' ? "0" : ""}});
    EXPECT_EQ(run.exit_code, 1) << address;
    EXPECT_FALSE(dir.exists("graph0001.svg"));
  }
}

// Runs hand-offs in this process with the stand-ins as children.
class HandOff : public ::testing::Test {
 protected:
  void start(const std::string& keys) {
    // This console serves the test's own process. The environment variables set next are inherited
    // by the child programs, which find their keys and their screen file through them.
    test::use_script_console(dir, keys);
    ::setenv("QTA_KEYS", dir.file("inproc-keys.txt").c_str(), 1);
    ::setenv("QTA_SCREEN", dir.file("screen.txt").c_str(), 1);
    ::unsetenv("QTA_GRAPH_DIR");
  }
  // Runner, console, environment and start mode belong to the process, not to the fixture, so they
  // are put back here even when a check has failed.
  void TearDown() override {
    set_graph_program_runner(nullptr);
    set_console(nullptr);
    ::unsetenv("QTA_KEYS");
    ::unsetenv("QTA_SCREEN");
    device_settings().start_mode = 0;
  }
  // Declared before cd, which is built from its path and must be gone before the directory is
  // removed.
  test::TempDir dir;
  test::ScopedDirectory cd{dir.path()};
};

TEST_F(HandOff, InMemoryRoadRunsTheStandInOnTheSharedRecord) {
  start("<Enter>");
  fill_fixed_graph();
  graph_records().state.state = 0xFF;  // the first program is the utility program
  // Start mode 2 passes the graph in shared memory and mode 1 through files. Both are set after
  // the graph is filled and read by hand_graph_to_programs.
  device_settings().start_mode = 2;
  EXPECT_EQ(hand_graph_to_programs(), 0);
  EXPECT_EQ(graph_records().state.state, 4);  // left by the child in our arena
  const std::string svg = dir.read("graph0001.svg");
  EXPECT_EQ(count(svg, "<title>1, 2</title>") + count(svg, "<title>3, 5</title>"), 2);
  // Neither the saved graph nor the profile may appear on this road: the child has read the record
  // from the arena.
  EXPECT_FALSE(dir.exists("LASTPLOT.QPL"));
  EXPECT_FALSE(dir.exists("config.gra"));
}

TEST_F(HandOff, FileRoadWritesProfileAndGraphAndRemovesTheGraph) {
  start("<Enter>");
  fill_fixed_graph();
  device_settings().start_mode = 1;
  EXPECT_EQ(hand_graph_to_programs(), 0);
  // The profile stays after the hand-off, while the saved graph is removed. The SVG checked below
  // shows that the viewer had read the graph before that.
  EXPECT_EQ(dir.read("config.gra").size(), kProfileBytes);
  EXPECT_FALSE(dir.exists("LASTPLOT.QPL"));
  EXPECT_NE(dir.read("graph0001.svg").find("<title>2, 4</title>"), std::string::npos);
}

TEST_F(HandOff, FileRoadDoesNotStartTheViewerOnAFileItCouldNotWrite) {
  start("<dump><Enter>");
  fill_fixed_graph();
  dir.write("precious.txt", "keep me");
  ASSERT_EQ(::symlink(dir.file("precious.txt").c_str(), dir.file("LASTPLOT.QPL").c_str()), 0);
  device_settings().start_mode = 1;
  // The result is 0 although the graph could not be written; the failure shows in the message on
  // row 25 and in the absence of an SVG.
  EXPECT_EQ(hand_graph_to_programs(), 0);
  EXPECT_EQ(dir.read("precious.txt"), "keep me");
  EXPECT_FALSE(dir.exists("graph0001.svg"));
  const auto dumps = test::read_screen_dumps(dir.file("screen.txt"));
  ASSERT_FALSE(dumps.empty());
  EXPECT_NE(dumps.front().row(25).find(" QTA:PLOTWEAVER ERROR: "), std::string::npos);
}

TEST_F(HandOff, StartFailuresKeepTheirRunTimeErrorNumber) {
  start("<dump><Enter>");
  // An executable file that is no program: the start fails as "not executable".
  dir.write("qpl_junk", "no program here\n\x01\x02");
  // The execute bits let the file be found as a program, so that the failure comes from its
  // contents and not from its permissions.
  ASSERT_EQ(::chmod(dir.file("qpl_junk").c_str(), 0755), 0);
  const char* old_path = std::getenv("PATH");
  // The value is copied because the pointer from getenv may no longer hold the old text once PATH
  // has been set anew.
  const std::string saved = old_path ? old_path : "";
  ::setenv("PATH", dir.path().c_str(), 1);
  // PATH now holds just the test directory, and the name in capitals with its extension has to
  // lead to the file qpl_junk there.
  const int rc = run_program("QPL_JUNK.EXE", "1:0");
  // The number is fetched right after the failed start, before anything else can run and replace
  // it.
  const int error = last_start_error();
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(error, 8);
  handle_graph_program_error(static_cast<std::int16_t>(error));
  const auto dumps = test::read_screen_dumps(dir.file("screen.txt"));
  ASSERT_FALSE(dumps.empty());
  EXPECT_NE(dumps.front().row(25).find(" QTA:PLOTWEAVER ERROR: Not executable file"), std::string::npos);
  // The handler also sets state 4, the state in which a graph is finished, so no further program
  // would be started for it.
  EXPECT_EQ(graph_records().state.state, 4);
}

TEST_F(HandOff, StartModeOutsideTheTableDoesNothing) {
  start("");
  fill_fixed_graph();
  // Mode 3 belongs to neither road: the call still returns 0, and no profile or picture is made.
  device_settings().start_mode = 3;
  EXPECT_EQ(hand_graph_to_programs(), 0);
  EXPECT_FALSE(dir.exists("config.gra"));
  EXPECT_FALSE(dir.exists("graph0001.svg"));
}

// A fake set of graph programs: each start is logged and leaves the next
// state (and error word) of a script in the record.
struct Step {
  const char* program;
  int rc;
  // Written into the state byte after the start, where the hand-off reads which program comes
  // next.
  std::uint8_t next_state;
  std::int16_t error_word;
};
// The runner gets no more than a program name and an address, so its script and its records are
// kept in globals. Entry i of g_log and entry i of g_seen belong to the same start.
std::vector<Step> g_script;
std::vector<std::string> g_log;
std::vector<GraphRecordSet> g_seen;

int fake_runner(std::string_view program, std::string_view argument) {
  LinearAddress record = 0;
  // A malformed address is reported as a failed start and not logged, so the logs hold nothing but
  // starts with a readable address.
  if (!parse_graph_address(argument, record)) return -1;
  GraphRecordSet seen;
  // The record is copied before the step below changes it, so g_seen shows what the program was
  // given, not what it left.
  read_graph_from_arena(own_arena_span, record, seen);
  g_seen.push_back(seen);
  g_log.emplace_back(program);
  // The start has just been logged, so the first one takes step 0 of the script.
  const std::size_t i = g_log.size() - 1;
  if (i >= g_script.size()) return 0;  // keeps the state: the loop bound ends it
  const Step& s = g_script[i];
  own_arena_span(record + kStateByteOffset, 1)[0] = std::byte{s.next_state};
  auto e = own_arena_span(record + kErrorWordOffset, 2);
  // Low byte first: 650 is 028A in hex and is stored as 8A, then 02.
  e[0] = std::byte(static_cast<std::uint8_t>(s.error_word & 0xFF));
  e[1] = std::byte(static_cast<std::uint8_t>((s.error_word >> 8) & 0xFF));
  return s.rc;
}

class StateLoop : public HandOff {
 protected:
  void run(std::vector<Step> script, std::uint8_t first_state, int expected_rc) {
    g_script = std::move(script);
    // A test may call run more than once, so the logs start empty each time and the indices count
    // from the current run.
    g_log.clear();
    g_seen.clear();
    set_graph_program_runner(fake_runner);
    fill_fixed_graph();
    // Has to follow fill_fixed_graph, which resets the records and the state byte with them.
    graph_records().state.state = first_state;
    EXPECT_EQ(hand_graph_in_memory(), expected_rc);
  }
};

TEST_F(StateLoop, ProgramsFollowTheStateByte) {
  start("");
  // Traced through the loop: FF starts the utility program, 22 the layout program, 1 the display
  // and 13 the last one, whose state 4 ends the loop with result 0.
  run({{"qpl_util.exe", 0, 22, 0}, {"qpl_lay.exe", 0, 1, 0}, {"qpl_see.exe", 0, 13, 0}, {"qpl_grhe.exe", 0, 4, 0}},
      0xFF, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"qpl_util.exe", "qpl_lay.exe", "qpl_see.exe", "qpl_grhe.exe"}));
  // The record as the layout program got it after state 22.
  const GraphRecordSet& lay = g_seen[1];
  // The utility program left 22, but the layout program finds 10: between the two starts the
  // hand-off has rebuilt the record, giving each series one chunk of 15 points and no second
  // count.
  EXPECT_EQ(lay.state.state, 10);
  for (int k = 0; k < 10; ++k) {
    ASSERT_EQ(lay.chains[static_cast<std::size_t>(k)].size(), 1u);
    EXPECT_EQ(lay.chains[static_cast<std::size_t>(k)][0].count, 15);
    EXPECT_TRUE(is_unset_point(lay.chains[static_cast<std::size_t>(k)][0].points[14]));
    EXPECT_EQ(lay.series[static_cast<std::size_t>(k)].second_count, 0);
  }
  // The hand-off's marks, as the first program saw them.
  const GraphRecordSet& util = g_seen[0];
  // The test set FF, so the 3 was put there by the hand-off before the first start.
  EXPECT_EQ(util.state.state, 3);
  EXPECT_EQ(util.state.version, 'G');
  EXPECT_EQ(util.state.byte_129, 4);
  EXPECT_EQ(util.state.byte_137, 82);
  EXPECT_EQ(util.state.work_block_size, 2048);
  EXPECT_EQ(util.page.orientation, 0xFF);
  // The blank at the end brings the word to nine characters, as many as "landscape" has.
  EXPECT_STREQ(std::getenv("ORIENTATION"), "portrait ");
  EXPECT_NE(std::string(std::getenv("METAOUTPUT")).find("meta0000.cgm"), std::string::npos);
}

TEST_F(StateLoop, ErrorWordsChooseTheErrorState) {
  start("");
  // Exit 1 with 650: state 23 before the error program runs.
  run({{"qpl_util.exe", 1, 3, 650}, {"qpl_err1.exe", 0, 4, 0}}, 30, 0);
  ASSERT_EQ(g_log.size(), 2u);
  // The script left state 3 in both runs, so the 23 and the 9 that the error program sees were
  // chosen by the hand-off from the exit code and the error word.
  EXPECT_EQ(g_log[1], "qpl_err1.exe");
  EXPECT_EQ(g_seen[1].state.state, 23);
  // Exit 1 with another word: state 9.
  run({{"qpl_util.exe", 1, 3, 77}, {"qpl_err1.exe", 0, 4, 0}}, 3, 0);
  EXPECT_EQ(g_seen[1].state.state, 9);
}

TEST_F(StateLoop, StartErrorWordFromAProgramShowsItsMessage) {
  start("<dump><Enter>");
  // Exit code 1 with word 12 is treated as a start error: its message is shown here, whereas the
  // words 650 and 77 lead to the error program.
  run({{"qpl_util.exe", 1, 3, 12}}, 3, 0);
  EXPECT_EQ(g_log.size(), 1u);  // no error program: the hand-off ends
  const auto dumps = test::read_screen_dumps(dir.file("screen.txt"));
  ASSERT_FALSE(dumps.empty());
  EXPECT_NE(dumps.front().row(25).find(" QTA:PLOTWEAVER ERROR: Not enough memory"), std::string::npos);
}

// The utility program turns the page to landscape and asks for the display;
// the display finishes the graph.
int landscape_runner(std::string_view program, std::string_view argument) {
  LinearAddress record = 0;
  // Like the other runner, this one knows the graph by its arena address alone, so the page must
  // be reached through the record's own pointers.
  if (!parse_graph_address(argument, record)) return -1;
  g_log.emplace_back(program);
  if (program == "qpl_util.exe") {
    // The four bytes at offset 84 of the record hold the far pointer to the page block, low byte
    // first.
    auto p = own_arena_span(record + 84, 4);
    const FarPointer page = std::to_integer<std::uint32_t>(p[0]) | (std::to_integer<std::uint32_t>(p[1]) << 8) |
                            (std::to_integer<std::uint32_t>(p[2]) << 16) | (std::to_integer<std::uint32_t>(p[3]) << 24);
    // The far pointer is turned into an arena address before use. The page block's first byte is
    // its orientation, and 1 stands for landscape.
    own_arena_span(linear_of(page), 1)[0] = std::byte{1};
    // State 28 makes the hand-off start the display, which takes the other branch and finishes the
    // graph with state 4.
    own_arena_span(record + kStateByteOffset, 1)[0] = std::byte{28};
  } else {
    own_arena_span(record + kStateByteOffset, 1)[0] = std::byte{4};
  }
  return 0;
}

TEST_F(StateLoop, DisplayGetsOrientationAndAFreeMetafileName) {
  start("");
  struct Case {
    // In the first case the entry's file meta0004.cgm exists and the counter is 5, so the name
    // becomes meta0005.cgm and the counter 6. A name that is still free is kept and the counter
    // left alone.
    const char* entry;
    std::int16_t counter;
    const char* existing;
    const char* name;
    std::int16_t counter_after;
  } cases[] = {
      {"METAOUTPUT=meta0004.cgm", 5, "meta0004.cgm", "meta0005.cgm", 6},
      {"METAOUTPUT=meta0001.cgm", 9999, "meta0001.cgm", "meta9999.cgm", 0},  // the counter wraps
      {"METAOUTPUT=meta0002.cgm", 7, "", "meta0002.cgm", 7},                 // free: kept
  };
  for (const Case& c : cases) {
    g_log.clear();
    set_graph_program_runner(landscape_runner);
    fill_fixed_graph();
    // The field is cleared first because the copy below brings no terminating zero; without this
    // the tail of a longer entry would stay behind the new one.
    std::fill(graph_records().environment.meta_output.begin(), graph_records().environment.meta_output.end(), '\0');
    std::copy_n(c.entry, std::strlen(c.entry), graph_records().environment.meta_output.begin());
    metafile_counter() = c.counter;
    // An empty file is enough, since what counts is whether the name is taken.
    if (*c.existing) dir.write(c.existing, "");
    graph_records().state.state = 3;
    EXPECT_EQ(hand_graph_in_memory(), 0) << c.entry;
    EXPECT_EQ(g_log, (std::vector<std::string>{"qpl_util.exe", "qpl_see.exe"}));
    // The hand-off has to read the orientation again after the utility program ran, since that
    // program turned the page.
    EXPECT_STREQ(std::getenv("ORIENTATION"), "landscape");
    // The entry in the record carries the variable's name and an equals sign, but the environment
    // gets just the part after it.
    EXPECT_EQ(std::string(std::getenv("METAOUTPUT")), c.name) << c.entry;
    EXPECT_EQ(metafile_counter(), c.counter_after) << c.entry;
    // Removed so that the next case finds no file except the one it creates itself.
    if (*c.existing) ::unlink(dir.file(c.existing).c_str());
  }
  metafile_counter() = 0;
}

TEST_F(StateLoop, LoopsAreBounded) {
  start("");
  // State 17 ends the loop with result 1 after the one start that left it there.
  run({{"qpl_util.exe", 0, 17, 0}}, 3, 1);  // a state no program belongs to
  EXPECT_EQ(g_log.size(), 1u);
  // With an empty script the runner changes nothing, so state 3 starts the utility program again
  // and again until the bound ends the loop with result 1.
  run({}, 3, 1);  // a program that never finishes the graph
  EXPECT_EQ(static_cast<int>(g_log.size()), kMaxGraphProgramRuns);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST_F(HandOff, BatchPrintingPutsTheGraphOnAPageOfItsOwn) {
  start("");
  ::setenv("QTA_PRINTER", dir.file("printer.txt").c_str(), 1);
  // Opened after QTA_PRINTER is set, so that the printer's output lands in the test's file.
  open_unit(7, UnitName("prn"));
  report_page_state().output_unit = 7;
  // Destination 3 together with a playing macro is the batch printing case; either setting alone
  // would not select it.
  shared_settings().word(kOutputDestination) = 3;
  keyboard_macro_state().playing = 1;
  // A line in the middle of a page, so there is a page to end before the picture; with an
  // untouched page this would not be tested.
  report_page_state().current_line = 8;
  fill_fixed_graph();
  device_settings().start_mode = 1;
  show_graph();
  // The unit is closed before its file is read, so that the text still held for it has been
  // written out.
  close_unit(7);
  keyboard_macro_state().playing = 0;
  shared_settings().word(kOutputDestination) = 1;
  ::unsetenv("QTA_PRINTER");
  const std::string printed = dir.read("printer.txt");
  // Page end, the viewer's picture, then a fresh page.
  ASSERT_GE(printed.size(), 2u);
  EXPECT_EQ(printed.substr(0, 2), "\r\f");
  const auto picture = printed.find("Fixed plot");
  ASSERT_NE(picture, std::string::npos);
  // The second form feed is searched for from the title onwards, so the one at the start of the
  // output cannot satisfy the check.
  EXPECT_NE(printed.find('\f', picture), std::string::npos);
  EXPECT_EQ(report_page_state().current_line, 4);
}

}  // namespace
}  // namespace qta
