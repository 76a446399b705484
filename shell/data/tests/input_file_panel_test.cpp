// The input-file panel and the case-selection panel, key by key.
#include "shell/data/input_file_panel.h"

#include <gtest/gtest.h>

#include "shell/core/byte_codec.h"
#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/panel_bench.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

using test::PanelTest;

constexpr int kFirst = 3;  // panel rows: 3 data file, 4 weight, 5 printer, 6 select, 7-8 data header
// The printer row has no flag in this set, yet F4 still works it in the tests below.
constexpr std::uint16_t kAll = kPanelDataFile | kPanelWeight | kPanelSelect;

class InputFilePanelTest : public PanelTest {
 protected:
  // Lays out one good data file and the state of a fresh session. As the tests below show, input
  // state 1 means no file and 3 an open one, selection state 2 means off and 3 on, and output
  // destination 1 is shown as OFF.
  void SetUp() override {
    PanelTest::SetUp();
    write_raw("lab.QTA", test::labelled_fixture());
    shared_settings().word(kInputFileState) = 1;
    shared_settings().word(kSelectionState) = 2;
    shared_settings().word(kOutputDestination) = 1;
  }
  // Runs the panel until the queued keys end it. The result is 1 when a file was opened, but also
  // when an open one was dropped, so tests that need to know whether a file is open check
  // kInputFileState.
  int run() {
    int ending = 0;
    return run_input_file_panel(kFirst, kAll, false, ending);
  }
  // Only queues keys; nothing is opened until the panel runs. Keys queued after it are taken in
  // the same run, and the missing extension is completed to lab.QTA.
  void open_lab() {
    press(key::kF1);
    type("lab");
    press(key::kEnter);
  }
  // Text of row r, columns a..a+n-1 at wait w.
  std::string at(std::size_t w, int r, int a, int n) const {
    // Rows and columns are 1-based as on the screen, hence the two subtractions. A wait or row
    // that was not recorded throws and fails the test instead of reading outside the vectors.
    return waits.at(w).rows.at(static_cast<std::size_t>(r - 1)).substr(static_cast<std::size_t>(a - 1),
                                                                       static_cast<std::size_t>(n));
  }
  // The 3 variables and 5 cases are those of lab.QTA, so the file passes the checks made when it
  // is loaded against that data file.
  void write_selection(const std::string& name) {
    test::SelectionFixture f;
    f.variables = 3;
    f.cases = 5;
    f.header_text = "big A";
    f.constants = {2.0};
    f.code = {1, 1001, -3};
    f.condition = "V1>2";
    dir.write(name, test::selection_file_bytes(f));
  }
};

TEST_F(InputFilePanelTest, PrinterOptionCyclesBackToOff) {
  press(function_key(4), 3);
  press(key::kEscape);
  EXPECT_EQ(run(), 0);
  // Each snapshot is taken before its key is answered, so wait 0 shows the starting state and wait
  // 3 the effect of the third F4.
  ASSERT_GE(waits.size(), 4u);
  EXPECT_EQ(at(0, 5, 21, 4), "OFF ");
  EXPECT_EQ(at(1, 5, 21, 4), "DISK");
  EXPECT_EQ(at(2, 5, 21, 4), "ON  ");
  EXPECT_EQ(at(3, 5, 21, 4), "OFF ");
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
}

TEST_F(InputFilePanelTest, WeightAndSelectNeedADataFile) {
  press(function_key(2));
  press(key::kEnter);
  press(function_key(8));
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(run(), 0);
  // Counts the waits whose row 25 starts with the message. Each of the two refusals waits once for
  // its Enter, so exactly 2 are expected.
  EXPECT_EQ(std::count_if(waits.begin(), waits.end(),
                          [](const test::WaitSnapshot& w) { return w.rows[24].find(" First select a data file") == 0; }),
            2);
}

TEST_F(InputFilePanelTest, MissingFileIsRefusedAndNoFileStays) {
  press(key::kF1);
  type("nofile");
  press(key::kEnter);
  press(key::kEnter);  // the refusal's key
  press(key::kEscape);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shown("nofile.QTA"));
  EXPECT_TRUE(shown("was not found on specified disk."));
  EXPECT_EQ(shared_settings().word(kInputFileState), 1);
}

