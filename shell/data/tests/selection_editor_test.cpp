// The condition editor driven by keys: messages, mode, help lines, the
// OK question and the silent compile of a handed-over text.
#include <gtest/gtest.h>

#include "shell/data/selection_condition.h"
#include "shell/data/selection_editor.h"
#include "shell/data/tests/data_test_console.h"

namespace qta {
namespace {

// Drives the condition editor from a queue of key codes and checks the screen rows captured at
// each wait for a key, then the shared condition that is left. A test queues its keys, up to one
// that ends the editor, before calling run(). The result is 0 for an accepted condition and 1 for
// one that was abandoned or did not compile.
constexpr PcKey kEnterKey = 0x1C0D, kEscKey = 0x011B, kF8Key = 0x4200, kF9Key = 0x4300;

class SelectionEditorTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    case_selection_condition() = CaseSelectionCondition{};
    // No file is opened here, so the width for the constants is set by hand.
    data_description().value_width = 4;
  }
  // Typed characters have a zero high byte, unlike the special keys above. The cast through
  // unsigned char stops codes above 127 from being sign-extended into that byte.
  void type(const std::string& text) {
    for (char ch : text) keys.push_back(static_cast<PcKey>(static_cast<unsigned char>(ch)));
  }
  int run() { return edit_case_selection(3, {}, false); }
};

TEST_F(SelectionEditorTest, ErrorShowsItsMessageAndPutsTheCursorBack) {
  type("v1=1 and");
  keys.push_back(kEnterKey);
  keys.push_back(kEscKey);
  EXPECT_EQ(run(), 1);
  const test::WaitSnapshot& w = waits.back();  // waiting after the message
  EXPECT_EQ(w.rows[24].substr(0, 32), " Logical expression expected    ");
  EXPECT_EQ(w.rows[24].substr(46, 33), "edit logical expression or ESCape");
  // The end token is at 9: the cursor one column back, on row 22 from column 3.
  EXPECT_EQ(w.cursor_row, 22);
  // The field starts in column 3, so column 10 is the eighth character, the last one typed.
  EXPECT_EQ(w.cursor_column, 3 + 7);
  EXPECT_EQ(w.rows[21].substr(2, 8), "v1=1 and");
  EXPECT_EQ(case_selection_condition().next_code, 1) << "abandoned: cleared";
  EXPECT_EQ(check_selection_unsaved(), 0);
}

// The three snapshots are taken before F8, F9 and Escape are read, so each shows the effect of the
// key before it. F8 turns the mode from 1 to 0, and that choice outlasts the escape.
TEST_F(SelectionEditorTest, HotKeysModeAndHelpLines) {
  keys = {kF8Key, kF9Key, kEscKey};
  EXPECT_EQ(run(), 1);
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0].rows[19].substr(0, 52), "F8 - (in/exclude)  F9 - help  F10 - review var.names");
  EXPECT_EQ(waits[0].rows[20].substr(1, 13), " INCLUDE if: ");
  EXPECT_EQ(waits[0].rows[24].substr(0, 80),
            "Type CASE SELECTION CONDITION.  <cr>-accept condition  <esc>-abandon   [F1-more]");
  EXPECT_EQ(waits[1].rows[20].substr(1, 13), " exclude IF: ");
  EXPECT_EQ(waits[2].rows[24].substr(0, 20), "Example 1: V1=0 OR V");
  EXPECT_EQ(case_selection_condition().mode, 0);
}

// Nothing is retyped after the "n", so the second Enter also proves that a refused OK keeps the
// text.
TEST_F(SelectionEditorTest, AcceptedConditionIsCompiledAndUnsaved) {
  type("V1=0 OR V1=1");
  keys.push_back(kEnterKey);
  keys.push_back('n');  // not yet: back to editing
  keys.push_back(kEnterKey);
  keys.push_back('y');
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shown(" OK? ", 25));
  const CaseSelectionCondition& c = case_selection_condition();
  EXPECT_EQ(std::vector<int>(c.code.begin(), c.code.begin() + c.next_code - 1),
            (std::vector<int>{1, 1001, -1, 1, 1002, -1, -9}));
  EXPECT_EQ(check_selection_unsaved(), 1);
}

// A question mark in the last of the 152 characters asks for a compile without keys or screen. The
// text is padded to 151 first so that the mark lands there, and the editor blanks it afterwards.
TEST_F(SelectionEditorTest, HandedOverTextCompilesWithoutTheEditor) {
  std::string text = "V2>=1";
  text.resize(151, ' ');
  text += '?';
  case_selection_condition().text = FixedText<152>(text);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(case_selection_condition().text[151], ' ');
  EXPECT_EQ(case_selection_condition().next_code, 4);

  // V9 lies beyond the three variables given by run(). The failure is reported by the result
  // alone, and the condition ends up cleared.
  text = "V9>=1";
  text.resize(151, ' ');
  text += '?';
  case_selection_condition().text = FixedText<152>(text);
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(case_selection_condition().next_code, 1);
}

}  // namespace
}  // namespace qta
