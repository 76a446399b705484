// File-name windows, and selection files saved and loaded by kind.
#include "shell/data/file_entry.h"

#include <gtest/gtest.h>

#include "shell/data/data_file_format.h"
#include "shell/data/file_names.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/panel_bench.h"
#include "shell/startup/module_frame.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

using test::PanelTest;
using test::screen_row;

TEST(FileNameParts, ExtensionDotAndTrimmedLength) {
  // position is the 1-based column just after the dot: data.qta has its dot in column 5 and gives
  // 6. A name without an extension gets a dot added first, so my.dir\data with its 11 characters
  // gets one in column 12 and gives 13.
  struct Case {
    const char* in;
    int position;
    const char* out;
  } cases[] = {
      {"data.qta", 6, "data.qta"},
      {"data", 6, "data."},
      {"my.dir\\data", 13, "my.dir\\data."},  // the directory's dot is not the extension
      {"c:x", 5, "c:x."},
  };
  for (const Case& c : cases) {
    FileName name(c.in);
    int position = 0;
    find_extension_dot(name, 40, position);
    EXPECT_EQ(position, c.position) << c.in;
    EXPECT_EQ(name.trimmed(), c.out) << c.in;
  }
  // The result is not a plain character count: the five characters of abcde give 3, while the
  // single character a gives 1.
  int length = 0;
  trimmed_name_length(FileName("abcde"), length);
  EXPECT_EQ(length, 3);
  trimmed_name_length(FileName("a"), length);
  EXPECT_EQ(length, 1);
}

class FileEntryTest : public PanelTest {};

// No key is queued, so the console answers the message's wait with Enter, and shown() finds the
// text in the snapshot taken at that wait. A good name is completed in place with the QTA
// extension, so the argument may change even when the check passes.
TEST_F(FileEntryTest, InvalidNameIsShownWithItsText) {
  FileName name("da:ta");
  EXPECT_EQ(check_file_name(name), 1);
  EXPECT_TRUE(shown(" invalid file name: da:ta", 25));
  FileName good("data");
  EXPECT_EQ(check_file_name(good), 0);
  EXPECT_EQ(good.trimmed(), "data.QTA");
}

TEST_F(FileEntryTest, NameWindowProposesTheDefaultExtensionAndRefusesBadNames) {
  FileName name;
  press(key::kEnter);
  // The proposal takes its stem from DATA.QTA and its extension from the "s" argument, so a bare
  // Enter returns DATA.s.
  ASSERT_EQ(enter_file_name(" Name: ", 7, FileName("DATA.QTA"), name, "s", 10), 0);
  EXPECT_EQ(name.trimmed(), "DATA.s");
  ASSERT_FALSE(waits.empty());
  // Both indexes count from 0: rows[21] is screen row 22, and offset 11 is column 12.
  EXPECT_EQ(waits[0].rows[21].substr(11, 7), " Name: ");  // the frame row, bottom - 3
  EXPECT_EQ(waits[0].rows[22].substr(11, 6), "DATA.s");

  // shown() searches every wait recorded so far, so the old snapshots go before the next window is
  // judged.
  waits.clear();
  type("da:ta");
  press(key::kEnter);
  press(key::kEnter);  // the message's key
  press(key::kEscape);
  EXPECT_EQ(enter_file_name(" Name: ", 7, FileName("DATA.QTA"), name, "s", 10), 1);
  EXPECT_TRUE(shown(" invalid file name: da:ta", 25));
  EXPECT_EQ(name.trimmed(), "DATA.s");  // unchanged by the Escape
}

// A name longer than the field is refused and says so; the field keeps the
// 40 characters typed first, in both typing modes, never the 41st in place
// of the 40th.
TEST_F(FileEntryTest, NameLongerThanTheFieldIsRefused) {
  // 36 letters and the 4 characters of .qta fill the field exactly, which makes xyz the 41st to
  // 43rd characters.
  const std::string forty = std::string(36, 'a') + ".qta";
  for (const bool insert : {false, true}) {
    SCOPED_TRACE(insert);
    waits.clear();
    FileName name;
    if (insert) press(key::kIns);
    type(forty + "xyz");
    press(key::kEnter);   // refused
    press(key::kEnter);   // the message's key
    if (insert) press(key::kIns);  // back to the typing mode of the other tests
    press(key::kEnter);   // the field as it stands: the 40 typed first
    ASSERT_EQ(enter_file_name(" Name: ", 7, FileName("DATA.QTA"), name, "", 10), 0);
    EXPECT_TRUE(shown(" File name longer than the 40 characters of its field", 25));
    EXPECT_EQ(name.trimmed(), forty);
  }
}

class SelectionKindTest : public PanelTest {
 protected:
  // The base set-up runs first so that these values are laid over its clean state. The selection
  // fixtures below carry the same 3 variables and 5 cases, and the width of 4 is what the 8-byte
  // file is refused against.
  void SetUp() override {
    PanelTest::SetUp();
    shared_settings().variable_count = 3;
    shared_settings().case_count = 5;
    data_description().value_width = 4;
  }
  // Fills the shared condition and compiles it in place, so a test can save it without going
  // through the editor. A failed ASSERT here returns from this helper only, not from the test that
  // called it.
  void compile(const char* text) {
    case_selection_condition().text = FixedText<152>(text);
    int position = 0;
    ASSERT_EQ(compile_selection_text(3, position), 0);
  }
};

