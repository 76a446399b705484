// Label readers on fixture files: the window route, the direct route and
// the bounds of damaged label data.
#include <gtest/gtest.h>

#include "shell/data/data_file_header.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/data/value_labels.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::RawFixture;

// Each test opens a fixture as the data file on unit 3, gives the label code a window from
// window(), and calls the readers. The window state behind value_label_window() is shared, not a
// member of the fixture, so tests that depend on its contents load it or fill its fields
// themselves.
class ValueLabelTest : public test::DataFileTest {
 protected:
  // Opens the fixture as the data file on unit 3.
  void open_fixture(const RawFixture& f) {
    // A failed ASSERT in this helper leaves only the helper: the calling test runs on with the
    // handle it had before, kClosedHandle at first.
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("labels.qta"), "labels.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
    const std::int16_t v = opened.variables;
    const int sections = opened.sections;
    const auto& b = opened.buffers;
    handle = unit_table().handle_of(3);
    bases.clear();
    // Only a fixture with 8 sections has the table of long-label bases. It holds v + 1
    // little-endian 32-bit values, so 4 variables give 5 entries in 20 bytes.
    if (sections == 8)
      for (int j = 0; j <= v; ++j) bases.push_back(test::read_le32(std::string(reinterpret_cast<const char*>(b[7].data()), 4 * v + 4), 4 * static_cast<std::size_t>(j)));
  }
  // Blocks are allocated in 16-byte units, rounded up: 28 bytes take 2 units and 16640 take 1040.
  // The fixture keeps each address and frees it in TearDown, so a test must not free its window.
  LinearAddress window(std::uint32_t bytes) {
    LinearAddress a = allocate_dos_block((bytes + 15) / 16);
    EXPECT_NE(a, 0u);
    blocks.push_back(a);
    return a;
  }
  void TearDown() override {
    for (LinearAddress a : blocks) free_dos_block(a);
    DataFileTest::TearDown();
  }
  // Variable 2 has two labels, variable 3 refers to variable 2, variable 4 has three labels with
  // code 2 repeated, and variable 1 has none. The 50 and 60 character texts exceed the 40 that the
  // readers return. The expected counts, offsets and lengths in the tests depend on this layout.
  static RawFixture example() {
    RawFixture f;
    f.names = {"AGE", "SEX", "INC", "Q4"};
    f.variable_labels = {{4, std::string(50, 'x')}, {2, "Sex of respondent"}};
    f.value_labels = {{2, {{1.0f, "MALE"}, {2.0f, "FEMALE"}}}, {4, {{1.0f, "NO"}, {2.0f, "YES"}, {2.0f, "YES TOO"}}}};
    f.label_references = {{3, 2}};
    f.long_labels = {{{2, 2.0f}, "female respondent"}, {{4, 1.0f}, std::string(60, 'n')}};
    f.rows = {{1.0, 1.0, 1.0, 1.0}};
    return f;
  }
  DosHandle handle = kClosedHandle;
  // Zero-based by variable: bases[1] belongs to variable 2 and bases[3] to variable 4.
  std::vector<std::int32_t> bases;
  std::vector<LinearAddress> blocks;
};

TEST_F(ValueLabelTest, VariableLabelsAreFoundAndCutTo40) {
  open_fixture(example());
  int length = 0;
  FixedText<40> text;
  EXPECT_EQ(read_variable_label(handle, 2, length, text), 0);
  EXPECT_EQ(length, 17);
  EXPECT_EQ(text.str(), "Sex of respondent");
  EXPECT_EQ(read_variable_label(handle, 4, length, text), 0);
  EXPECT_EQ(length, 40);
  EXPECT_EQ(text.str(), std::string(40, 'x'));
  // A missing label is reported by result 1 together with a blank text and length 1, not length 0,
  // so callers must test the result.
  EXPECT_EQ(read_variable_label(handle, 1, length, text), 1);
  EXPECT_EQ(length, 1);
  EXPECT_TRUE(text.is_blank());
}

