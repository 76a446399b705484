// Saved scores file: the header and label blocks written for the chosen
// variables, read back by the shell's header reader and by the test's own
// reader of the format; the dialog's refusals (the input file's own name, a
// repeated variable) and its question before an existing file is replaced.
#include <gtest/gtest.h>

#include "modules/nonlinear/saved_scores.h"
#include "modules/nonlinear/tests/nonlinear_screen_test_support.h"
#include "shell/data/data_file_header.h"
#include "shell/core/units.h"
#include "tests/data_file_fixture.h"

namespace qta::test {
namespace {

RawFixture labelled_input(int width = 4) {
  RawFixture f;
  f.names = {"AGE", "SEX", "INC"};
  f.width = width;
  f.text = "survey";
  f.rows = {{30, 1, 100}, {40, 2, 200}, {50, 1, 300}};
  f.missing = {FixtureValue(-1.0), FixtureValue(9.0), FixtureValue(-9999.0)};
  f.variable_labels = {{2, "Sex of the person"}, {3, "Income"}};
  f.value_labels[2] = {{1.0f, "male"}, {2.0f, "female"}};
  f.long_labels[{2, 2.0f}] = "female, as stated";
  f.label_references[3] = 2;  // INC shares the labels of SEX (odd, but the format allows it)
  return f;
}

class SavedScoresTest : public NonlinearScreenTest {
 protected:
  void open_input(const RawFixture& f) {
    dir.write("input.qta", raw_file_bytes(f));
    unit_name_table().of(3) = UnitName("input.qta");
    open_unit(3, UnitName("input.qta"));
    ASSERT_NE(unit_table().handle_of(3), kClosedHandle);
    shared_settings().word(kInputFileState) = 3;
  }
  // Writes the file for the chosen variables and returns its bytes.
  std::string write(std::vector<std::int16_t> chosen, std::int32_t cases) {
    InputFileTables input;
    EXPECT_EQ(read_input_file_tables(input), 0);
    int status = 1;
    write_scores_data_file(kScoresUnit, chosen, input, nonlinear_score_variables(), FixedText<40>{"scores.qta"}, status,
                           cases);
    EXPECT_EQ(status, 0);
    close_unit(kScoresUnit);
    return dir.read("scores.qta");
  }
};

TEST_F(SavedScoresTest, ChosenVariablesKeepTheirTablesAndLabelsUnderNewNumbers) {
  open_input(labelled_input());
  const std::string bytes = write({2, 3}, 5);
  const ParsedDataFile p = parse_data_file(bytes);
  EXPECT_EQ(p.magic, "QTA ");
  EXPECT_EQ(p.kind, -9876);
  EXPECT_EQ(p.variables, 4);
  EXPECT_EQ(p.cases, 5);
  EXPECT_EQ(p.width, 4);
  ASSERT_EQ(p.sections, 8);
  EXPECT_EQ(p.section[1], padded("survey", 80));
  EXPECT_EQ(p.section[2], "SEX     INC     PREDICTDRESIDUAL");
  EXPECT_EQ(p.section[3], std::string("\x06\x03\x06\x03\x08\x02\x08\x02", 8));
  EXPECT_EQ(p.section[4], f32(9.0f) + f32(-9999.0f) + f32(-9999.0f) + f32(-9999.0f));
  // Both chosen variables carry the two labels (INC's reference became a copy).
  EXPECT_EQ(p.section[5], le16(2) + le16(2) + le16(0) + le16(0));
  EXPECT_EQ(p.section[6], le32(0) + le32(28) + le32(0) + le32(0));
  // Block A renumbered: SEX is 1, INC is 2.
  const std::string a = le16(1) + std::string(1, 17) + "Sex of the person" + le16(2) + std::string(1, 6) + "Income";
  EXPECT_NE(bytes.find(a), std::string::npos);
  EXPECT_NE(bytes.find(f32(2.0f) + padded("female", 8)), std::string::npos);
  EXPECT_NE(bytes.find("female, as stated"), std::string::npos);

  // The shell's reader accepts it as a raw-data file of 4 variables, once
  // the five records the header counts follow it.
  std::string with_records = bytes;
  with_records.resize((bytes.size() + 511) / 512 * 512 + 5 * 4 * 4, '\0');
  dir.write("scores.qta", with_records);
  reset_data_description();
  std::array<std::vector<std::byte>, kSectionBuffers> storage;
  SectionBuffers buffers;
  for (std::size_t k = 0; k < storage.size(); ++k) {
    storage[k].assign(4096, std::byte{0});
    buffers[k] = storage[k];
  }
  SectionLengths lengths{};
  int sections = 0;
  int name_length = 0;
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  EXPECT_EQ(open_data_file_header(false, 10, 1, 5, kRawDataKind, cases, variables, UnitName("scores.qta"), name_length,
                                  sections, lengths, buffers),
            kHeaderAccepted);
  EXPECT_EQ(variables, 4);
  EXPECT_EQ(cases, 5);
  EXPECT_EQ(data_description().value_label_bytes, 2 * 2 * 14);
  close_unit(5);
}

TEST_F(SavedScoresTest, EmptyListGivesTheTwoScoresOnlyInTheInputWidth) {
  open_input(labelled_input(8));
  const std::string bytes = write({}, 3);
  const ParsedDataFile p = parse_data_file(bytes);
  EXPECT_EQ(p.variables, 2);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.sections, 5);  // no labels
  EXPECT_EQ(p.section[2], "PREDICTDRESIDUAL");
  EXPECT_EQ(p.section[4], f64(-9999.0) + f64(-9999.0));
  EXPECT_EQ(data_description().data_start, 512);  // the description is the new file's: rows from 512
}

TEST_F(SavedScoresTest, SortingRefusesARepeatedVariable) {
  std::vector<std::int16_t> list = {5, 2, 9};
  EXPECT_TRUE(sort_variable_list(list));
  EXPECT_EQ(list, (std::vector<std::int16_t>{2, 5, 9}));
  list = {3, 1, 3};
  EXPECT_FALSE(sort_variable_list(list));
}

TEST_F(SavedScoresTest, DialogRefusesTheInputFileAndAsksBeforeReplacing) {
  open_input(labelled_input());
  dir.write("old.qta", "keep me");
  press(key::kCtrlBackspace);
  type("input.qta");
  press(key::kEnter);   // refused
  press(key::kEnter);   // the message's key
  press(key::kCtrlBackspace);
  type("old.qta");
  press(key::kEnter);
  type("n");            // do not replace
  press(key::kCtrlBackspace);
  type("new.qta");
  press(key::kEnter);
  type("1 1");
  press(key::kEnter);   // a repeated variable
  press(key::kEnter);   // the message's key
  press(key::kCtrlBackspace);
  type("1");
  press(key::kEnter);
  std::int16_t chosen = -1;
  EXPECT_EQ(save_scores_dialog(chosen), 0);
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(shown(" This is the input data file; choose another name.", 25));
  EXPECT_TRUE(shown("old.qta OVERWRITE? (Y/N) ", 25));  // after the name, before replacing
  EXPECT_TRUE(shown("PRED./RESIDUAL scores ", 22));  // the naming window's prompt
  EXPECT_TRUE(shown(" Each variable in the list can only appear once.  ", 25));
  EXPECT_EQ(dir.read("old.qta"), "keep me");
  EXPECT_EQ(dir.read("input.qta"), raw_file_bytes(labelled_input()));
  EXPECT_FALSE(dir.exists("new.qta"));  // in place only once whole
  EXPECT_EQ(commit_unit(kScoresUnit), 0);
  EXPECT_EQ(parse_data_file(dir.read("new.qta")).variables, 3);
}

TEST_F(SavedScoresTest, EscapeInTheNameLeavesNoFile) {
  open_input(labelled_input());
  press(key::kEscape);
  std::int16_t chosen = -1;
  EXPECT_EQ(save_scores_dialog(chosen), 1);
  EXPECT_FALSE(dir.exists("noname.qta"));
  EXPECT_FALSE(dir.exists("noname"));
}

}  // namespace
}  // namespace qta::test
