// Variable lists typed in their field, values typed as numbers or labels,
// and the values picker over a labelled fixture file.
#include "shell/data/value_entry.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "shell/data/input_file_panel.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/panel_bench.h"
#include "shell/data/values_picker.h"
#include "shell/data/variable_lists.h"
#include "shell/data/variable_window.h"
#include "shell/core/report_state.h"
#include "shell/screen/input_context.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

using test::PanelTest;
using test::screen_row;

// Runs the list field, the value fields, the weight question and the values picker on queued keys,
// and checks their results, the captured screens and the shared state they leave. Most tests first
// call open(), which loads a fixture through the real input-file panel and publishes its variable
// names. Keys are queued before the call that reads them, and a refused entry needs an Escape
// after it, because the field goes on asking.
class ValueEntryTest : public PanelTest {
 protected:
  // Opens the fixture through the input-file panel, as a user does.
  void open(const test::RawFixture& f) {
    write_raw("lab.QTA", f);
    // The panel reads this state word and the queued keys, so both must be ready before it runs.
    // Only "lab" is typed; the extension is supplied for it.
    shared_settings().word(kInputFileState) = 1;
    press(key::kF1);
    type("lab");
    press(key::kEnter);
    press(key::kEscape);
    int ending = 0;
    ASSERT_EQ(run_input_file_panel(3, 0x83, false, ending), 1);
    // The names exist only after the panel has opened the file. Dropping the snapshots then keeps
    // the panel's own screens out of later checks with shown().
    input_context().variable_names = data_file_variable_names();
    waits.clear();
  }
  // Runs the list field on a blank 76-character text with 12 as the highest variable, and returns
  // just the count entries that were filled in, not the whole capacity.
  std::vector<int> parse(int capacity, int& result) {
    std::vector<std::int16_t> list(static_cast<std::size_t>(capacity));
    std::array<char, 76> text;
    text.fill(' ');
    int cursor = 1, count = 0;
    result = parse_variable_list(cursor, 76, 10, 2, 76, list, count, capacity, 12, text);
    return std::vector<int>(list.begin(), list.begin() + count);
  }
  // The variable decides whose labels and values the field can use; 0 stands for none. Errors go
  // to row 12, which is where the tests look for them.
  ValueFieldSpec code_field(int variable) {
    ValueFieldSpec f;
    f.row = 12;
    f.column = 10;
    f.variable = variable;
    f.width = 12;
    f.length = 12;
    f.error_row = 12;
    f.error_column = 30;
    return f;
  }
};

// The numbers keep the order typed, so "5 7-9 2" gives 5 7 8 9 2 and is not sorted.
TEST_F(ValueEntryTest, ListFieldParsesExpandsStarsAndShowsMessages) {
  int result = -1;
  type("5 7-9 2");
  press(key::kEnter);
  EXPECT_EQ(parse(12, result), (std::vector<int>{5, 7, 8, 9, 2}));
  EXPECT_EQ(result, kListParsed);

  // The first Enter only replaces the star with 1-12 in the field, and the second accepts it.
  type("*");
  press(key::kEnter);
  press(key::kEnter);  // the text is now 1-12
  EXPECT_EQ(parse(12, result).size(), 12u);
  EXPECT_TRUE(shown("1-12", 10));

  waits.clear();
  type("0");
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_TRUE(parse(12, result).empty());
  EXPECT_EQ(result, kListEscape);
  EXPECT_EQ(waits.back().rows[11].substr(68, 11), " TOO SMALL ");

  // F10 ends the field with a result of its own, which leaves showing the names to the caller.
  press(key::kF10);
  parse(12, result);
  EXPECT_EQ(result, kListNamesWanted);
}

TEST_F(ValueEntryTest, ListBoxShowsTheVariablesAbove) {
  open(test::labelled_fixture());
  std::vector<std::int16_t> list(5);
  int count = 0;
  type("3 1");
  press(key::kEnter);
  ASSERT_EQ(enter_variable_list(data_file_variable_names(), 20, list, count, 5, 3), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list[0], 3);
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits[0].rows[16].substr(1, 25), "  1-A          2-B       ");  // overview row above the box
  EXPECT_TRUE(shown(" VAR. LIST: ", 19));
  EXPECT_TRUE(shown("Enter variable list (eg: 5 7-9 2 <cr>)", 21));
}

