// qta_anl in a real terminal (a tmux pane of 80 x 25): the histogram screen
// it shows is the screen the headless run dumps for the same keys. Skipped
// where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/tmux_pane.h"

namespace qta {
namespace {

namespace fs = std::filesystem;
using test::eventually;
using test::shell_quoted;

test::RawFixture fixture() {
  test::RawFixture f;
  f.names = {"X"};
  // Values 1 to 4 occur one to four times, so the bars differ in height. The 1+2+3+4 = 10 cases
  // are what the terminal run later waits for as "10c".
  for (double x : {1, 2, 2, 3, 3, 3, 4, 4, 4, 4}) f.rows.push_back({x});
  return f;
}

TEST(QtaAnlTerminal, HistogramScreenEqualsTheHeadlessDump) {
  if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir headless;
  headless.write("d.qta", test::raw_file_bytes(fixture()));
  const test::RunResult r = test::run_headless(test::built_program("qta_anl"), {}, headless,
                                               "<F1>d.qta<Enter>h1<Enter><Enter><Enter> <dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);

  // A writable array, because mkdtemp replaces the six X's in place.
  char tmpl[] = "/tmp/qta-anl-tmux-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  {
    // The inner block closes the stream, so the bytes are flushed before the program opens the
    // file.
    std::ofstream out(dir / "d.qta", std::ios::binary);
    const std::string bytes = test::raw_file_bytes(fixture());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string program = test::built_program("qta_anl");
  // QTA_KEYS and QTA_DISPLAY are unset so that values inherited from the test's environment don't
  // reach this run. Leak detection is off because a leak report would change the exit status. The
  // status is written under a temporary name and then renamed, so once "status" exists it is
  // complete.
  const std::string command = "cd " + shell_quoted(dir.string()) +
                              " && env -u QTA_KEYS -u QTA_DISPLAY TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "
                              "ASAN_OPTIONS=detect_leaks=0 " +
                              shell_quoted(program) + "; echo $? > status.tmp; mv status.tmp status";
  {
    test::TmuxPane pane(dir);
    ASSERT_TRUE(pane.start(80, 25, command));
    // The keys are those of the headless run, with waits so that a key isn't sent before the
    // screen that takes it has appeared.
    ASSERT_TRUE(eventually([&] { return pane.shows("SELECT JOB"); }));
    pane.send("F1");
    ASSERT_TRUE(eventually([&] { return pane.shows("Enter DATA file name"); }));
    pane.type("d.qta");
    pane.send("Enter");
    ASSERT_TRUE(eventually([&] { return pane.shows("10c"); }));
    pane.type("h1");
    pane.send("Enter");
    pane.send("Enter");
    ASSERT_TRUE(eventually([&] { return pane.shows("m - Mode:"); }));
    pane.send("Enter");
    ASSERT_TRUE(eventually([&] { return pane.shows("d - Display all statistics"); }));
    pane.type(" ");
    // The space dismisses this menu; the headless dump was taken after the same key.
    ASSERT_TRUE(eventually([&] { return !pane.shows("d - Display all statistics"); }));
    const auto expected = r.dumps[0];
    // Polls all 25 rows together, since a capture may catch the screen half drawn.
    bool same = eventually([&] {
      for (int row = 1; row <= 25; ++row)
        if (test::without_trailing_blanks(pane.row(row)) != test::without_trailing_blanks(expected.row(row))) return false;
      return true;
    }, std::chrono::seconds(5));
    // Entered only after a mismatch, to name the rows that differ.
    for (int row = 1; row <= 25 && !same; ++row)
      EXPECT_EQ(test::without_trailing_blanks(pane.row(row)), test::without_trailing_blanks(expected.row(row))) << "row " << row;
    pane.send("Escape");
    pane.send("Escape");
    ASSERT_TRUE(eventually([&] { return fs::exists(dir / "status"); }));
  }
  std::ifstream in(dir / "status");
  std::string status;
  in >> status;
  EXPECT_EQ(status, "211");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qta