TEST_F(InputFilePanelTest, OpenedFileShowsItsHeaderCountsAndWidth) {
  open_lab();
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(shared_settings().word(kInputFileState), 3);
  // The last wait is the one Escape answered, so it shows the panel as the user left it.
  const std::size_t w = waits.size() - 1;
  EXPECT_EQ(at(w, 3, 21, 7), "lab.QTA");
  EXPECT_EQ(at(w, 7, 2, 32), "header of D A T A  file: lab.QTA");
  EXPECT_EQ(at(w, 8, 2, 18), "labelled test data");
  EXPECT_EQ(at(w, 3, 62, 14), "     5c * 3v/N");
  EXPECT_EQ(at(w, 6, 21, 4), "OFF ");
  // Names are stored in fixed fields of 8 characters: 3 variables take 24.
  EXPECT_EQ(data_file_variable_names().size(), 24u);

  // The last argument selects the wording, 1 for raw data and 2 for a matrix. With input state 1
  // the line reads UNDEFINED FILE, although the file name is still in the settings.
  show_input_file_line(20, 1, 1);
  EXPECT_EQ(test::screen_row(20).substr(0, 40), "input raw data file: lab.QTA;      5c * ");
  show_input_file_line(21, 1, 2);
  EXPECT_EQ(test::screen_row(21).substr(0, 26), "input matrix file: lab.QTA");
  shared_settings().word(kInputFileState) = 1;
  show_input_file_line(22, 1, 1);
  EXPECT_EQ(test::screen_row(22).substr(0, 14), "UNDEFINED FILE");
}

// F1 drops the open file before the name is entered: a refused name and a
// cancelled entry both leave no file. The caller is asked to draw its rows
// again after each open, drop and refusal, while the panel still runs.
TEST_F(InputFilePanelTest, RefusedOrCancelledNameLeavesNoFileAndTheCallerRedraws) {
  std::vector<bool> redraws;
  // Records the argument of each call, so the vector shows both how often the caller was asked to
  // redraw and with what value.
  const PanelRedrawHook hook = [&](bool file_changed) { redraws.push_back(file_changed); };
  int ending = 0;
  open_lab();
  press(key::kEscape);
  ASSERT_EQ(run_input_file_panel(kFirst, kAll, false, ending, hook), 1);
  EXPECT_EQ(redraws, std::vector<bool>{true});

  redraws.clear();
  press(key::kF1);
  press(key::kCtrlBackspace);
  type("nofile");
  press(key::kEnter);
  press(key::kEnter);  // the refusal's key
  press(key::kEscape);
  EXPECT_EQ(run_input_file_panel(kFirst, kAll, false, ending, hook), 1);
  EXPECT_TRUE(shown("was not found on specified disk."));
  EXPECT_EQ(redraws, std::vector<bool>{true});  // the drop and the refusal, one redraw
  // A reference, not a copy: the checks after the next two runs read the settings as they are
  // then.
  const SharedSettings& s = shared_settings();
  EXPECT_EQ(s.word(kInputFileState), 1);
  EXPECT_EQ(s.case_count, 0);
  // A dropped file must not be read again while the panel redraws.
  EXPECT_FALSE(shown(" Internal read error "));

  open_lab();
  press(key::kEscape);
  ASSERT_EQ(run_input_file_panel(kFirst, kAll, false, ending, hook), 1);
  // The redraw for opening the file is discarded, so the single entry expected below belongs to
  // the cancelled name.
  redraws.clear();
  press(key::kF1);
  press(key::kEscape);  // the name entry cancelled
  press(key::kEscape);
  EXPECT_EQ(run_input_file_panel(kFirst, kAll, false, ending, hook), 1);
  EXPECT_EQ(redraws, std::vector<bool>{true});
  EXPECT_EQ(s.word(kInputFileState), 1);
  EXPECT_EQ(s.variable_count, 0);
}

// Another file takes the open one's place.
TEST_F(InputFilePanelTest, AcceptedNameReplacesTheOpenFile) {
  test::RawFixture other;
  other.names = {"X", "Y"};
  other.text = "other data";
  other.rows = {{7.0, 8.0}, {9.0, 10.0}};
  write_raw("other.QTA", other);
  weight_state().on = true;
  // Variable 3 exists in lab.QTA but not in the two-variable file that replaces it, so the weight
  // has to go off at the second opening.
  weight_state().variable = 3;
  open_lab();
  press(key::kF1);
  press(key::kCtrlBackspace);
  type("other");
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  const SharedSettings& s = shared_settings();
  EXPECT_EQ(s.input_file_name.trimmed(), "other.QTA");
  EXPECT_EQ(s.case_count, 2);
  EXPECT_EQ(s.variable_count, 2);
  EXPECT_FALSE(weight_state().on) << "the weight variable is not in the new file";
  EXPECT_EQ(std::string(data_file_variable_names().data(), 16), "X       Y       ");
  // The description holds a bare pointer into the names buffer, so it has to be set again whenever
  // a new file replaces that buffer.
  EXPECT_EQ(data_description().names_address, reinterpret_cast<const std::byte*>(data_file_variable_names().data()));
  EXPECT_EQ(at(waits.size() - 1, 8, 2, 10), "other data");
  // A record is 8 leading bytes and then 4 bytes for each of the 2 variables. Offset 8 is
  // therefore the first value, 9.0 in the second case.
  std::vector<std::byte> record(8 + 8);
  ASSERT_EQ(read_next_case(1, record), kCaseUsed);
  ASSERT_EQ(read_next_case(2, record), kCaseUsed);
  EXPECT_EQ(get_f32le(record, 8), 9.0f);
}

