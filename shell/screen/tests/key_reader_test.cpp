// The key reader: the byte protocol, macro recording, saving and playback.
#include <gtest/gtest.h>

#include "shell/core/units.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta::test {
namespace {

// Each test types a script with keys(), pulls bytes through read_key and checks them, the macro
// files in dir_ and the screens captured at <dump>. Keys that steer the recorder or answer its
// questions are swallowed, so many scripts end in a plain q: its place in the result shows that
// nothing else slipped through.
class KeyReaderTest : public ScreenTest {
 protected:
  // The next n bytes handed out by read_key.
  static std::string read_bytes(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      std::uint8_t k = 0;
      read_key(k);
      out += static_cast<char>(k);
    }
    return out;
  }
  // A new program run: nothing of the macro state survives but the files.
  static void next_run() { reset_key_reader(); }
};

TEST_F(KeyReaderTest, ExtendedKeysComeAsZeroAndScanCode) {
  keys("a<F2><Enter><Esc><BS>");
  // The length 6 is given because the zero byte of F2 would otherwise end the literal: a, 0 and
  // 3C, Enter, Esc, Backspace.
  EXPECT_EQ(read_bytes(6), std::string("a\0\x3C\r\x1B\x08", 6));
  keys("<Up>x<F10>");
  std::uint8_t k = 0;
  // read_key_code takes a whole key at once: 1 means extended, with the scan code in k, 0 an
  // ordinary character, 2 Esc.
  EXPECT_EQ(read_key_code(k), 1);
  EXPECT_EQ(k, 0x48);
  EXPECT_EQ(read_key_code(k), 0);
  EXPECT_EQ(k, 'x');
  wait_key();
  EXPECT_EQ(last_key(), 0);
  keys("<Esc>");
  EXPECT_EQ(read_key_code(k), 2);
}

TEST_F(KeyReaderTest, MacroRecordedInOneRunPlaysInTheNext) {
  // Record F2, "a", a comment and "b"; save under Alt+F3 (its message waits for "z").
  keys("<Ctrl-Home><dump><F2>a{two words}b<Ctrl-Home><dump><Alt-F3><dump>zq");
  // The literal is split after \x3C, since a and b are hex digits and would be read into the
  // escape. The comment is recorded but not handed out.
  EXPECT_EQ(read_bytes(5), std::string("\0\x3C" "abq", 5));
  EXPECT_EQ(dir_.read("qtaAlt03.mac"), std::string("\0\x3C" "a{two words}b", 15));
  EXPECT_FALSE(dir_.exists("qtaterm.mac"));
  const auto d = dumps();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].text(1, 2, 51), " RECORDING MACRO; {}-comments; <Ctrl+Home>-finish ");
  EXPECT_EQ(d[1].text(2, 2, 41), " Press <Alt> and F1..F10 to save macro  ");
  EXPECT_EQ(d[1].text(3, 2, 41), " <Ctrl+End> to review macros or <esc>   ");
  EXPECT_EQ(d[2].text(25, 1, 20), " Macro AltF03 saved ");

  // After the reset the recorder remembers nothing, so the macro bytes below must come from the
  // saved file.
  next_run();
  keys("<Alt-F3><dump>w");
  EXPECT_EQ(read_bytes(5), std::string("\0\x3C" "abw", 5));
  EXPECT_EQ(keyboard_macro_state().playing, 0);
  EXPECT_EQ(unit_table().handle_of(kMacroUnit), kClosedHandle);
}

TEST_F(KeyReaderTest, PlayingWindowShowsTheMacroNumberAndABreakAsksToInterrupt) {
  dir_.write("qtaAlt07.mac", "abc");
  keys("<Alt-F7><Ctrl-C><dump>nq");
  EXPECT_EQ(read_bytes(4), "abcq");
  const auto d = dumps();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text(2, 2, 25), " Executing macro AltF07 ");
  EXPECT_EQ(d[0].text(25, 1, 23), " INTERRUPT macro? (Y/N)");
  EXPECT_EQ(cells(2, 2, 25), std::string(24, ' '));  // removed after the call
}

// The working file may be longer than the new recording. Two bytes are recorded over forty, and
// the saved macro must hold just those two.
TEST_F(KeyReaderTest, StaleLongerRecordingIsNotReplayed) {
  dir_.write("qtaterm.mac", std::string(40, 'X'));
  keys("<Ctrl-Home>ab<Ctrl-Home><Alt-F1>zq");
  EXPECT_EQ(read_bytes(3), "abq");
  EXPECT_EQ(dir_.read("qtaAlt01.mac"), "ab");
}

