// Value-list editor: the decimals of the 7-wide value, the item lines and
// pages, the common value and the item-by-item entry.
#include <gtest/gtest.h>

#include <vector>

#include "shell/data/value_list_editor.h"
#include "platform/memory_arena.h"
#include "shell/data/data_file_format.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/core/shared_settings.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_save_stack.h"

namespace qta::test {
namespace {

TEST(ValueFieldDecimals, SevenCharactersLessTheIntegerDigits) {
  struct Case {
    float value;
    int decimals;
  };
  const Case cases[] = {
      {-0.5f, 5}, {123.4f, 4}, {0.0f, 6}, {0.1f, 6}, {1.0f, 6}, {9.5f, 6}, {10.0f, 5},
      {-3.0f, 5},  // the sign and one digit: max(10, 30) has 2 digits
      {-300.0f, 3}, {0.05f, 7}, {1e9f, 0},
  };
  for (const Case& c : cases) {
    std::int16_t d = -1;
    value_field_decimals(c.value, d);
    EXPECT_EQ(d, c.decimals) << c.value;
  }
}

class ValueListTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_key_reader();
    shared_settings().word(kOutputDestination) = 1;
    shared_settings().word(kReportStyle) = 1;
    processing_idle_flag() = 1;
    // A module's screen-save area, as run_module sets it up.
    save_area = allocate_dos_block(kScreenSaveAreaBytes / 16);
    set_screen_save_area(save_area, kScreenSaveAreaBytes);
  }
  void TearDown() override {
    if (save_area != 0) free_dos_block(save_area);
    DataFileTest::TearDown();
  }
  // Keys typed as text: each character its ASCII key.
  void type(const std::string& text) {
    for (unsigned char c : text) keys.push_back(static_cast<PcKey>(c));
  }
  void press(PcKey k) { keys.push_back(k); }
  LinearAddress save_area = 0;
  void make(int count, float value) {
    values.assign(static_cast<std::size_t>(count), value);
    names.assign(static_cast<std::size_t>(count), FixedText<8>{});
    numbers.clear();
    for (int k = 1; k <= count; ++k) {
      names[static_cast<std::size_t>(k - 1)] = FixedText<8>{"P" + std::to_string(k)};
      numbers.push_back(static_cast<std::int16_t>(k));
    }
  }
  void run() {
    std::int16_t decimals = 0;
    edit_value_list(1, numbers, values, static_cast<std::int16_t>(values.size()), 0, names, common_used, common_value,
                    decimals, "Start Values", 12, 1);
  }
  // The cell text of item k at a wait (columns 2, 28, 54 of rows 6..).
  static std::string cell(const WaitSnapshot& w, int k) {
    const int row = 6 + ((k - 1) % 48) / 3;
    const int column = 2 + ((k - 1) % 3) * 26;
    return w.rows.at(static_cast<std::size_t>(row - 1)).substr(static_cast<std::size_t>(column - 1), 21);
  }
  std::vector<float> values;
  std::vector<FixedText<8>> names;
  std::vector<std::int16_t> numbers;
  std::int16_t common_used = 0;
  float common_value = 0.0f;
};

TEST_F(ValueListTest, FourItemsOnTwoLinesWithoutReview) {
  make(4, 0.1f);
  values[3] = -0.5f;
  press(key::kEnter);
  run();
  ASSERT_EQ(waits.size(), 1u);
  const WaitSnapshot& w = waits[0];
  EXPECT_EQ(w.rows[1].substr(6, 31), "Parameter List and Start Values");
  // 0.1 with 6 decimals needs 8 characters: the formatter drops the leading zero.
  EXPECT_EQ(cell(w, 1), "  1 P1        .100000");
  EXPECT_EQ(cell(w, 4), "  4 P4        -.50000");
  EXPECT_EQ(w.rows[6].substr(27, 20), std::string(20, ' '));  // row 7 holds item 4 alone
  // Key line at top + lines + 7 = row 10.
  EXPECT_NE(w.rows[9].find(" n - enter new values "), std::string::npos);
  EXPECT_EQ(w.rows[9].find("F1 - review"), std::string::npos);
  EXPECT_EQ(data_description().value_width, 4);
}

