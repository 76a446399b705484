// Selection-condition files: saved and loaded again, compared with the byte
// layout, and tampered bodies refused.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_file.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Saves the shared condition to a file, compares the bytes with an independently built image,
// loads it back, and then feeds damaged bodies to the reader. Saving and loading both handle the
// header on unit 4 first, then the body, then close the unit, and that order has to stay. Set-up
// provides the shared variable count, the value width and the section buffers that the header
// routines work through.
class SelectionFileTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    case_selection_condition() = CaseSelectionCondition{};
    shared_settings().variable_count = 3;
    data_description().value_width = 4;
    // The vectors own the memory and the spans only point into it. Resizing a vector later would
    // leave its span dangling.
    for (std::size_t k = 0; k < b.size(); ++k) spans[k] = (b[k] = std::vector<std::byte>(2400));
  }
  // Saves the current condition as a selection file on unit 4.
  void save(const std::string& name, int width) {
    // The buffers outlive a single save, so the first is zeroed to keep bytes of an earlier header
    // out of the next file. The second carries the header text, blank-padded to its full 80
    // characters.
    std::fill(b[0].begin(), b[0].end(), std::byte{0});
    const std::string text = test::padded("conditions", 80);
    std::memcpy(b[1].data(), text.data(), 80);
    int n = 0, status = kWriteAnyway;
    SectionLengths lengths{};
    // The counts 2 and 3 written here have to agree with the cases and variables of the fixture
    // that the saved file is compared with.
    ASSERT_EQ(create_data_file_header(4, kSelectionKind, 2, 3, UnitName(name), "", 0, width, n, lengths, spans, status),
              0);
    ASSERT_EQ(write_selection_body(4), 0);
    close_unit(4);
  }
  // Opens a selection file on unit 4 and loads its body: the reader's result.
  int load(const std::string& name) {
    std::int32_t cases = 0;
    std::int16_t v = 0;
    int name_length = 0, sections = 2;
    SectionLengths lengths{};
    // A refused header gives -1, apart from the body reader's 0 and 1. A test that expects 1
    // therefore also proves that the header was accepted.
    if (open_data_file_header(false, 10, 1, 4, kSelectionKind, cases, v, UnitName(name), name_length, sections,
                              lengths, spans) != kHeaderAccepted)
      return -1;
    const int result = read_selection_body(4);
    close_unit(4);
    return result;
  }
  std::array<std::vector<std::byte>, kSectionBuffers> b;
  SectionBuffers spans;
};

// The condition compiles to eight words: 1 1001 -1 for V1=2.5, then 3 0 -3 for V3>V0, then -7 and
// -9. It covers a constant, a comparison of two variables and the case number as V0.
TEST_F(SelectionFileTest, SavedFileIsTheLayoutAndLoadsBack) {
  for (int width : {4, 8}) {
    SCOPED_TRACE(width);
    case_selection_condition() = CaseSelectionCondition{};
    data_description().value_width = static_cast<std::int16_t>(width);
    case_selection_condition().text = FixedText<152>("V1=2.5 OR NOT V3>V0");
    int position = 0;
    ASSERT_EQ(compile_selection_text(3, position), 0);
    case_selection_condition().mode = 0;
    mark_condition_unsaved();
    save("cond.sel", width);
    // Saving clears the unsaved mark in memory, but the file receives the flag as it was before,
    // which is why byte 512 is expected to be 1.
    EXPECT_EQ(check_selection_unsaved(), 0);

    test::SelectionFixture f;
    f.width = width;
    f.cases = 2;
    f.variables = 3;
    f.header_text = "conditions";
    f.mode = 0;
    f.constants = {2.5};
    f.code = {1, 1001, -1, 3, 0, -3, -7, -9};
    f.condition = "V1=2.5 OR NOT V3>V0";
    std::string expected = test::selection_file_bytes(f);
    expected[512] = 1;  // the changed flag as it stood
    EXPECT_EQ(dir.read("cond.sel"), expected);

    // The condition is copied and then reset, so the equalities below can only come from what was
    // read.
    const CaseSelectionCondition saved = case_selection_condition();
    case_selection_condition() = CaseSelectionCondition{};
    ASSERT_EQ(load("cond.sel"), 0);
    const CaseSelectionCondition& c = case_selection_condition();
    EXPECT_EQ(c.mode, 0);
    // The file holds a set flag, yet a freshly loaded condition counts as unchanged.
    EXPECT_EQ(c.changed, 0);
    EXPECT_EQ(c.next_constant, saved.next_constant);
    EXPECT_EQ(c.next_code, saved.next_code);
    EXPECT_EQ(c.code, saved.code);
    EXPECT_EQ(c.constants, saved.constants);
    EXPECT_EQ(c.text, saved.text);
  }
}