TEST_F(KeyReaderTest, CommentKeys) {
  struct Case {
    std::string typed;
    std::string file;
  } cases[] = {
      // Backspace in an empty comment leaves the brace alone.
      {"{<BS><BS>x}", "{x}"},
      {"{xy<BS>z}", "{xz}"},
      {"{ab<Left><Enter>", "{a}"},
      {"{a<F3>~b}", "{ab}"},
      // The 80th character closes the comment.
      {"{" + std::string(80, 'c'), "{" + std::string(80, 'c') + "}"},
  };
  for (const Case& c : cases) {
    next_run();
    // With the file of the case before still there, the save would ask about overwriting, and the
    // z meant for the saved message would go to that question.
    std::remove("qtaAlt01.mac");
    keys("<Ctrl-Home>" + c.typed + "d<Ctrl-Home><Alt-F1>zq");
    // Getting d back shows that the comment was closed: inside one it would be recorded but not
    // handed out.
    EXPECT_EQ(read_bytes(2), "dq") << c.typed;
    EXPECT_EQ(dir_.read("qtaAlt01.mac"), c.file + "d") << c.typed;
  }
}

TEST_F(KeyReaderTest, EscAndYesAbandonTheRecording) {
  // Esc asks, n returns to waiting for a save key, x is ignored there, and the second Esc with y
  // drops the recording.
  keys("<Ctrl-Home>ab<Ctrl-Home><Esc><dump>nx<Esc>yq");
  EXPECT_EQ(read_bytes(3), "abq");
  EXPECT_EQ(dumps()[0].text(25, 1, 21), " Abandon macro? (Y/N)");
  EXPECT_FALSE(dir_.exists("qtaterm.mac"));
  EXPECT_EQ(keyboard_macro_state().waiting_for_save_key, 0);
}

TEST_F(KeyReaderTest, CommentWindowShowsTheTypedText) {
  keys("<Ctrl-Home>{ab<dump>}<Ctrl-Home><Esc>yq");
  EXPECT_EQ(read_bytes(1), "q");
  const auto d = dumps();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text(2, 2, 22), " Comments reading: ab");
  EXPECT_EQ(d[0].text(1, 1, 1), "┌");
  EXPECT_EQ(d[0].cursor_row, 2);
  EXPECT_EQ(d[0].cursor_column, 21);
}

TEST_F(KeyReaderTest, PlaybackSkipsCommentsButNotAScanCodeThatLooksLikeABrace) {
  // 7B is the code of {, but after a zero byte it is a scan code. A player that looked at single
  // bytes would take what follows as a comment.
  dir_.write("qtaAlt05.mac", std::string("{note}\0\x7B" "a{x}{y}b", 16));
  keys("<Alt-F5>q");
  EXPECT_EQ(read_bytes(5), std::string("\0\x7B" "abq", 5));
}

TEST_F(KeyReaderTest, MacroEndingInsideAnExtendedKeyTakesTheScanCodeFromTheKeyboard) {
  dir_.write("qtaAlt02.mac", std::string("\0", 1));
  // The macro supplies the zero byte and then ends. F4 adds only 3E; handing out its own zero as
  // well would give 0, 0, 3E.
  keys("<Alt-F2><F4>");
  EXPECT_EQ(read_bytes(2), std::string("\0\x3E", 2));
}

TEST_F(KeyReaderTest, AltFDuringRecordingIsRecordedAndSavesAfterwards) {
  // The first Alt+F3 arrives while recording, so it is stored and handed out as 0 and 6A. The
  // second comes after the recording is finished and names the file.
  keys("<Ctrl-Home><Alt-F3><Ctrl-Home><Alt-F3>zq");
  EXPECT_EQ(read_bytes(3), std::string("\0\x6A" "q", 3));
  EXPECT_EQ(dir_.read("qtaAlt03.mac"), std::string("\0\x6A", 2));
}

TEST_F(KeyReaderTest, OverwriteKeepsThePreviousVersion) {
  dir_.write("qtaAlt04.mac", "old");
  keys("<Ctrl-Home>new<Ctrl-Home><Alt-F4><dump>nx<Alt-F4>yzq");
  EXPECT_EQ(read_bytes(4), "newq");
  EXPECT_EQ(dumps()[0].text(25, 1, 18), " OVERWRITE? (y/n) ");
  EXPECT_EQ(dir_.read("qtaAlt04.mac"), "new");
  // The old macro survives under the same name, with the first letter of the extension replaced by
  // ~.
  EXPECT_EQ(dir_.read("qtaAlt04.~ac"), "old");
}

TEST_F(KeyReaderTest, MissingMacroIsReported) {
  keys("<Alt-F6><dump>zq");
  EXPECT_EQ(read_bytes(1), "q");
  EXPECT_EQ(dumps()[0].text(25, 1, 30), " Macro qtaAlt06.mac not found ");
}