TEST_F(InputFilePanelTest, FileChosenFromTheListOfMatchingNames) {
  // A file the pattern must filter out. The lower-case *.qta still finds lab.QTA, so the list
  // holds one name and Enter takes it.
  dir.write("other.txt", "x");
  press(key::kF1);
  type("*.qta");
  press(key::kF1);     // the directory browser of the name field
  press(key::kEnter);  // the first (only) match
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(shown(" *.qta ", 23));  // the list box over the bottom rows
  EXPECT_TRUE(shown("lab.QTA", 24));
  EXPECT_EQ(shared_settings().input_file_name.trimmed(), "lab.QTA");
  EXPECT_EQ(shared_settings().word(kInputFileState), 3);
}

TEST_F(InputFilePanelTest, MatrixFileIsRefusedWhereRawDataIsExpected) {
  std::string bytes = test::raw_file_bytes(test::labelled_fixture());
  // Overwrites bytes 4 to 7 without changing the length. The rest stays a valid raw file, so the
  // refusal rests on this one word.
  bytes.replace(4, 4, test::le32(-9875));
  dir.write("mat.QTA", bytes);
  press(key::kF1);
  type("mat");
  press(key::kEnter);
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shown("File mat.QTA", kFirst + 4));
  EXPECT_TRUE(shown("is not a RAW data file; it is a   M A T R I X   file.", kFirst + 5));
  EXPECT_EQ(shared_settings().word(kInputFileState), 1);
}

// No key but Escape is queued, so the panel itself must open both files on entry, going by the
// settings alone. The data file comes first in need: the selection is checked against its counts
// and width.
TEST_F(InputFilePanelTest, ExchangeFileStateThreeWithNothingOpenOpensTheFileAndItsSelection) {
  write_selection("sel.s");
  SharedSettings& s = shared_settings();
  s.input_file_name = "lab.QTA";
  s.word(kInputFileState) = 3;  // as conf_qta left it; unit 3 is closed
  s.selection_file_name = "sel.s";
  s.word(kSelectionState) = 3;
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(s.word(kInputFileState), 3);
  EXPECT_EQ(selection_active(), 1);
  EXPECT_EQ(case_selection_condition().text.trimmed(), "V1>2");
  // Reading the selection's width left the data file open for the case reader.
  EXPECT_NE(unit_table().handle_of(3), kClosedHandle);
  const std::size_t w = waits.size() - 1;
  EXPECT_EQ(at(w, 6, 21, 5), "sel.s");
  EXPECT_EQ(at(w, 9, 2, 30), "header of \"SELECT\" file: sel.s");
  EXPECT_EQ(at(w, 10, 2, 5), "big A");
}

TEST_F(InputFilePanelTest, SelectionLoadedFromTheMenuThenSwitchedOffWithoutOne) {
  write_selection("sel.s");
  open_lab();
  press(function_key(8));
  type("l");
  type("sel.s");
  press(key::kEnter);
  // While a selection is on, F8 drops it without showing the menu, so no menu letter is queued
  // after it.
  press(function_key(8));  // on: switches off at once
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  // The selection is on only in the middle of the run, so all waits are searched for one that
  // shows the file name and its header together.
  bool on_seen = false;
  for (std::size_t w = 0; w < waits.size(); ++w)
    if (at(w, 6, 21, 5) == "sel.s" && at(w, 9, 2, 15) == "header of \"SELE") on_seen = true;
  EXPECT_TRUE(on_seen);
  EXPECT_TRUE(shown(" CASE SELECTION: "));
  EXPECT_TRUE(shown("CASE SELECT CONDITION ? file name: noname.s"));
  // Five characters are compared so that the blanks after OFF prove the old name sel.s was wiped
  // from the field.
  EXPECT_EQ(at(waits.size() - 1, 6, 21, 5), "OFF  ");
  EXPECT_EQ(shared_settings().word(kSelectionState), 2);
  EXPECT_EQ(selection_active(), 0);
}