// Right moves to variable 2, the first Enter opens its detail view and the second its values. The
// three Escapes then close the picker, the detail view and the list in turn. Snapshots are taken
// before each key is read, so waits[1] shows the list after Right and waits[2] the detail view.
TEST_F(ValueEntryTest, VariableWindowZoomsToLabelsAndReviewsValues) {
  open(test::labelled_fixture());
  press(key::kRight);
  press(key::kEnter);  // detail view from variable 2
  press(key::kEnter);  // review its values
  press(key::kEscape, 3);
  show_variable_list(4, 10, data_file_variable_names(), 3, false);
  ASSERT_GE(waits.size(), 4u);
  EXPECT_EQ(waits[1].rows[4].substr(1, 25), "  1-A          2-B       ");
  EXPECT_EQ(waits[2].rows[4].substr(2, 40), " Variable number 2: B         =answer gi");
  EXPECT_TRUE(shown(" <cr>-Zoom", 13));
  EXPECT_TRUE(shown("           2 = NO      "));  // the picker over the window
  // A greater depth would mean that a nested window had not given back the screen it saved.
  EXPECT_EQ(screen_save_stack().depth, 1);
}

// The code starts at 77, so a refused entry that still shows 77 was not written. A label that the
// variable does not have and a number with a stray letter get the same message; eleven nines
// exceed 32 bits and get another.
TEST_F(ValueEntryTest, CodesTypedAsLabelsOrNumbers) {
  open(test::labelled_fixture());
  struct Case {
    const char* typed;
    int result;
    std::int32_t code;
    const char* message;
  } cases[] = {
      {"'yes'", 0, 1, nullptr},  // labels compare case-blind
      {"\"never\"", 0, 9, nullptr},
      {"'maybe'", 1, 77, " CORRECT IT "},
      {"12x", 1, 77, " CORRECT IT "},
      {"99999999999", 1, 77, " TOO  LARGE "},
      {"  4", 0, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    waits.clear();
    type(c.typed);
    press(key::kEnter);
    press(key::kEscape);  // leaves a refused entry
    float value = 0.0f;
    std::int32_t code = 77;
    int cursor = 1;
    EXPECT_EQ(edit_value_field(code_field(2), cursor, value, code), c.result);
    EXPECT_EQ(code, c.code);
    if (c.message) {
      EXPECT_TRUE(shown(c.message, 12));
    }
    // An accepted entry leaves the Escape unread, and it would end the next row's field before its
    // text was typed.
    keys.clear();
  }
}

TEST_F(ValueEntryTest, RealsIntsAndRanges) {
  ValueFieldSpec f = code_field(0);
  f.real = true;
  float value = 1.5f;
  std::int32_t code = 0;
  int cursor = 1;
  // 1e39 is above the largest float, about 3.4e38, so it is refused and the value stays 1.5.
  type("1e39");
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(edit_value_field(f, cursor, value, code), 1);
  EXPECT_TRUE(shown(" TOO  LARGE ", 12));
  EXPECT_EQ(value, 1.5f);
  type("-2.25");
  press(key::kEnter);
  EXPECT_EQ(edit_value_field(f, cursor, value, code), 0);
  EXPECT_EQ(value, -2.25f);

  std::int16_t small = 5;
  waits.clear();
  // 40000 would fit the 32-bit code but not the 16-bit target, whose largest value is 32767.
  type("40000");
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(enter_value(code_field(0), cursor, small), 1);
  EXPECT_EQ(small, 5);
  EXPECT_TRUE(shown(" TOO  LARGE ", 12));

  // The bounds are inclusive: with a range of 1 to 3, 0 and 4 return 1 and show a message, while 3
  // returns 0.
  EXPECT_EQ(check_value_range(14, 5, 0, 1, 3), 1);
  EXPECT_EQ(screen_row(14).substr(4, 12), " TOO  SMALL ");
  EXPECT_EQ(check_value_range(14, 5, 4, 1, 3), 1);
  EXPECT_EQ(screen_row(14).substr(4, 12), " TOO  LARGE ");
  EXPECT_EQ(check_value_range(14, 5, 3, 1, 3), 0);
}

// With the file's names at hand, a value field names F10 only when it takes
// a variable number, where the key reader's F10 chooses one.
TEST_F(ValueEntryTest, F10HintOnlyWhereF10ChoosesAVariable) {
  open(test::labelled_fixture());
  constexpr const char* kF10Hint = " Use F10 key to select variable by its name";
  float value = 1.0f;
  std::int32_t code = 1;
  int cursor = 1;
  press(key::kEscape);
  EXPECT_EQ(edit_value_field(code_field(0), cursor, value, code), 1);
  EXPECT_FALSE(shown(kF10Hint));
  waits.clear();
  std::int16_t word = 0;
  // The context is shared and outlives this test's local word, so the pointer is taken back before
  // the word goes out of scope.
  input_context().variable_control_word = &word;
  press(key::kEscape);
  EXPECT_EQ(edit_value_field(code_field(0), cursor, value, code), 1);
  input_context().variable_control_word = nullptr;
  EXPECT_TRUE(shown(kF10Hint));
}

TEST_F(ValueEntryTest, WeightNeedsAFileAndEscapeLeavesItOff) {
  // Without variable names the question is not asked and the result is 1. Escape with a file open
  // is an ordinary answer: it returns 0 and leaves weighting off.
  EXPECT_EQ(enter_weight_variable({}, 4, 21), 1);
  EXPECT_FALSE(weight_state().on);
  open(test::labelled_fixture());
  press(key::kEscape);
  EXPECT_EQ(enter_weight_variable(data_file_variable_names(), 4, 21), 0);
  EXPECT_FALSE(weight_state().on);
  EXPECT_EQ(screen_row(4).substr(20, 3), "OFF");
  // Both entries are used by a single call. 9 is beyond the three variables and brings the
  // message, then 3 is accepted and selects C.
  type("9");
  press(key::kEnter);  // out of range: asked again
  type("3");
  press(key::kEnter);
  EXPECT_EQ(enter_weight_variable(data_file_variable_names(), 4, 21), 0);
  EXPECT_TRUE(shown(" TOO  LARGE ", 4));
  EXPECT_TRUE(weight_state().on);
  EXPECT_EQ(weight_state().name.trimmed(), "C");
  // Here the name is put into the text work buffer from column 5, where the next check reads it.
  put_weight_variable_name(0, 5, true);
  EXPECT_EQ(text_work_buffer().columns(5, 8)[0], 'C');
}

// The distinct values of a block, decoded.
std::vector<std::uint32_t> bits_of(std::span<const std::byte> block, int count) {
  std::vector<std::uint32_t> out;
  for (int k = 1; k <= count; ++k) out.push_back(std::bit_cast<std::uint32_t>(collected_value(block, k)));
  return out;
}
// Values are compared as bit patterns because a missing-data code can be a NaN, which never equals
// itself as a float.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

TEST_F(ValueEntryTest, PickerListsDistinctValuesWithLabelsInOneOrder) {
  open(test::labelled_fixture());
  std::vector<std::byte> block(1400);
  ValueCollection c;
  // Variable 1 holds 3, 1, 3, 2, 5, so the repeated 3 appears once and the rest come out in
  // ascending order.
  ASSERT_EQ(collect_variable_values(block, 1, 0, c), 0);
  EXPECT_EQ(bits_of(block, c.count), (std::vector<std::uint32_t>{bits(1), bits(2), bits(3), bits(5)}));
  EXPECT_FALSE(c.labelled);

  // Codes follow the numbers, once each; NEVER (9) does not occur and is ignored.
  ASSERT_EQ(collect_variable_values(block, 2, 0, c), 0);
  ASSERT_EQ(c.count, 3);
  EXPECT_TRUE(c.labelled);
  EXPECT_EQ(bits_of(block, 2), (std::vector<std::uint32_t>{bits(1), bits(2)}));
  EXPECT_EQ(bits(collected_value(block, 3)), 0xFFFFFFFFu);  // code -1
  FixedText<8> label;
  std::int16_t offset = 0;
  collected_label(block, c, 1, label, offset);
  EXPECT_EQ(label.trimmed(), "YES");
  // The missing-data code has no label, and the label must come back blank instead of keeping the
  // YES from the call before.
  collected_label(block, c, 3, label, offset);
  EXPECT_TRUE(label.is_blank());
}

TEST_F(ValueEntryTest, SmallBlocksCollectInPassesOrReportAPartialList) {
  test::RawFixture f;
  f.names = {"X"};
  // Multiplying by 5 modulo 7 runs through 0 to 6 out of order, so the 200 cases hold just seven
  // distinct values.
  for (int i = 0; i < 200; ++i) f.rows.push_back({test::FixtureValue((i * 5) % 7)});
  open(f);
  const std::vector<std::uint32_t> all{bits(0), bits(1), bits(2), bits(3), bits(4), bits(5), bits(6)};
  // 4000 bytes have room for all 200 four-byte values at once, 160 bytes for only 40. Both sizes
  // must give the same full list.
  for (std::size_t bytes : {std::size_t{4000}, std::size_t{160}}) {
    std::vector<std::byte> block(bytes);
    ValueCollection c;
    ASSERT_EQ(collect_variable_values(block, 1, 0, c), 0);
    EXPECT_EQ(bits_of(block, c.count), all) << bytes;
    EXPECT_FALSE(c.incomplete) << bytes;
  }
  // 27 values: after the first batch too little room stays for another.
  std::vector<std::byte> block(108);
  ValueCollection c;
  ASSERT_EQ(collect_variable_values(block, 1, 0, c), 0);
  // The call still returns 0 for a partial list, so the incomplete flag is the only sign of it.
  EXPECT_TRUE(c.incomplete);
  EXPECT_LE(c.count, 7);
}

TEST_F(ValueEntryTest, SelectionThatKeepsNoCaseShowsMessage24) {
  open(test::labelled_fixture());
  // Variable 1 never exceeds 5, so no case passes. The condition is compiled before the selection
  // is switched on, because the collection applies it to each case it reads.
  case_selection_condition().text = FixedText<152>("V1>100");
  int position = 0;
  ASSERT_EQ(compile_selection_text(3, position), 0);
  selection_active() = 1;
  std::vector<std::byte> block(400);
  ValueCollection c;
  EXPECT_EQ(collect_variable_values(block, 1, 0, c), kPickNone);
  EXPECT_TRUE(shown(" NO CASES in this subset", 25));
  selection_active() = 0;
}

TEST_F(ValueEntryTest, BreakDuringCollectionStopsWithoutAReadError) {
  open(test::labelled_fixture());
  std::vector<std::byte> block(400);
  ValueCollection c;
  // Ctrl-C brings up the break question and "y" confirms it. The result is the same as for an
  // empty subset, so only the screen tells the two apart.
  press(key::kCtrlC);
  press('y');
  EXPECT_EQ(collect_variable_values(block, 1, 0, c), kPickNone);
  EXPECT_TRUE(shown("Break current action? (Y/N)"));
  EXPECT_FALSE(shown(" Internal read error ")) << "a break is no read error";
}

TEST_F(ValueEntryTest, PickWindowAndF1InAValueField) {
  open(test::labelled_fixture());
  LinearAddress block = 0;
  ASSERT_EQ(allocate_data_block(1400, block), 0);
  int result = 0;
  float value = -7.0f;
  FixedText<8> label;
  // Escape must leave the caller's value alone, which the preset -7 shows.
  press(key::kEscape);
  pick_variable_value(result, block, 1400, 2, false, 5, 40, 8, FixedText<8>("B"), 0, value, label);
  EXPECT_EQ(result, kPickEscape);
  EXPECT_EQ(value, -7.0f);
  EXPECT_EQ(waits.back().rows[4].substr(40, 7), " V  2 B");
  EXPECT_EQ(waits.back().rows[5].substr(40, 23), "           1 = YES     ");

  press(key::kDown);
  press(key::kEnter);
  pick_variable_value(result, block, 1400, 2, true, 5, 40, 8, FixedText<8>("B"), 0, value, label);
  // The result is a sum: 1 for a picked value, plus one flag for a short label and another for a
  // long one. NO has both, and its long label is left in the work buffer from column 15.
  EXPECT_EQ(result, 1 + kPickHasLabel + kPickHasLongLabel);
  EXPECT_EQ(value, 2.0f);
  EXPECT_EQ(label.trimmed(), "NO");
  EXPECT_EQ(std::string(text_work_buffer().columns(15, 15).data(), 15), "said no at once");

  press(key::kUp, 2);  // YES has no long label
  press(key::kEnter);
  pick_variable_value(result, block, 1400, 2, true, 5, 40, 8, FixedText<8>("B"), 0, value, label);
  EXPECT_EQ(result, 1 + kPickHasLabel);
  free_data_block(true);

  // F1 in the code field of variable 1 (values 1, 2, 3, 5): the third is picked.
  press(key::kF1);
  press(key::kDown, 2);
  press(key::kEnter);
  float unused = 0.0f;
  std::int32_t code = 0;
  int cursor = 1;
  waits.clear();
  ValueFieldSpec f = code_field(1);
  // The two Downs reach the third distinct value, 3, which the field then accepts as if it had
  // been typed.
  ASSERT_EQ(edit_value_field(f, cursor, unused, code), 0);
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(shown(" Use F1 key to review ALL values of that variable", 25));
}

TEST_F(ValueEntryTest, AMissingCodePickedIntoACodeFieldIsRefused) {
  test::RawFixture f;
  f.names = {"A"};
  f.rows = {{test::FixtureValue::special(1)}, {2.0}};
  open(f);
  // The values picker lists 2, then the code; the code has no whole number.
  press(key::kF1);
  press(key::kDown);
  press(key::kEnter);
  // The refused pick leaves the field open, so this Escape is what ends it, with the code still at
  // its preset 7.
  press(key::kEscape);
  float unused = 0.0f;
  std::int32_t code = 7;
  int cursor = 1;
  ValueFieldSpec field = code_field(1);
  EXPECT_EQ(edit_value_field(field, cursor, unused, code), 1);
  EXPECT_EQ(code, 7);
  EXPECT_TRUE(shown(" CORRECT IT ", 12));
}

}  // namespace
}  // namespace qta