TEST_F(ValueLabelTest, WindowFollowsReferencesAndReadsLongLabels) {
  open_fixture(example());
  std::vector<std::int16_t> counts(4);
  std::vector<std::int32_t> offsets(4);
  ASSERT_EQ(load_value_label_index(handle, 4, counts, offsets, window(16640), 16640), 0);
  // A positive count is the variable's own number of labels, 0 means none, and a negative one
  // names the variable whose labels are shared: -2 for variable 3 points to variable 2.
  EXPECT_EQ(counts, (std::vector<std::int16_t>{0, 2, -2, 3}));
  // The argument is in and out: 3 goes in and the reference replaces it with 2. The long-label
  // reads below therefore use bases[1], the base of the variable that owns the labels.
  int variable = 3;
  ASSERT_EQ(locate_value_labels(variable, counts, offsets), 0);
  EXPECT_EQ(variable, 2);
  float code = 0;
  FixedText<8> label;
  int length = 0;
  std::int16_t long_offset = 0;
  get_value_label(1, code, label, length, long_offset);
  EXPECT_EQ(code, 1.0f);
  EXPECT_EQ(label.str(), "MALE");
  EXPECT_EQ(length, 4);
  // A negative long offset marks a value without a long label; handing it to read_value_long_label
  // gives result 1 and length 1.
  EXPECT_LT(long_offset, 0);
  FixedText<40> text;
  EXPECT_EQ(read_value_long_label(handle, bases[1], long_offset, length, text), 1);
  EXPECT_EQ(length, 1);
  get_value_label(2, code, label, length, long_offset);
  EXPECT_EQ(label.str(), "FEMALE");
  EXPECT_EQ(read_value_long_label(handle, bases[1], long_offset, length, text), 0);
  EXPECT_EQ(text.str(), "female respondent");
  EXPECT_EQ(length, 17);

  variable = 4;
  ASSERT_EQ(locate_value_labels(variable, counts, offsets), 0);
  get_value_label(1, code, label, length, long_offset);
  EXPECT_EQ(label.str(), "NO");
  EXPECT_EQ(length, 3) << "labels report at least 3";
  EXPECT_EQ(read_value_long_label(handle, bases[3], long_offset, length, text), 0);
  EXPECT_EQ(length, 40);
  variable = 1;
  EXPECT_EQ(locate_value_labels(variable, counts, offsets), 1);
}

// alpha_value_of_code searches the run chosen by the last successful locate_value_labels, so the
// variable must be located first.
TEST_F(ValueLabelTest, AlphaValueOfCodeFindsTheShortLabelOrAnswersBlanks) {
  open_fixture(example());
  std::vector<std::int16_t> counts(4);
  std::vector<std::int32_t> offsets(4);
  ASSERT_EQ(load_value_label_index(handle, 4, counts, offsets, window(16640), 16640), 0);
  int variable = 2;
  ASSERT_EQ(locate_value_labels(variable, counts, offsets), 0);
  FixedText<8> alpha;
  int length = 0;
  std::int16_t long_label = 0;
  EXPECT_EQ(alpha_value_of_code(2.0f, alpha, length, long_label), 0);
  EXPECT_EQ(alpha.str(), "FEMALE");
  EXPECT_EQ(length, 5) << "the used length minus 1";
  EXPECT_GE(long_label, 0);
  EXPECT_EQ(alpha_value_of_code(7.0f, alpha, length, long_label), 1);
  EXPECT_EQ(alpha.view(), "        ");
  EXPECT_EQ(length, 1);
  EXPECT_EQ(long_label, -1);
  // Emptying the run by hand, with the records still loaded, shows that the search is bounded by
  // current_count: code 1 was MALE a moment ago and is now not found.
  value_label_window().current_count = 0;  // a variable without labels
  EXPECT_EQ(alpha_value_of_code(1.0f, alpha, length, long_label), 1);
}

TEST_F(ValueLabelTest, SmallWindowReloadsAndRefusesARunLargerThanIt) {
  open_fixture(example());
  std::vector<std::int16_t> counts(4);
  std::vector<std::int32_t> offsets(4);
  // A record takes 14 bytes, so 28 bytes hold exactly the two records of variable 2.
  ASSERT_EQ(load_value_label_index(handle, 4, counts, offsets, window(28), 28), 0);
  int variable = 2;
  ASSERT_EQ(locate_value_labels(variable, counts, offsets), 0);
  variable = 4;  // 3 records = 42 bytes: never fits
  EXPECT_EQ(locate_value_labels(variable, counts, offsets), 1);
  variable = 2;
  // The refused run must not spoil the window: variable 2 can be located again and its second
  // record read.
  ASSERT_EQ(locate_value_labels(variable, counts, offsets), 0);
  float code = 0;
  FixedText<8> label;
  int length = 0;
  std::int16_t long_offset = 0;
  get_value_label(2, code, label, length, long_offset);
  EXPECT_EQ(label.str(), "FEMALE");
  get_value_label(3, code, label, length, long_offset);  // past the run
  EXPECT_TRUE(label.is_blank());
}