TEST_F(ValueListTest, InputFileLineNamesTheOpenFileWithItsCounts) {
  make(1, 0.1f);
  press(key::kEnter);
  run();
  press(key::kEnter);
  SharedSettings& s = shared_settings();
  s.word(kInputFileState) = 3;
  s.input_file_name = FixedText<40>{"growth.qta"};
  s.case_count = 20;
  s.variable_count = 2;
  run();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].rows[3].substr(2, 16), "UNDEFINED FILE  ");
  EXPECT_EQ(waits[1].rows[3].substr(2, 33), "input raw data file: growth.qta; ");
  EXPECT_NE(waits[1].rows[3].find("20"), std::string::npos) << waits[1].rows[3];
}

TEST_F(ValueListTest, FortyNineItemsPageWithReviewAndWrap) {
  make(49, 1.0f);
  values[48] = 2.0f;
  press(key::kF1);
  press(key::kF1);
  press(key::kEnter);
  run();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0].rows[23].substr(65, 11), "F1 - review");  // top + 16 + 7 = row 24
  EXPECT_EQ(cell(waits[0], 48), " 48 P48       1.00000");
  EXPECT_EQ(cell(waits[1], 49), " 49 P49       2.00000");  // alone on page 2
  EXPECT_EQ(cell(waits[1], 50), std::string(21, ' '));
  EXPECT_EQ(cell(waits[2], 1), "  1 P1        1.00000");
}

TEST_F(ValueListTest, CommonValueAppliedToAllAndKeptForTheNextCall) {
  make(5, 0.1f);
  type("ny2");
  press(key::kEnter);
  press(key::kEnter);
  run();
  EXPECT_EQ(common_used, 2);
  EXPECT_EQ(common_value, 2.0f);
  for (float v : values) EXPECT_EQ(v, 2.0f);

  // The next call's common-value field starts at 2: Enter keeps it.
  make(3, 0.1f);
  waits.clear();
  type("ny");
  press(key::kEnter);
  press(key::kEnter);
  run();
  for (float v : values) EXPECT_EQ(v, 2.0f);
}

TEST_F(ValueListTest, ItemByItemEntryEndsAtEscape) {
  make(4, 0.1f);
  type(" n");
  type("3.5");
  press(key::kEnter);
  press(key::kEnter);  // item 2 keeps its value
  type("9");
  press(key::kEscape);  // item 3 keeps its value and the entry ends
  press(key::kEnter);
  run();
  EXPECT_EQ(values, (std::vector<float>{3.5f, 0.1f, 0.1f, 0.1f}));
}

TEST_F(ValueListTest, TextThatIsNotANumberGetsItsMessageAndIsTypedOver) {
  // Refused in the item field and in the common-value field: the message
  // stands at column 66 of the key line (row 9), and the next value typed
  // replaces the refused text, also after a Backspace at position 1.
  struct Case {
    const char* keys;  // after the refused "abc"
    bool common;
    bool backspace;
  };
  for (const Case& c : {Case{"-4", false, false}, Case{"-4", false, true}, Case{"-4", true, true}}) {
    SCOPED_TRACE(std::string(c.common ? "common" : "item") + (c.backspace ? " <BS>" : ""));
    waits.clear();
    make(1, 0.1f);
    type(c.common ? "ny" : "nn");
    type("abc");
    press(key::kEnter);  // refused
    if (c.backspace) press(key::kBackspace);
    type(c.keys);
    press(key::kEnter);
    press(key::kEnter);
    run();
    EXPECT_EQ(values[0], -4.0f);
    int shown = 0;
    for (const auto& w : waits) shown += w.rows.at(8).substr(65, 12) == " CORRECT IT " ? 1 : 0;
    EXPECT_GE(shown, 1);
    EXPECT_EQ(waits.back().rows.at(8).substr(65, 12), std::string(12, ' '));
  }
}

}  // namespace
}  // namespace qta::test
