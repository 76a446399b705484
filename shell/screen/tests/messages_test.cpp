// The message row: messages, questions, hints, the warning sound, the user
// break check and the progress bar.
#include <gtest/gtest.h>

#include "platform/dos_system.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/windows.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta::test {
namespace {

using MessagesTest = ScreenTest;

// Blanks at both ends belong to each stored text. Message 25 reads as just its own number, and
// module messages begin at 26: the first entry given to set_module_messages becomes message 26.
TEST_F(MessagesTest, ShellTablesStandAsWritten) {
  EXPECT_EQ(message_text(1), " Invalid file name ");
  EXPECT_EQ(message_text(7), " First select a data file  ");
  EXPECT_EQ(message_text(16), " You will see the end of current output, press <ESC> to cont. ");
  EXPECT_EQ(message_text(23), " Insufficient disk space for next file.  Save current file and try again ");
  EXPECT_EQ(message_text(25), " 25");
  EXPECT_EQ(question_text(4), " \"Rename\" not executed. Copy");
  EXPECT_EQ(question_text(11), " Will you save correlation matrix");
  constexpr std::string_view kModule[] = {" Model not defined "};
  set_module_messages(kModule);
  EXPECT_EQ(message_text(26), " Model not defined ");
  // SetUp does not reset the module messages, so the test takes its own out again; kModule is a
  // local array and ends with this test.
  set_module_messages({});
}

// A message of 61 characters still leaves room for the whole prompt, whose text starts at column
// 64. At 62 characters the prompt shrinks to three dots and a blank at columns 76 to 79.
TEST_F(MessagesTest, KeyPromptPlaceDependsOnTheMessageLength) {
  // Each message takes one dump while it is shown and one key to close it.
  keys("<dump>x<dump>x");
  fill_pattern();
  const auto before = snapshot();
  const std::string m61 = " " + std::string(59, 'a') + " ";  // 61 characters
  const std::string m62 = " " + std::string(60, 'b') + " ";
  show_message_text(61, m61);
  show_message_text(62, m62);
  // Both messages must have put the bottom row back, characters and attributes alike.
  EXPECT_EQ(snapshot(), before);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].text(25, 1, 60), m61.substr(0, 60));
  EXPECT_EQ(d[0].text(25, 61, 63), "   ");
  EXPECT_EQ(d[0].text(25, 64, 80), " Press any key...");
  EXPECT_EQ(d[0].attribute(25, 1), reverse_attribute(colour_attribute(3)));
  // Column 62 is the message's own closing blank; the rest up to column 75 is filler.
  EXPECT_EQ(d[1].text(25, 62, 75), std::string(14, ' '));
  EXPECT_EQ(d[1].text(25, 76, 79), "... ");
}

// Yes, Enter and y in either case give 1; n in either case and Esc give 0. In the last case F3 and
// q come before Enter and must not turn the answer into a no.
TEST_F(MessagesTest, QuestionAnswers) {
  struct Case {
    const char* keys;
    int answer;
  } cases[] = {{"y", 1}, {"Y", 1}, {"<Enter>", 1}, {"n", 0}, {"N", 0}, {"<Esc>", 0}, {"<F3>q<Enter>", 1}};
  for (const Case& c : cases) {
    keys(std::string("<dump>") + c.keys);
    EXPECT_EQ(ask_question(5), c.answer) << c.keys;
  }
  // Each case asks the same question, so the first dump can stand for them all.
  EXPECT_EQ(dumps()[0].text(25, 1, 29), " Break current action? (Y/N) ");
}

// The two readers number their answers differently from ask_question. confirm_ok returns 0 for y
// and 1 for Esc, so its zero means consent; read_yes_no_escape keeps n (1) apart from Esc (2).
TEST_F(MessagesTest, ConfirmOkAndYesNoEscape) {
  keys("<dump>y");
  EXPECT_EQ(confirm_ok(20), 0);
  EXPECT_EQ(dumps()[0].text(20, 1, 12), " OK?  (y/n) ");
  keys("q<Esc>");
  EXPECT_EQ(confirm_ok(20), 1);
  keys("n");
  EXPECT_EQ(read_yes_no_escape(), 1);
  keys("<Esc>");
  EXPECT_EQ(read_yes_no_escape(), 2);
}

// The text is 44 characters long, but the reversed colour runs on to column 80, so the hint owns
// the whole row.
TEST_F(MessagesTest, HintShowsFiftyNineCharacters) {
  show_hint_line(2);
  EXPECT_EQ(cells(25, 1, 44), " Use F10 key to select variable by its name ");
  EXPECT_EQ(cell_attribute(25, 80), reverse_attribute(colour_attribute(3)));
}

// Bit k of the mask switches on key k, and bit 0 goes with the help topic. 0x37F has bits 0 to 6,
// 8 and 9 set, so keys 7 and 10 stay at 0 while the others get 129. 0x0200 has bit 9 alone: key 9
// is on and the help topic turns negative.
TEST_F(MessagesTest, OptionKeysMask) {
  set_option_keys(0x37F);
  EXPECT_GT(option_key_flags().help_topic, 0);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(input_context().entry_flag(k), k == 7 || k == 10 ? 0 : 129) << k;
  set_option_keys(0x0200);
  EXPECT_LT(option_key_flags().help_topic, 0);
  EXPECT_EQ(input_context().entry_flag(9), 129);
  EXPECT_EQ(input_context().entry_flag(1), 0);
}