TEST_F(SelectionKindTest, SavedFileLoadsBackWithItsHeader) {
  compile("V1>2");
  // A copy is needed because the shared condition is emptied before the file is loaded back.
  const CaseSelectionCondition saved = case_selection_condition();
  press(key::kEnter);  // the proposed name noname.s
  type("my conditions");
  press(key::kEnter);
  press(key::kEnter);  // the saved message
  ASSERT_EQ(save_file_as(5, kSelectionFileKind), 0);
  EXPECT_TRUE(dir.exists("noname.s"));
  EXPECT_TRUE(shown("\"SELECT\" is SAVED as noname.s", 25));
  EXPECT_EQ(shared_settings().selection_file_name.trimmed(), "noname.s");

  // With the condition blank again, the text and code compared below can only have come from the
  // file.
  case_selection_condition() = CaseSelectionCondition{};
  FixedText<80> header;
  FileName name("noname.s");
  ASSERT_EQ(choose_and_open_file(header, name, kSelectionFileKind, 10, 5, true), 0);
  EXPECT_EQ(case_selection_condition().text, saved.text);
  EXPECT_EQ(case_selection_condition().code, saved.code);
  EXPECT_EQ(header.trimmed(), "my conditions");
  EXPECT_EQ(screen_row(10).substr(1, 33), "header of \"SELECT\" file: noname.s");
  EXPECT_EQ(screen_row(11).substr(1, 13), "my conditions");
  // Loading closes unit 5 once the condition is read, so the same unit number can serve the next
  // save.
  EXPECT_EQ(unit_table().handle_of(5), kClosedHandle);

  // Saving again under that name asks first; No asks for another name.
  waits.clear();
  press(key::kEnter, 2);  // the name, the header
  type("n");
  press(key::kEscape);
  // The n refuses the overwrite and leads back to the name entry, where Escape ends the save with
  // 1.
  EXPECT_EQ(save_file_as(5, kSelectionFileKind), 1);
  EXPECT_TRUE(shown("noname.s OVERWRITE? (Y/N)", 25));
}

TEST_F(SelectionKindTest, InputDataFileIsNeverOverwritten) {
  // The typed name equals the input file's name, and that outranks the user's yes to the overwrite
  // question.
  shared_settings().input_file_name = "data.QTA";
  dir.write("data.QTA", "raw");
  type("data.QTA");
  press(key::kEnter, 2);
  type("y");           // yes, overwrite: still refused
  press(key::kEnter);  // the refusal
  press(key::kEscape);
  EXPECT_EQ(save_file_as(5, kSelectionFileKind), 1);
  EXPECT_TRUE(shown(" Do not overwrite", 25));
  // The content is compared as well, since a file opened for writing and then refused could
  // already have been emptied.
  EXPECT_EQ(dir.read("data.QTA"), "raw");
}

TEST_F(SelectionKindTest, HandOverFileLeavesNoNameAndAnUnsavedCondition) {
  bool noted = false;
  // The hook's lambda captures nothing and reaches noted through this static pointer, which is set
  // again on each run because noted is a local variable.
  static bool* flag = nullptr;
  flag = &noted;
  module_hooks().note_temporary_input_file = [](const FixedText<40>&) { *flag = true; };
  test::SelectionFixture f;
  f.variables = 3;
  f.cases = 5;
  f.constants = {2.0};
  f.code = {1, 1001, -3};
  f.condition = "V1>2";
  dir.write("s567493.tmp", test::selection_file_bytes(f));
  FixedText<80> header;
  FileName name("s567493.tmp");
  EXPECT_EQ(choose_and_open_file(header, name, kSelectionFileKind, 10, 5, true), 0);
  EXPECT_TRUE(noted);
  // The condition is loaded, but the temporary name is not kept as the selection's file, so the
  // condition counts as unsaved.
  EXPECT_TRUE(shared_settings().selection_file_name.is_blank());
  EXPECT_EQ(check_selection_unsaved(), 1);
  // The hooks are shared by the whole program. Left in place, the lambda would write through flag
  // to a local variable that no longer exists.
  module_hooks() = ModuleHooks{};
}

TEST_F(SelectionKindTest, WidthMismatchAndDamagedBody) {
  test::SelectionFixture f;
  f.variables = 3;
  // Width is the only mismatch in this file: 8 here against the description's 4, while the
  // variable count and the condition fit.
  f.width = 8;
  f.constants = {2.0};
  f.code = {1, 1001, -3};
  f.condition = "V1>2";
  dir.write("wide.s", test::selection_file_bytes(f));
  FixedText<80> header;
  FileName name("wide.s");
  press(key::kEnter);   // the message
  press(key::kEscape);  // the name asked again
  EXPECT_EQ(choose_and_open_file(header, name, kSelectionFileKind, 10, 5, true), 1);
  EXPECT_TRUE(shown(" Data Point length not common", 25));
  // A refused file must not leave its own width behind in the shared description.
  EXPECT_EQ(data_description().value_width, 4);

  // The width now fits, so the load gets past that check and fails on the code instead. This time
  // the name is blanked and the call returns 1.
  f.width = 4;
  f.code = {7, 1001, -3};  // variable 7 of a 3-variable file
  dir.write("bad.s", test::selection_file_bytes(f));
  name = FileName("bad.s");
  EXPECT_EQ(choose_and_open_file(header, name, kSelectionFileKind, 10, 5, true), 1);
  EXPECT_TRUE(shown("WARNING: file bad.s can no longer be accessed", 25));
  EXPECT_TRUE(name.is_blank());
}

}  // namespace
}  // namespace qta
