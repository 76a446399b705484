// The owned result sheet: shown plain or framed from the module's vectors
// and strings, the recorder in its seam, and its values read back.
#include "shell/output/result_sheet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta {
namespace {

// Two rows and two columns; the last value is not given.
ResultSheet two_by_two() {
  // Values are stored column by column with ld entries to a column: row r, column c is at index (c
  // - 1) * ld + r - 1. Row 1, column 2 is index 2, or 12.5; row 2, column 2 would be index 3, past
  // the three values.
  ResultSheet s;
  s.ld = 2;
  s.rows = 2;
  s.columns = 2;
  s.values4 = {11.5f, 21.5f, 12.5f};
  s.row_labels = {"first", "second"};
  s.heading_1 = {"col 1", "col 2"};
  s.heading_2 = {"unit", "unit"};
  s.title = {"Two by two", "", ""};
  s.title_width = 10;
  return s;
}

// Layout and sheet memory are shared between sheets, so each test starts with both cleared.
class ResultSheetTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    sheet_layout() = SheetLayout{};
    sheet_memory() = SheetMemory{};
    shared_settings().word(kOutputDestination) = 1;
  }
  void TearDown() override {
    // The viewer is shared as well, and the recorder below refers to a local vector that is gone
    // once its test ends.
    result_sheet_viewer() = nullptr;
    ScreenTest::TearDown();
  }
};

TEST_F(ResultSheetTest, BothFormsShowTheOwnedTexts) {
  for (const bool framed : {false, true}) {
    ResultSheet s = two_by_two();
    s.framed = framed;
    // The dump keeps the screen while the sheet is still up; Escape then ends it, which gives
    // ending key 0 and the result 1.
    keys("<dump><Esc>");
    EXPECT_EQ(show_result_sheet(s), 1) << framed;
    EXPECT_EQ(s.ending_key, 0);
    const auto d = dumps();
    ASSERT_EQ(d.size(), 1u);
    for (const char* text : {"Two by two", "col 1", "col 2", "unit", "first", "second", "11.5", "21.5", "12.5"})
      EXPECT_TRUE(d[0].contains(text)) << framed << " " << text;
    // Only the framed form has the cell line.
    EXPECT_EQ(d[0].text(25, 1, 6) == "Cell: ", framed) << d[0].row(25);
  }
}

TEST_F(ResultSheetTest, TheRecorderSeesTheSheetAsFilledAndNothingIsDrawn) {
  std::vector<ResultSheet> seen;
  result_sheet_viewer() = [&seen](ResultSheet& s) {
    // A copy is kept, taken before the recorder sets the ending key.
    seen.push_back(s);
    s.ending_key = 0x4400;
    return 0;
  };
  ResultSheet s = two_by_two();
  // The result and the ending key come back just as the recorder gave them.
  EXPECT_EQ(show_result_sheet(s), 0);
  EXPECT_EQ(s.ending_key, 0x4400);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].values4.size(), 3u);
  EXPECT_EQ(seen[0].heading_1[1], "col 2");
}

TEST_F(ResultSheetTest, ValuesReadBackWidenedAndOutsideAsTheCodeMinusOne) {
  ResultSheet s = two_by_two();
  EXPECT_EQ(s.value(2, 1), 21.5);
  EXPECT_EQ(s.value(1, 2), 12.5);
  // Compared bit for bit, which would hold even for a NaN, a value not equal to itself.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(s.value(2, 2)), std::bit_cast<std::uint64_t>(special_value8(-1)));
  s.eight_byte = true;
  s.values8 = {0.1, 0.2, 0.3, 0.4};
  // The eight-byte values are now read although the four-byte ones are still there; 0.4 widened
  // from a float would not be equal.
  EXPECT_EQ(s.value(2, 2), 0.4);
}

}  // namespace
}  // namespace qta