// Columns 70 to 80 hold 11 characters, so the prompt stops after "press any k" instead of running
// on into row 6. The second x answers wait_for_key_at, which leaves its row blank.
TEST_F(MessagesTest, KeyWaitPromptIsCutAtTheRightEdge) {
  keys("xx");
  wait_key_with_prompt(5, 70, true);
  EXPECT_EQ(cells(5, 70, 80), "press any k");
  wait_for_key_at(6, 1);
  EXPECT_EQ(cells(6, 1, 25), std::string(25, ' '));
}

// A factor of 0 rings no bell, yet alert_flag must still be raised.
TEST_F(MessagesTest, SilentSoundStillMarksTheAlert) {
  const int bells = speaker_bell_count();
  sound_factor() = 0.0f;
  sound_beeps(2);
  EXPECT_EQ(speaker_bell_count(), bells);
  EXPECT_EQ(alert_flag(), 1);
}

// A poll that finds an ordinary key leaves it for the next read_key. Only a confirmed break
// returns 1; one answered with n returns 0 and the work can go on.
TEST_F(MessagesTest, UserBreakAsksQuestion5AndOrdinaryKeysStay) {
  keys("a");
  EXPECT_EQ(poll_user_break(), 0);
  std::uint8_t k = 0;
  read_key(k);
  EXPECT_EQ(k, 'a');
  keys("<Ctrl-C>y");
  // SetUp leaves this flag at 1, so it is cleared here to prove that the confirmed break sets it.
  processing_idle_flag() = 0;
  EXPECT_EQ(poll_user_break(), 1);
  EXPECT_EQ(processing_idle_flag(), 1);
  keys("<Ctrl-Break>n");
  EXPECT_EQ(poll_user_break(), 0);
}

// The bar is 50 cells wide, two percent to a cell, and an odd percent ends in a half block. Case
// 51 of 99 is 51 percent: 25 full cells in columns 15 to 39 and a half block in column 40. The
// last case closes the window by itself.
TEST_F(MessagesTest, ProgressBarAdvancesOnePercentPerCaseOf99) {
  shared_settings().progress_row = 10;
  open_progress_bar(99);
  // Depth is 1 when nothing is saved, so 2 means that the bar has pushed one window.
  EXPECT_EQ(screen_save_stack().depth, 2);
  EXPECT_EQ(cells(9, 15, 37), "Processing the data ...");
  EXPECT_EQ(cells(10, 15, 64), std::string(50, '\xB0'));
  EXPECT_EQ(cell_char(8, 13), 0xDA);
  EXPECT_EQ(cell_char(11, 66), 0xD9);
  EXPECT_EQ(processing_idle_flag(), 0);
  update_progress_bar(1);
  EXPECT_EQ(cell_char(10, 15), 0xDD);  // 1 percent: a half block
  update_progress_bar(2);
  EXPECT_EQ(cell_char(10, 15), 0xDB);
  EXPECT_EQ(cell_char(10, 16), 0xB0);
  update_progress_bar(51);
  EXPECT_EQ(cells(10, 15, 39), std::string(25, '\xDB'));
  EXPECT_EQ(cell_char(10, 40), 0xDD);
  update_progress_bar(99);
  EXPECT_EQ(screen_save_stack().depth, 1);
  EXPECT_EQ(processing_idle_flag(), 1);
  // A closed bar ignores further updates and pops nothing.
  open_window(2, 2, 10, 3, 1);
  // The bar is already closed, so the top of the stack is now the unrelated window; a second pop
  // here would take that one away.
  update_progress_bar(99);
  finish_progress_bar();
  EXPECT_EQ(screen_save_stack().depth, 2);
}

// The closing test must also hold for the smallest totals, where the first update is already the
// last. A total of 0 must neither fail nor leave the window open.
TEST_F(MessagesTest, ProgressBarClosesAtOnceForTotalsOf1And0) {
  for (int total : {1, 0}) {
    open_progress_bar(total);
    update_progress_bar(total);
    EXPECT_EQ(screen_save_stack().depth, 1) << total;
    EXPECT_FALSE(progress_bar_state().active);
  }
}

// The caption stands one row above the bar, so a caption on row 14 means the bar is on row 15.
// Rows 2 and 21 both fall back to it.
TEST_F(MessagesTest, ProgressRowOutsideItsRangeGivesRow15) {
  for (int row : {2, 21}) {
    shared_settings().progress_row = static_cast<std::int16_t>(row);
    open_progress_bar(10);
    EXPECT_EQ(cells(14, 15, 37), "Processing the data ...") << row;
    finish_progress_bar();
  }
}

}  // namespace
}  // namespace qta::test

namespace qta::test {
namespace {

// The z closes the inner message and the x the outer one. Each must restore what it covered in the
// reverse order, or the screen would keep a piece of the outer message.
TEST_F(MessagesTest, MessageInsideAnotherMessagesKeyWaitPutsBothRowsBack) {
  // The outer message's key wait meets Alt+F6, whose macro is missing.
  keys("<Alt-F6><dump>zx");
  fill_pattern();
  const auto before = snapshot();
  show_message(9);
  EXPECT_EQ(dumps()[0].text(25, 1, 30), " Macro qtaAlt06.mac not found ");
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace qta::test