TEST_F(KeyReaderTest, RecordingResumedAtAPositionGoesOnThere) {
  // As the exchange file leaves it for the next program: open at position 2.
  dir_.write("qtaterm.mac", "abXXXX");
  open_unit(kMacroUnit, UnitName("qtaterm.mac"));
  // Two bytes, a and b, count as recorded already. The next key goes in at offset 2, and the XXXX
  // must not reach the saved file.
  unit_table().position_of(kMacroUnit) = 2;
  keyboard_macro_state().recording = 1;
  keyboard_macro_state().macro_file_name.assign("qtaterm.mac");
  keys("c<Ctrl-Home><Alt-F8>zq");
  EXPECT_EQ(read_bytes(2), "cq");
  EXPECT_EQ(dir_.read("qtaAlt08.mac"), "abc");
}

TEST_F(KeyReaderTest, MacroInterruptedByABreakKey) {
  dir_.write("qtaAlt09.mac", "abcdef");
  keys("<Alt-F9><Ctrl-C>yq");
  EXPECT_EQ(read_bytes(1), "q");
  EXPECT_EQ(keyboard_macro_state().playing, 0);
}

TEST_F(KeyReaderTest, BreakKeyDuringAComputationIsHandedOut) {
  processing_idle_flag() = 0;
  keys("<Ctrl-C>");
  EXPECT_EQ(read_bytes(1), "\x03");
}

TEST_F(KeyReaderTest, CtrlEndWithoutTheMacroListEntryShowsMessage9) {
  keys("<Ctrl-End><dump>zq");
  EXPECT_EQ(read_bytes(1), "q");
  EXPECT_EQ(dumps()[0].text(25, 1, 31), " This option not available now ");
}

}  // namespace
}  // namespace qta::test

namespace qta::test {
namespace {

TEST_F(KeyReaderTest, F10InAVariableFieldWritesTheChosenNumber) {
  std::string names;
  // Each name is padded to 8 characters, the width of an entry: four blanks after VAR1, three
  // after VAR10.
  for (int k = 1; k <= 10; ++k) names += "VAR" + std::to_string(k) + std::string(k < 10 ? 4 : 3, ' ');
  shared_settings().variable_count = 10;
  std::int16_t control = 1;
  InputContext& ic = input_context();
  ic.variable_names = names;
  ic.variable_control_word = &control;
  std::vector<char> field(12, ' ');
  // Two list rows: entry 5 is two columns to the right of entry 1.
  keys("<F10><dump><Right><Right><Enter>");
  int ending = 0, cursor = 1, used = 0;
  edit_line(0, ending, 5, 10, field, 12, 12, cursor, used);
  // One Enter both picks from the list and ends the edit, which reports 13 as for a typed Enter.
  EXPECT_EQ(ending, 13);
  EXPECT_EQ(std::string(field.begin(), field.begin() + 3), "  5");
  // The control word holds the chosen number less one, here 5 - 1.
  EXPECT_EQ(control, 4);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text(22, 1, 1), "╔");
  EXPECT_EQ(d[0].text(22, 30, 50), "  V A R I A B L E S  ");
  EXPECT_EQ(d[0].text(23, 2, 5), "VAR1");
  EXPECT_EQ(d[0].text(24, 2, 5), "VAR2");
  EXPECT_EQ(d[0].text(23, 11, 14), "VAR3");
  EXPECT_EQ(screen_save_stack().depth, 1);
}

TEST_F(KeyReaderTest, F9OpensTheUtilityPanelOnlyWhenItsEntryIsOn) {
  keys("<F9>q");
  EXPECT_EQ(read_bytes(2), std::string("\0\x43", 2));  // entry 9 off: an ordinary key
  input_context().entry_flag(9) = 129;
  // Esc closes the panel and is used up by it, so the next byte is q.
  keys("<F9><Esc>q");
  EXPECT_EQ(read_bytes(1), "q");
  EXPECT_EQ(screen_save_stack().depth, 1);
}

}  // namespace
}  // namespace qta::test

namespace qta::test {
namespace {

TEST_F(KeyReaderTest, DuringAComputationOnlyTheMacroInterruptSwitchLetsABreakStopAMacro) {
  processing_idle_flag() = 0;
  dir_.write("qtaAlt01.mac", "abc");
  // Switch off: the macro plays to its end, which discards the waiting break key.
  keys("<Alt-F1><Ctrl-C>q");
  EXPECT_EQ(read_bytes(4), "abcq");
  // Switch on: the break asks, and yes ends the macro.
  reset_key_reader();
  shared_settings().word(kMacroInterruptSwitch) = 1;
  keys("<Alt-F1><Ctrl-C>yq");
  EXPECT_EQ(read_bytes(1), "q");
  EXPECT_EQ(keyboard_macro_state().playing, 0);
}

}  // namespace
}  // namespace qta::test
