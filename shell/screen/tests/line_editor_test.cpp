// The line editor: keys in, field text, cursor and ending key out.
#include <gtest/gtest.h>

#include "shell/screen/line_editor.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta::test {
namespace {

using LineEditorTest = ScreenTest;

// One row of KeysTable: a field to start with, the keys typed into it, and what edit_line must
// leave behind. Positions are 1-based. The used length is one past the last used character, so abc
// gives 4, an empty field 1 and a full field of four 5.
struct EditCase {
  const char* start;  // blank-padded to the field length
  int length;
  // 0 edits the text in place; -1 lets the first character typed at position 1 replace it.
  int mode;
  int cursor;
  const char* keys;
  const char* text;  // the field afterwards, trailing blanks dropped
  int cursor_out;
  int used_out;
  // 13 for Enter and also for Up and Down, 27 for Esc, the plain code for Tab; a function key has
  // its scan code in the high byte, so F3 (3D) gives 3D00.
  int ending;
};

std::string trimmed(const std::vector<char>& f) {
  std::string s(f.begin(), f.end());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(LineEditorTest, KeysTable) {
  const EditCase cases[] = {
      {"", 8, 0, 1, "abc<Enter>", "abc", 4, 4, 13},
      {"abcd", 8, 0, 1, "<Right><Right>X<Enter>", "abXcd", 4, 6, 13},
      {"abcd", 8, 0, 1, "<Ins>XY<Ins><Enter>", "XYcd", 3, 5, 13},
      {"abcd", 4, 0, 1, "X<Enter>", "Xabc", 2, 5, 13},        // a full field drops its last character
      {"abc", 4, 0, 4, "XY<Enter>", "abcY", 4, 5, 13},        // insert at the last place stores there
      {"abcd", 4, 0, 4, "<Ins>Z<Ins><Enter>", "abcZ", 4, 5, 13},  // overwrite at the last place: cursor stays
      {"abcd", 8, 0, 3, "<BS><Enter>", "acd", 2, 4, 13},
      {"abcd", 8, 0, 1, "<BS><Enter>", "abcd", 1, 5, 13},    // nothing before the cursor
      {"abcd", 8, 0, 2, "<Del><Enter>", "acd", 2, 4, 13},
      {"abcd", 8, 0, 5, "<Del><Enter>", "abcd", 5, 5, 13},   // nothing at the used end
      {"abcd", 8, 0, 3, "<Ctrl-BS><Enter>", "", 1, 1, 13},
      {"abcd", 8, 0, 2, "X<BS><Del><Ctrl-BS>q<Esc>", "abcd", 1, 5, 27},
      {"abcd", 8, -1, 1, "Z<Enter>", "Z", 2, 2, 13},         // the first key replaces the text
      {"abcd", 8, -1, 3, "Z<Enter>", "abZcd", 4, 6, 13},     // only from position 1
      {"abcd", 8, -1, 1, "<End>Z<Enter>", "abcdZ", 6, 6, 13},
      {"xyz", 8, -1, 1, "<BS>150<Enter>", "150", 4, 4, 13},      // Backspace at 1 leaves it pending
      {"abcd", 8, -1, 1, "<Right><Left>Z<Enter>", "Z", 2, 2, 13},  // the cursor is at 1 as Z comes
      {"abcd", 8, -1, 1, "<Right>Z<Home>Q<Enter>", "QaZbcd", 2, 7, 13},  // Z used the request up
      {"abcd", 8, 0, 3, "<Home>Q<End><Left>R<Enter>", "QabcRd", 6, 7, 13},
      {"ab", 8, 0, 1, "<Right><Right><Right><Right>X<Enter>", "abX", 4, 4, 13},
      {"ab", 8, 0, 1, "<Up>", "ab", 1, 3, 13},
      {"ab", 8, 0, 1, "<Down>", "ab", 1, 3, 13},
      {"ab", 8, 0, 1, "<F3>", "ab", 1, 3, 0x3D00},
      {"ab", 8, 0, 1, "<PgDn>", "ab", 1, 3, 0x5100},
      {"ab", 8, 0, 1, "<Ctrl-Enter>", "ab", 1, 3, 0x0A00},
      {"ab", 8, 0, 1, "<Tab>", "ab", 1, 3, 9},
      {"ab", 8, 0, 1, "<Ctrl-A><Enter>", "ab", 1, 3, 13},  // Ctrl+A is refused: nothing typed
      {"ab", 8, 0, 2, "<Ctrl-U>x<Enter>", "axb", 3, 4, 13},  // and Ctrl+U, the editing goes on
  };
  for (const EditCase& c : cases) {
    // The insert mode is shared state that <Ins> toggles, so it is set afresh for each row and
    // does not depend on the row before.
    insert_flag() = 1;
    std::vector<char> field(static_cast<std::size_t>(c.length), ' ');
    // Copies the text without its ending zero over the blanks; start must fit in length.
    std::copy_n(c.start, std::string_view(c.start).size(), field.begin());
    keys(c.keys);
    int ending = 0, cursor = c.cursor, used = 0;
    edit_line(c.mode, ending, 5, 10, field, c.length, c.length, cursor, used);
    EXPECT_EQ(trimmed(field), c.text) << c.keys;
    EXPECT_EQ(cursor, c.cursor_out) << c.keys;
    EXPECT_EQ(used, c.used_out) << c.keys;
    EXPECT_EQ(ending, c.ending) << c.keys;
  }
}

TEST_F(LineEditorTest, UpAndDownEndAsEnterAndLeaveTheirScanCodeForTheCaller) {
  dir_.write("qtaAlt01.mac", std::string("\0\x48", 2));
  struct Case {
    const char* keys;
    int scan;
  } cases[] = {{"<Up>", 0x48}, {"<Down>", 0x50}, {"<Alt-F1>", 0x48}};  // the last: Up played from a macro
  for (const Case& c : cases) {
    std::vector<char> field(8, ' ');
    keys(c.keys);
    int ending = 0, cursor = 1, used = 0;
    edit_line(0, ending, 5, 10, field, 8, 8, cursor, used);
    EXPECT_EQ(ending, 13) << c.keys;
    // Up and Down end with 13 just as Enter does, so the scan code is what tells the caller which
    // key it was. The macro case shows that playback sets it too.
    EXPECT_EQ(keyboard_macro_state().last_key_scan, c.scan) << c.keys;
  }
}

TEST_F(LineEditorTest, FieldIsShownAndTheCursorFollowsWrappedRows) {
  std::vector<char> field(10, ' ');
  keys("abcdef<dump><Enter>");
  int ending = 0, cursor = 1, used = 0;
  // Ten places in rows of four: abcd fills row 5 and ef starts row 6. The cursor is at position 7,
  // which is row 5 + 6 / 4 = 6 and column 10 + 6 % 4 = 12.
  edit_line(0, ending, 5, 10, field, 10, 4, cursor, used);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text(5, 10, 13), "abcd");
  EXPECT_EQ(d[0].text(6, 10, 13), "ef  ");
  EXPECT_EQ(d[0].attribute(5, 10), colour_attribute(2));
  EXPECT_EQ(d[0].cursor_row, 6);
  EXPECT_EQ(d[0].cursor_column, 12);
  EXPECT_EQ(d[0].cursor_start, 6);  // insert mode on a 25-row colour screen
  EXPECT_FALSE(cursor_visible());   // hidden once editing ended
}

TEST_F(LineEditorTest, EmptyFileNameFieldStartsWithTheDataDirectory) {
  path_settings().data_directory.assign("C:\\DATA\\");
  std::vector<char> field(40, ' ');
  // The editor treats the field as a file name because it is the one registered here.
  input_context().file_name_field = field;
  keys("<dump><Esc>");
  int ending = 0, cursor = 1, used = 0;
  edit_line(0, ending, 5, 1, field, 40, 40, cursor, used);
  EXPECT_EQ(dumps()[0].text(5, 1, 13), "C:\\DATA\\*.qta");
  EXPECT_EQ(trimmed(field), "");  // Esc gives back the field as it came
  // A pattern starting with "*" gets the directory in front.
  std::fill(field.begin(), field.end(), ' ');
  std::copy_n("*.dat", 5, field.begin());
  // Enter would open the file browser on the * instead of ending; Ctrl+Enter ends the edit and
  // keeps the text.
  keys("<Ctrl-Enter>");
  edit_line(0, ending, 5, 1, field, 40, 40, cursor, used);
  EXPECT_EQ(trimmed(field), "C:\\DATA\\*.dat");
}

TEST_F(LineEditorTest, WildcardAndEnterOpensTheBrowserInsteadOfEnding) {
  std::vector<char> field(40, ' ');
  std::copy_n("a?.qta", 6, field.begin());
  std::int16_t registered_used = 0;
  input_context().file_name_field = field;
  input_context().file_name_used_length = &registered_used;
  // The browser finds nothing (its message waits for "z"); editing goes on.
  keys("<Enter><dump>z<Esc>");
  int ending = 0, cursor = 1, used = 0;
  edit_line(0, ending, 5, 1, field, 40, 40, cursor, used);
  // 27 comes from the Esc after the browser; had the Enter ended the edit, this would be 13.
  EXPECT_EQ(ending, 27);
  EXPECT_EQ(dumps()[0].text(25, 1, 35), " No specified files or invalid path");
  EXPECT_EQ(registered_used, 7);
}

TEST_F(LineEditorTest, PromptForTextCopiesBackOnlyOnEnter) {
  std::vector<char> text(10, ' ');
  std::copy_n("old", 3, text.begin());
  int used = 0;
  keys("<Ctrl-BS>new<dump><Enter>");
  // Returns 0 when the text was accepted and 1 when it was left alone. The 6 is the length of the
  // title.
  EXPECT_EQ(prompt_for_text(4, 5, used, " Name ", 6, text, 10), 0);
  EXPECT_EQ(trimmed(text), "new");
  EXPECT_EQ(used, 4);
  const auto d = dumps();
  EXPECT_EQ(d[0].text(4, 5, 5), "╔");
  EXPECT_EQ(d[0].text(4, 6, 11), " Name ");
  EXPECT_EQ(d[0].text(5, 7, 9), "new");
  // Ten places plus four columns of frame and margin make 14, so the right edge is 5 + 14 - 1 =
  // 18; the last row is 4 + 3 - 1 = 6.
  EXPECT_EQ(d[0].text(6, 18, 18), "╝");  // 14 wide, 3 high
  EXPECT_EQ(screen_save_stack().depth, 1);
  keys("<Ctrl-BS>x<Esc>");
  EXPECT_EQ(prompt_for_text(4, 5, used, " Name ", 6, text, 10), 1);
  EXPECT_EQ(trimmed(text), "new");
  keys("<Ctrl-BS>x<Enter>");  // fewer than 2 characters
  EXPECT_EQ(prompt_for_text(4, 5, used, " Name ", 6, text, 10), 1);
  EXPECT_EQ(trimmed(text), "new");
}

TEST_F(LineEditorTest, LongPromptedTextWrapsOverTwoRows) {
  std::vector<char> text(80, ' ');
  int used = 0;
  keys(std::string(45, 'w') + "<dump><Enter>");
  EXPECT_EQ(prompt_for_text(2, 1, used, " Title ", 7, text, 80), 0);
  EXPECT_EQ(used, 46);
  const auto d = dumps();
  // The 45 characters split into 41 and 4. Frame and margin add four columns and two rows, 41 + 4
  // = 45 wide and 2 + 2 = 4 high, so the last corner is at row 2 + 4 - 1 = 5.
  EXPECT_EQ(d[0].text(3, 3, 43), std::string(41, 'w'));  // rows of 80 / 2 + 1
  EXPECT_EQ(d[0].text(4, 3, 6), "wwww");
  EXPECT_EQ(d[0].text(5, 45, 45), "╝");  // 45 wide, 4 high
}

TEST_F(LineEditorTest, LabelledFieldShowsLabelAndHintsAndClearsThem) {
  std::vector<char> text(12, ' ');
  std::copy_n("abc", 3, text.begin());
  int cursor = 1, used = 0;
  keys("<dump>x<F2><Enter>");
  EXPECT_EQ(edit_labelled_field(10, 3, 12, 12, text, cursor, used, 3, "Title", 5, 25, 1,
                                " Use F10 key to select variable by its name", 43, 24, 41),
            0);
  EXPECT_EQ(trimmed(text), "x");  // mode -1: the first key replaced it
  const auto d = dumps();
  // The label takes five letters, a colon and a blank, so the field begins at 3 + 7 = 10. The dump
  // comes before x and still shows the old text.
  EXPECT_EQ(d[0].text(10, 3, 13), "Title: abc ");
  EXPECT_EQ(d[0].text(25, 1, 44), " Use F10 key to select variable by its name ");
  EXPECT_EQ(d[0].attribute(24, 41), colour_attribute(6));
  // The twelve places of the field and both hint lines are blank on the screen after the call.
  EXPECT_EQ(cells(10, 10, 21), std::string(12, ' '));
  EXPECT_EQ(cells(25, 1, 60), std::string(60, ' '));
  EXPECT_EQ(cells(24, 41, 80), std::string(40, ' '));
}

TEST_F(LineEditorTest, TextHelpers) {
  const char text[] = {'a', 'b', '\0', ' ', ' '};
  int end = 0;
  // A zero byte counts as a blank: the end is one past b, position 3. From the third place on
  // there are only blanks, which gives 1.
  find_text_end(text, 5, end);
  EXPECT_EQ(end, 3);
  find_text_end(std::span<const char>(text + 2, 3), 3, end);
  EXPECT_EQ(end, 1);
  int position = 1;
  char c = 0;
  next_upper_char(text, position, 3, c);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(position, 2);
  // The third place holds a zero byte; a blank comes back, not the zero.
  position = 3;
  next_upper_char(text, position, 3, c);
  EXPECT_EQ(c, ' ');
}

TEST_F(LineEditorTest, CursorShapesByDisplayClass) {
  struct Case {
    DisplayAdapter adapter;
    int rows, kind, start, end;
  } cases[] = {
      {DisplayAdapter::kMonochrome, 25, 1, 12, 13}, {DisplayAdapter::kMonochrome, 25, 2, 9, 13},
      {DisplayAdapter::kVga, 50, 1, 4, 4},          {DisplayAdapter::kVga, 50, 2, 1, 5},
      {DisplayAdapter::kVga, 25, 1, 6, 7},          {DisplayAdapter::kVga, 25, 2, 3, 7},
  };
  for (const Case& c : cases) {
    set_display_adapter(c.adapter);
    // Both bytes hold the row count, 25 giving 1919 hex. It is set with the adapter before the
    // cursor kind, whose scan lines depend on the two.
    shared_settings().word(kScreenRowsWord) = static_cast<std::int16_t>(c.rows | (c.rows << 8));
    set_cursor_kind(c.kind);
    EXPECT_EQ(cursor_state().start_line, c.start);
    EXPECT_EQ(cursor_state().end_line, c.end);
  }
}

}  // namespace
}  // namespace qta::test