TEST_F(InputFilePanelTest, ConditionTypedInTheEditorSwitchesTheSelectionOn) {
  open_lab();
  press(function_key(8));
  type("e");
  type("V1>2");
  press(key::kEnter);
  type("y");  // OK?
  type("n");  // save the new condition? not now
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(shown(" Do you want to save the selection conditions", 25));
  // A condition from the editor has no file yet, so the row reads ON where a loaded one shows its
  // file name.
  EXPECT_EQ(at(waits.size() - 1, 6, 21, 4), "ON  ");
  EXPECT_EQ(shared_settings().word(kSelectionState), 3);
  EXPECT_EQ(selection_active(), 1);
  EXPECT_EQ(case_selection_condition().text.trimmed(), "V1>2");
}

TEST_F(InputFilePanelTest, WeightIsPickedEscapedAndDroppedWithAFileTooSmall) {
  open_lab();
  press(function_key(2));
  // The digit picks variable 2, whose name B then stands in the weight row, padded to 8
  // characters.
  type("2");
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(weight_state().on);
  EXPECT_EQ(weight_state().variable, 2);
  EXPECT_EQ(at(waits.size() - 1, 4, 21, 8), "B       ");

  // Off, then on again and Escape: off.
  waits.clear();
  // The first F2 switches the weight off and the second opens the choice again. The first Escape
  // leaves that choice without a variable, the second leaves the panel.
  press(function_key(2));
  press(function_key(2));
  press(key::kEscape);
  press(key::kEscape);
  run();
  EXPECT_FALSE(weight_state().on);
  EXPECT_EQ(at(waits.size() - 1, 4, 21, 8), "OFF     ");

  // A weight variable beyond the new file's variables is dropped.
  weight_state().on = true;
  weight_state().variable = 7;
  waits.clear();
  press(key::kF1);
  press(key::kEnter);  // the name as it stands
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(weight_state().on);
  EXPECT_EQ(at(waits.size() - 1, 4, 21, 3), "OFF");
}

TEST_F(InputFilePanelTest, NewFileWithAnUnsavedConditionOffersToSaveIt) {
  open_lab();
  // This first run only opens the file. The panel can be run again with the file still open, which
  // the second run relies on.
  press(key::kEscape);
  run();
  // Stands in for a condition typed in the editor: active, switched on and not yet saved. All
  // three are needed for the question to come up when F1 is pressed.
  selection_active() = 1;
  shared_settings().word(kSelectionState) = 3;
  mark_condition_unsaved();
  waits.clear();
  press(key::kF1);
  // The n declines the save, the first Escape cancels the new name and the second leaves the
  // panel. By then the old file is already dropped, and the selection made for it goes off too.
  type("n");
  press(key::kEscape);
  press(key::kEscape);
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(shown(" Do you want to save the selection conditions", 25));
  EXPECT_EQ(shared_settings().word(kInputFileState), 1);
  EXPECT_EQ(selection_active(), 0);
}

// The condition saved on the way to a new data file is one that loads again:
// it carries the counts of the file it was made for.
TEST_F(InputFilePanelTest, ConditionSavedWhenTheFileIsDroppedKeepsItsFileCounts) {
  open_lab();
  press(key::kEscape);
  run();
  // The text is set and compiled only after the file is open, because the condition refers to its
  // variables.
  case_selection_condition().text = FixedText<152>("V1>2");
  int position = 0;
  ASSERT_EQ(compile_selection_text(3, position), 0);
  selection_active() = 1;
  shared_settings().word(kSelectionState) = 3;
  mark_condition_unsaved();
  // The keys follow the order of the questions: F1 raises the offer to save, y accepts it, two
  // Enters take the name and the header, and only then is the new data file's name asked for.
  press(key::kF1);
  press('y');
  press(key::kEnter);  // the proposed name
  press(key::kEnter);  // the header text
  press(key::kEscape);  // no new data file name
  press(key::kEscape);
  run();
  ASSERT_TRUE(dir.exists("noname.s"));
  // Dropping a file sets its counts in the settings to 0, so the save has to take 5 and 3 before
  // that. A file with zero counts would not match its data file when loaded again.
  const test::ParsedDataFile saved = test::parse_data_file(dir.read("noname.s"));
  EXPECT_EQ(saved.kind, kSelectionKind);
  EXPECT_EQ(saved.cases, 5);
  EXPECT_EQ(saved.variables, 3);
}

}  // namespace
}  // namespace qta
