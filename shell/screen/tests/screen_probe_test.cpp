// Whole screens of the screen probe program, run headless.
#include <gtest/gtest.h>

#include "tests/headless.h"

namespace qta::test {
namespace {

// The program runs in the given directory, so two calls with the same dir share the files that the
// first one leaves, as the macro tests need.
RunResult run_probe(const TempDir& dir, const std::string& keys) {
  return run_headless(built_program("qta_screen_probe"), {}, dir, keys);
}

// Text and attributes of every row.
void expect_same_screen(const ScreenDump& a, const ScreenDump& b) {
  // On a mismatch this leaves the helper before the loop can index past the shorter dump; the
  // calling test itself goes on.
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (std::size_t r = 0; r < a.rows.size(); ++r) {
    EXPECT_EQ(a.rows[r], b.rows[r]) << "row " << r + 1;
    EXPECT_EQ(a.attributes[r], b.attributes[r]) << "row " << r + 1;
  }
}

// The dumps follow the probe's waits: 0 the menu, 1 window A, 2 B over A, 3 C over A, 4 the menu
// again. Each x lets the probe go on to the next step.
TEST(ScreenProbeTest, NestedWindowsClosedInAndOutOfOrder) {
  TempDir dir;
  const RunResult r = run_probe(dir, "<dump>W<dump>x<dump>x<dump>x<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 5u);
  const auto& d = r.dumps;
  EXPECT_EQ(d[0].text(5, 5, 14), " Windows  ");
  EXPECT_EQ(d[0].text(2, 3, 22), "QTA/3:  SCREEN PROBE");  // the module screen
  // A headless run shows a fixed date and time, so the clock can be compared as plain text.
  EXPECT_EQ(d[0].text(2, 58, 75), "03-14-26  15:09:26");
  EXPECT_EQ(d[0].text(1, 1, 1), "╔");
  EXPECT_EQ(d[0].text(3, 1, 1), "╠");
  EXPECT_EQ(d[1].text(4, 5, 12), "window A");
  EXPECT_EQ(d[1].text(3, 3, 3), "┌");
  EXPECT_EQ(d[2].text(7, 22, 29), "window B");
  EXPECT_EQ(d[2].text(6, 20, 20), "╔");
  // B closed before C opened: A is whole again under C.
  EXPECT_EQ(d[3].text(7, 20, 29), std::string(10, ' '));
  EXPECT_EQ(d[3].text(11, 32, 39), "window C");
  EXPECT_EQ(d[3].text(4, 5, 12), "window A");
  // Once all windows are closed the menu screen must match in text and attributes.
  expect_same_screen(d[4], d[0]);
}

// Down comes before the first dump so that the menu bar stands on the second item in both screens
// compared. Enter starts the fill, and x answers the message of the refused fifth save.
TEST(ScreenProbeTest, FullStackShowsMessage19AndLeavesTheScreenAsBefore) {
  TempDir dir;
  const RunResult r = run_probe(dir, "<Down><dump><Enter><dump>x<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[1].text(25, 1, 36), " Insufficient space for next window ");
  EXPECT_EQ(r.dumps[1].text(25, 64, 80), " Press any key...");
  expect_same_screen(r.dumps[2], r.dumps[0]);
}

// Q picks the item without Enter. Dump 0 shows the question itself, and dumps 1 to 4 the results
// after y, n, Enter and Esc, so the expected answers are 1, 0, 1, 0.
TEST(ScreenProbeTest, QuestionAnsweredYesNoEnterEsc) {
  TempDir dir;
  const RunResult r =
      run_probe(dir, "Q<dump>y<dump>Qn<dump>Q<Enter><dump>Q<Esc><dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 5u);
  EXPECT_EQ(r.dumps[0].text(25, 1, 28), " Break current action? (Y/N)");
  EXPECT_EQ(r.dumps[1].text(20, 5, 12), "answer 1");
  // The answered question leaves the bottom row blank again.
  EXPECT_EQ(r.dumps[1].text(25, 1, 28), std::string(28, ' '));
  EXPECT_EQ(r.dumps[2].text(20, 5, 12), "answer 0");
  EXPECT_EQ(r.dumps[3].text(20, 5, 12), "answer 1");
  EXPECT_EQ(r.dumps[4].text(20, 5, 12), "answer 0");
}

// Ctrl-Home starts and stops the recording and Alt-F2 names the macro it is saved under. The
// braces text is kept in the file with the keys; z closes the message about the save.
TEST(ScreenProbeTest, MacroRecordedInOneRunPlaysInTheNext) {
  TempDir dir;
  // These 20 characters are longer than the 17 recorded below, so a file that was overwritten but
  // not cut would show leftovers at its end.
  dir.write("qtaterm.mac", "QnQnQnQnQnQnQnQnQnQn");  // a stale longer recording
  RunResult r = run_probe(dir, "<Ctrl-Home>{ask and agree}Qy<Ctrl-Home><Alt-F2><dump>z<Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0].text(25, 1, 20), " Macro AltF02 saved ");
  EXPECT_EQ(dir.read("qtaAlt02.mac"), "{ask and agree}Qy");
  EXPECT_FALSE(dir.exists("qtaterm.mac"));

  // A second run in the same directory finds the saved macro. The script holds no Q, so the answer
  // on row 20 comes from playback, and the text in braces does not disturb it.
  r = run_probe(dir, "<Alt-F2><dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0].text(20, 5, 12), "answer 1");
}

// The bar starts on the first item. The mouse goes from row 1 to row 5 and on to row 9, which
// makes two Down keys and reaches the third item.
TEST(ScreenProbeTest, MenuPickedByAMouseClick) {
  TempDir dir;
  // Two steps down (32 units each), then a right click (Enter) on "Question".
  const RunResult r = run_probe(dir, "<Mouse-5-1-0><Mouse-9-1-0><Mouse-9-1-2><Mouse-9-1-0><dump>y<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(25, 1, 28), " Break current action? (Y/N)");
  EXPECT_EQ(r.dumps[1].text(20, 5, 12), "answer 1");
}

// The label is given as "Name" and the field adds the colon and the blank. The typed word shows up
// on row 21 only after Enter has ended the edit.
TEST(ScreenProbeTest, LabelledFieldTakesTypedText) {
  TempDir dir;
  const RunResult r = run_probe(dir, "E<dump>hello<Enter><dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(18, 5, 10), "Name: ");
  EXPECT_EQ(r.dumps[1].text(21, 5, 9), "hello");
}

}  // namespace
}  // namespace qta::test

namespace qta::test {
namespace {

// The saved macro joins both programs: Qy and Esc from the first, Qn from the second. The keys
// that start, stop and name the recording are not part of it.
TEST(ScreenProbeTest, MacrosGoOnAcrossProgramsThroughTheExchangeFile) {
  TempDir dir;
  // Recording goes on in the next program; the Esc that left the first is recorded too.
  RunResult r = run_probe(dir, "<Ctrl-Home>Qy<Esc>");
  EXPECT_EQ(r.exit_code, 211);
  r = run_probe(dir, "Qn<Ctrl-Home><Alt-F3>z<Esc>");
  EXPECT_EQ(r.exit_code, 211);
  EXPECT_EQ(dir.read("qtaAlt03.mac"), "Qy\x1BQn");

  // Playback: the first program plays up to the Esc, the next one plays the rest.
  r = run_probe(dir, "<Alt-F3><dump>");
  EXPECT_EQ(r.exit_code, 211);
  // This script has no Q either, so "answer 0" can only come from the Qn left over from the first
  // program's playback.
  r = run_probe(dir, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0].text(20, 5, 12), "answer 0");
}

}  // namespace
}  // namespace qta::test