// The window fields are set directly, without load_value_label_index, so that the counts and
// offsets of each case reach locate_value_labels unchanged. The block holds 5 records, 70 bytes: 6
// records would need 84, and 32767 would need 458738. The two reference cycles must end instead of
// looping.
TEST_F(ValueLabelTest, DamagedCountsAndOffsetsEndSafely) {
  open_fixture(example());
  ValueLabelWindow& w = value_label_window();
  w.handle = handle;
  w.variables = 4;
  w.window_address = window(16640);
  w.window_capacity = 16640;
  struct Case {
    const char* what;
    std::vector<std::int16_t> counts;
    std::vector<std::int32_t> offsets;
  } table[] = {
      {"cycle", {-2, -1, 0, 0}, {0, 0, 0, 0}},
      {"self reference", {-1, 0, 0, 0}, {0, 0, 0, 0}},
      {"reference out of range", {-9, 0, 0, 0}, {0, 0, 0, 0}},
      {"run past block B", {6, 0, 0, 0}, {0, 0, 0, 0}},
      {"negative offset", {1, 0, 0, 0}, {-14, 0, 0, 0}},
      {"huge count", {32767, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    // Marks the window as holding no variables, so nothing loaded for one case can answer the
    // next.
    w.variables_in_window = 0;
    int variable = 1;
    EXPECT_EQ(locate_value_labels(variable, c.counts, c.offsets), 1);
  }
}

// The window starts at the first variable's offset even when that variable
// has no labels: a crafted offset there (the lowest int32) loads nothing,
// and the next variable's labels are still found.
TEST_F(ValueLabelTest, AnOffsetOutsideTheBlockStartsNoWindow) {
  open_fixture(example());
  std::vector<std::int16_t> counts(4);
  std::vector<std::int32_t> offsets(4);
  ASSERT_EQ(load_value_label_index(handle, 4, counts, offsets, window(16640), 16640), 0);
  // The three values cover both ends of the 32-bit range, where adding a length to the offset
  // could overflow, and the first value below the block.
  for (const std::int32_t damaged : {INT32_MIN, -1, INT32_MAX}) {
    SCOPED_TRACE(damaged);
    offsets[0] = damaged;
    // An unusable start is not an error: the result is 0 with no bytes loaded, and the next locate
    // has to load the window again from variable 2.
    EXPECT_EQ(load_value_label_window(counts, offsets, 1), 0);
    EXPECT_EQ(value_label_window().loaded_bytes, 0);
    int variable = 2;
    EXPECT_EQ(locate_value_labels(variable, counts, offsets), 0);
    EXPECT_EQ(value_label_window().current_count, 2);
  }
}

// The direct route takes neither window nor index. The last argument picks the direction: true
// searches by label and sets the code, false searches by code and sets the label. Lower-case
// "female" has to match the stored FEMALE.
TEST_F(ValueLabelTest, DirectLookupByLabelAndByCode) {
  open_fixture(example());
  float code = 0;
  FixedText<8> label("female");
  EXPECT_EQ(lookup_value_label(code, label, 2, true), 0);
  EXPECT_EQ(code, 2.0f);
  code = 2.0f;
  EXPECT_EQ(lookup_value_label(code, label, 4, false), 0);
  EXPECT_EQ(label.str(), "YES") << "the first record with the code wins";
  // Variable 3 shares the labels of variable 2, where code 1 is MALE. The window route would find
  // it; this one answers 1.
  code = 1.0f;
  EXPECT_EQ(lookup_value_label(code, label, 3, false), 1) << "references are not followed";
  label = FixedText<8>("MAYBE");
  EXPECT_EQ(lookup_value_label(code, label, 2, true), 1);
  // The fixture has 4 variables, so 9 tests a number beyond the last one.
  EXPECT_EQ(lookup_value_label(code, label, 9, true), 1);

  // A file with no labels at all must give the ordinary not-found answer and must not stop to wait
  // for a key.
  RawFixture plain;
  plain.names = {"A"};
  plain.rows = {{1.0}};
  open_fixture(plain);
  label = FixedText<8>("YES");
  EXPECT_EQ(lookup_value_label(code, label, 1, true), 1);
  EXPECT_TRUE(waits.empty());
}

}  // namespace
}  // namespace qta