TEST_F(SelectionFileTest, TamperedBodiesAreRefusedAndChangeNothing) {
  // Each row starts from one valid body and edits a single thing, so a refusal can be put down to
  // that edit.
  auto body = [](auto edit) {
    test::SelectionFixture f;
    f.variables = 3;
    f.constants = {1.0, 2.0};
    f.code = {1, 1001, -1, 2, 1002, -2, -8};
    f.condition = "V1=1 AND V2<2";
    edit(f);
    return f;
  };
  // The first rows step outside the counter ranges, 1001 to 1152 for constants and 1 to 152 for
  // code. The later ones break the postfix rule: a comparison is two operands and a relation and
  // leaves one value, NOT needs one value, AND needs two, and exactly one must remain. In 1 1001
  // -1 -8 the AND finds only one.
  struct Case {
    const char* what;
    test::SelectionFixture fixture;
  } table[] = {
      {"next constant below 1001", body([](auto& f) { f.next_constant = 1000; })},
      {"next constant above 1152", body([](auto& f) { f.next_constant = 1153; })},
      {"next code 0", body([](auto& f) { f.next_code = -5; })},
      {"next code 153", body([](auto& f) { f.next_code = 153; })},
      {"variable beyond the file", body([](auto& f) { f.code[0] = 4; })},
      {"variable word 1000", body([](auto& f) { f.code[3] = 1000; })},
      {"constant not stored", body([](auto& f) { f.code[4] = 1003; })},
      {"relop missing", body([](auto& f) { f.code[2] = -7; })},
      {"AND on one value", body([](auto& f) { f.code = {1, 1001, -1, -8}; })},
      {"NOT on nothing", body([](auto& f) { f.code = {-7, 1, 1001, -1}; })},
      {"two values left", body([](auto& f) { f.code = {1, 1001, -1, 2, 1002, -1}; })},
      {"tokenizer code", body([](auto& f) { f.code = {1, 1001, -1, -10}; })},
      {"comparison cut short", body([](auto& f) { f.code = {1, 1001}; })},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    waits.clear();
    case_selection_condition() = CaseSelectionCondition{};
    // The text is a marker: if it survives, the refused body was not copied even in part.
    case_selection_condition().text = FixedText<152>("kept");
    dir.write("bad.sel", test::selection_file_bytes(c.fixture));
    EXPECT_EQ(load("bad.sel"), 1);
    EXPECT_EQ(case_selection_condition().text.str(), "kept");
    EXPECT_EQ(case_selection_condition().next_code, 1);
  }

  // 77 eight-byte constants do not fit the table.
  data_description().value_width = 8;
  // 77 constants of eight bytes need 616 bytes, one more than the 76 that fit. The code still
  // names only the first two, so the count alone is at fault.
  test::SelectionFixture wide = body([](auto&) {});
  wide.width = 8;
  wide.next_constant = 1001 + 77;
  wide.constants.resize(77, 1.0);
  dir.write("wide.sel", test::selection_file_bytes(wide));
  EXPECT_EQ(load("wide.sel"), 1);
  EXPECT_TRUE(shown(" This file is not a standard QTA data file"));

  // A body cut short is a read error.
  dir.write("short.sel", test::selection_file_bytes(body([](auto&) {})).substr(0, 530));
  // The width returns to 4 to match this file. Byte 512 already belongs to the body, so a cut at
  // 530 leaves it begun but unfinished.
  data_description().value_width = 4;
  EXPECT_EQ(load("short.sel"), 1);
  EXPECT_TRUE(shown(" Internal read error "));
}

// An empty program is valid in a file, although a program with code must leave one value.
TEST_F(SelectionFileTest, ClearedConditionSavesAndLoads) {
  case_selection_condition().text = FixedText<152>("");
  save("empty.sel", 4);
  ASSERT_EQ(load("empty.sel"), 0);
  EXPECT_EQ(case_selection_condition().next_code, 1);
}

}  // namespace
}  // namespace qta
