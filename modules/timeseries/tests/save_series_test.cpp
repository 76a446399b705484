// Save Series: the name rules, the input-file guard, and the files written,
// read back by the test's own reader of the format and by the shell's header
// reader; a failed or broken write leaves no file and an old one whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "modules/timeseries/save_series.h"
#include "modules/timeseries/series_store.h"
#include "shell/core/units.h"
#include "shell/data/data_file_header.h"
#include "shell/data/data_file_writer.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta::test {
namespace {

// Exercises series saving against real files in a test directory and compares the bytes written
// with expected ones. In SaveSeriesTest, open_input puts a raw file on unit 3 and its counts in
// the shared settings, load fills the global series store and descriptor from rows, and save
// writes a choice to disk. A copy of the current file needs the first two steps done before the
// third. The name test stands apart and uses neither files nor the store; it checks the verdict
// and the rewritten name together.
TEST(SeriesName, RightAlignedWithInnerBlanksAsUnderscoresAndNoRepeats) {
  struct Case {
    std::string typed;
    std::string stored;
    bool accepted;
  };
  const std::vector<FixedText<8>> others{FixedText<8>{"       X"}, FixedText<8>{"    ab_c"}};
  for (const Case& c : {Case{"ab c", "    ab_c", false}, Case{"ab c", "    ab_c", true}, Case{"X", "       X", false},
                        Case{"  a b", "     a_b", true}, Case{"ABCDEFGH", "ABCDEFGH", true}, Case{"", "        ", false}}) {
    static int n = 0;
    FixedText<8> name{c.typed};
    // The second "ab c" is the series' own entry (index 1): no repeat.
    const int own = n++ == 1 ? 1 : 5;
    // The name is rewritten in place even when it is refused: the first "ab c" repeats entry 1 and
    // fails, yet line up and underscore are still applied. An own index of 5 matches neither
    // entry, so a repeat of either one counts.
    EXPECT_EQ(validate_series_name(name, others, 2, own), c.accepted) << c.typed;
    if (!c.typed.empty()) {
      EXPECT_EQ(std::string(name.view()), c.stored) << c.typed;
    }
  }
}

std::string value4(float v) { return f32(v); }
// The tests expect these 0xFF bytes wherever an added series has no value, although the input
// files mark missing data with -9. The width follows the file: four bytes or eight.
const std::string kMissing4(4, '\xFF');
const std::string kMissing8(8, '\xFF');

// The series store, descriptor, unit table and settings are global, so a test that loops over
// several files must call open_input and load again for each of them.
class SaveSeriesTest : public DataFileTest {
 protected:
  // Returns void because the ASSERT macros leave the function with a plain return. The name goes
  // into the unit table before the unit is opened, and the counts are taken from the header just
  // read, not from the fixture.
  void open_input(const RawFixture& f) {
    input_bytes = raw_file_bytes(f);
    dir.write("input.qta", input_bytes);
    unit_name_table().of(3) = UnitName("input.qta");
    open_unit(3, UnitName("input.qta"));
    ASSERT_NE(unit_table().handle_of(3), kClosedHandle);
    shared_settings().input_file_name = FixedText<40>{"input.qta"};
    InputFileTables t;  // reads the header: the description is the input's
    ASSERT_EQ(read_input_file_tables(t), 0);
    shared_settings().case_count = t.cases;
    shared_settings().variable_count = t.variables;
  }
  // Loads X (and Y) from the columns of the rows as the series input does.
  void load(const std::vector<std::vector<float>>& rows, std::int16_t y_variable, float md = -9.0f) {
    series_store() = SeriesStore{};
    SeriesDescriptor& d = series_descriptor();
    d = SeriesDescriptor{};
    d.y_variable = y_variable;
    SeriesLoader loader(series_store(), y_variable, 3, md, md);
    for (std::size_t i = 0; i < rows.size(); ++i)
      loader.add_case(static_cast<std::int32_t>(i + 1), rows[i][0], y_variable > 0 ? rows[i][1] : 0.0f);
    // The loader decides how many values are kept, so the ranges come from its count and not from
    // rows.size(). Places count from 1: 100 rows with 80 leading values give the range 1 to 80.
    const int n = loader.finish().values;
    d.count = static_cast<std::int16_t>(n);
    d.x_first = 1;
    d.x_last = static_cast<std::int16_t>(n);
    d.y_present = y_variable >= 0 ? 1 : 0;
    d.y_first = 1;
    d.y_last = static_cast<std::int16_t>(d.y_present ? n : 0);
    d.x_name = FixedText<8>{"A"};
    d.y_name = FixedText<8>{"B"};
  }
  // Gives 0 when the file was written and 1 when the write failed or was broken off.
  int save(SeriesSaveChoice c, const std::string& name = "out.qta") {
    return write_saved_series(c, FixedText<40>{name}, FixedText<79>{"saved series"});
  }
  // The input exactly as written to disk, kept so that a copy's sections, labels and records can
  // be compared byte for byte.
  std::string input_bytes;
};

// The last cases x record bytes of a file are its data area, which starts
// at a multiple of 512.
std::string data_area(const std::string& bytes, int cases, int record) {
  const std::size_t size = static_cast<std::size_t>(cases) * static_cast<std::size_t>(record);
  EXPECT_GE(bytes.size(), size);
  EXPECT_EQ((bytes.size() - size) % 512, 0u);
  // Counting from the end avoids any need to know the header's length: 100 cases of 4 bytes are
  // the last 400 bytes.
  return bytes.substr(bytes.size() - size);
}

// One loaded series is saved twice into separate files, first with all cases and then as a range
// that begins before the series does.
TEST_F(SaveSeriesTest, EightyPlacesIntoAHundredCasesAndARangeBeforeTheSeriesStarts) {
  RawFixture f;
  f.names = {"A"};
  for (int i = 1; i <= 100; ++i) f.rows.push_back({i <= 80 ? FixtureValue(i) : FixtureValue(-9.0)});
  f.missing = {FixtureValue(-9.0)};
  open_input(f);
  std::vector<std::vector<float>> rows;
  for (int i = 1; i <= 100; ++i) rows.push_back({i <= 80 ? static_cast<float>(i) : -9.0f});
  load(rows, kNoSeriesY);
  ASSERT_EQ(series_descriptor().x_last, 80);

  // With all_cases set, the new file gets as many records as the input has cases, 100, though the
  // series holds only 80 values.
  SeriesSaveChoice all{.series = {1}, .names = {FixedText<8>{"    ab_c"}}, .separate = true, .all_cases = true,
                       .first_case = 1, .last_case = 100};
  ASSERT_EQ(save(all), 0);
  std::string bytes = dir.read("out.qta");
  ParsedDataFile p = parse_data_file(bytes);
  EXPECT_EQ(p.magic, "QTA ");
  EXPECT_EQ(p.cases, 100);
  EXPECT_EQ(p.variables, 1);
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.sections, 5);
  EXPECT_EQ(p.section[2], "    ab_c");
  EXPECT_EQ(p.section[3], std::string("\x08\x03", 2));
  EXPECT_EQ(p.section[4], kMissing4);
  std::string expected;
  // Places 81 to 100 lie past the end of the series and must be filled with the missing value, not
  // left out.
  for (int i = 1; i <= 100; ++i) expected += i <= 80 ? value4(static_cast<float>(i)) : kMissing4;
  EXPECT_EQ(data_area(bytes, 100, 4), expected);
  EXPECT_FALSE(dir.exists("out.$$$"));

  // Places 5 .. 20 of a series that starts at place 10.
  series_descriptor().x_first = 10;
  SeriesSaveChoice range = all;
  range.all_cases = false;
  range.first_case = 5;
  range.last_case = 20;
  ASSERT_EQ(save(range, "range.qta"), 0);
  bytes = dir.read("range.qta");
  // Both ends count: 20 - 5 + 1 = 16 records, of which places 5 to 9 are missing and places 10 to
  // 20 carry values.
  EXPECT_EQ(parse_data_file(bytes).cases, 16);
  expected.clear();
  for (int i = 5; i <= 20; ++i) expected += i >= 10 ? value4(static_cast<float>(i)) : kMissing4;
  EXPECT_EQ(data_area(bytes, 16, 4), expected);

  // The shell's header reader takes the file as a raw-data file.
  reset_data_description();
  std::array<std::vector<std::byte>, kSectionBuffers> storage;
  SectionBuffers buffers;
  for (std::size_t k = 0; k < storage.size(); ++k) {
    storage[k].assign(4096, std::byte{0});
    buffers[k] = storage[k];
  }
  SectionLengths lengths{};
  int sections = 0, name_length = 0;
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  EXPECT_EQ(open_data_file_header(false, 10, 1, 5, kRawDataKind, cases, variables, UnitName("out.qta"), name_length,
                                  sections, lengths, buffers),
            kHeaderAccepted);
  EXPECT_EQ(cases, 100);
  EXPECT_EQ(variables, 1);
  // data_start is a byte offset from 0, so it must equal the file size less the 400 bytes of data.
  EXPECT_EQ(static_cast<std::size_t>(data_description().data_start), dir.read("out.qta").size() - 100 * 4);
  close_unit(5);
}

// Gives three variables with case names, variable labels, value labels and a long label, but no
// rows. The caller adds seven, one for each case name.
RawFixture labelled_file(int width) {
  RawFixture f;
  f.names = {"A", "B", "C"};
  f.width = width;
  f.text = "monthly";
  f.case_name_length = 6;
  f.case_names = {"jan", "feb", "mar", "apr", "may", "jun", "jul"};
  f.missing = {FixtureValue(-9.0), FixtureValue(-9.0), FixtureValue(-1.0)};
  f.variable_labels = {{1, "Level"}, {3, "Kind"}};
  f.value_labels[3] = {{1.0f, "low"}, {2.0f, "high"}};
  f.long_labels[{3, 2.0f}] = "high, as measured";
  f.label_references[2] = 3;  // B shares C's labels: the copy keeps the reference
  return f;
}

// Copies of the current file: old records and labels unchanged, the series
// at the cases they came from; a leading missing X (cases 1-2) or Y (case 3)
// gives those cases the missing value.
TEST_F(SaveSeriesTest, CurrentCopyKeepsRecordsAndLabelsAndPlacesValuesAtTheirCases) {
  // Both value widths are run because the width changes the record length and the missing-value
  // bytes of the added series.
  for (int width : {4, 8}) {
    SCOPED_TRACE(width);
    RawFixture f = labelled_file(width);
    const std::vector<std::vector<float>> rows{{-9, 5, 1}, {-9, 6, 2}, {3, -9, 1}, {4, 8, 2},
                                               {5, 9, 1},  {6, 10, 2}, {7, 11, 1}};
    for (const auto& r : rows) f.rows.push_back({FixtureValue(r[0]), FixtureValue(r[1]), FixtureValue(r[2])});
    open_input(f);
    load(rows, 2);
    // X from case 4 (Y missing at case 3, X missing at cases 1-2): places 1..4.
    ASSERT_EQ(series_descriptor().x_last, 4);
    ASSERT_EQ(series_store().case_of_place[0], 4);
    // The order of the choice is the order in the file: Y is series 2 and comes first, so its name
    // and values precede those of X.
    SeriesSaveChoice c{.series = {2, 1}, .names = {FixedText<8>{"       Y"}, FixedText<8>{"       X"}},
                       .separate = false, .all_cases = true, .first_case = 1, .last_case = 7};
    ASSERT_EQ(save(c), 0);
    const std::string bytes = dir.read("out.qta");
    const ParsedDataFile in = parse_data_file(input_bytes);
    const ParsedDataFile p = parse_data_file(bytes);
    EXPECT_EQ(p.cases, 7);
    EXPECT_EQ(p.variables, 5);
    EXPECT_EQ(p.width, width);
    ASSERT_EQ(p.sections, 8);
    EXPECT_EQ(p.section[1], padded("saved series", 80));
    EXPECT_EQ(p.section[2], in.section[2] + "       Y       X");
    EXPECT_EQ(p.section[3], in.section[3] + std::string("\x08\x03\x08\x03", 4));
    const std::string& md = width == 8 ? kMissing8 : kMissing4;
    EXPECT_EQ(p.section[4], in.section[4] + md + md);
    // Sections 5 and 6 grow by a zero entry for each added variable, while section 7 repeats its
    // last four bytes for each of them.
    EXPECT_EQ(p.section[5], in.section[5] + le16(0) + le16(0));
    EXPECT_EQ(p.section[6], in.section[6] + le32(0) + le32(0));
    const std::string last_base = in.section[7].substr(in.section[7].size() - 4);
    EXPECT_EQ(p.section[7], in.section[7] + last_base + last_base);
    // Section 1 names the label block sizes; the blocks follow the sections.
    EXPECT_EQ(p.section[0], in.section[0]);
    const auto labels = static_cast<std::size_t>(read_le32(in.section[0], 0) + read_le32(in.section[0], 4) +
                                                 read_le32(in.section[0], 8));
    // Without this the comparison of the label blocks could pass on two empty strings.
    ASSERT_GT(labels, 0u);
    EXPECT_EQ(bytes.substr(p.sections_end, labels), input_bytes.substr(in.sections_end, labels));

    // The 6 is the case name length. With width 4 an old record has 18 bytes and a new one 26;
    // with width 8 they have 30 and 46.
    const int old_record = 6 + 3 * width;
    const std::string old_data = data_area(input_bytes, 7, old_record);
    const std::string data = data_area(bytes, 7, old_record + 2 * width);
    auto v = [&](float x) { return width == 8 ? f64(x) : f32(x); };
    // Y was missing at case 3: every place is one case later than case 3.
    const std::vector<std::string> y{md, md, md, v(8), v(9), v(10), v(11)};
    const std::vector<std::string> x{md, md, md, v(4), v(5), v(6), v(7)};
    // A new record is the old one unchanged, followed by the Y value and then the X value.
    for (int i = 0; i < 7; ++i) {
      const std::string record = data.substr(static_cast<std::size_t>(i * (old_record + 2 * width)),
                                             static_cast<std::size_t>(old_record + 2 * width));
      EXPECT_EQ(record.substr(0, static_cast<std::size_t>(old_record)),
                old_data.substr(static_cast<std::size_t>(i * old_record), static_cast<std::size_t>(old_record)));
      EXPECT_EQ(record.substr(static_cast<std::size_t>(old_record)), y[static_cast<std::size_t>(i)] +
                                                                         x[static_cast<std::size_t>(i)])
          << "case " << i + 1;
    }
  }
}

// In a copy of the current file, first_case and last_case select places of the series, not cases
// of the file. The two leading missing values put place 1 at case 3.
TEST_F(SaveSeriesTest, CurrentRangeCountsSeriesPlaces) {
  RawFixture f;
  f.names = {"A"};
  const std::vector<std::vector<float>> rows{{-9}, {-9}, {3}, {4}, {5}, {6}};
  for (const auto& r : rows) f.rows.push_back({FixtureValue(r[0])});
  f.missing = {FixtureValue(-9.0)};
  open_input(f);
  load(rows, kNoSeriesY);
  SeriesSaveChoice c{.series = {1}, .names = {FixedText<8>{"       A"}}, .separate = false, .all_cases = false,
                     .first_case = 2, .last_case = 3};
  ASSERT_EQ(save(c), 0);
  // All six records remain although the range covers two places. Each has 8 bytes: the old A, then
  // the added value at offset 4.
  const std::string data = data_area(dir.read("out.qta"), 6, 8);
  // Places 2 and 3 are cases 4 and 5.
  const std::vector<std::string> added{kMissing4, kMissing4, kMissing4, value4(4), value4(5), kMissing4};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(data.substr(i * 8 + 4, 4), added[i]) << "case " << i + 1;
}

TEST_F(SaveSeriesTest, InputFileIsRefusedAsTheSameFileWhateverTheSpelling) {
  RawFixture f;
  f.names = {"A"};
  f.rows = {{1}, {2}, {3}};
  open_input(f);
  EXPECT_EQ(check_not_input_file(FixedText<40>{"input.qta"}), 1);
  EXPECT_EQ(check_not_input_file(FixedText<40>{"INPUT.QTA"}), 1);
  EXPECT_EQ(check_not_input_file(FixedText<40>{".\\input.qta"}), 1);
  EXPECT_EQ(check_not_input_file(FixedText<40>{"other.qta"}), 0);
}

// Starts from an existing out.qta and a save large enough to be stopped halfway: 2000 records of 8
// bytes make 16000 bytes of data.
class SaveSeriesFailureTest : public SaveSeriesTest {
 protected:
  void SetUp() override {
    SaveSeriesTest::SetUp();
    RawFixture f;
    f.names = {"A"};
    std::vector<std::vector<float>> rows;
    for (int i = 1; i <= 2000; ++i) {
      f.rows.push_back({FixtureValue(i)});
      rows.push_back({static_cast<float>(i)});
    }
    f.missing = {FixtureValue(-9.0)};
    open_input(f);
    load(rows, kNoSeriesY);
    // This content must survive a failed save, which shows that the old file is not replaced
    // before the new one is complete.
    dir.write("out.qta", "old file");
  }
  SeriesSaveChoice choice{.series = {1}, .names = {FixedText<8>{"       A"}}, .separate = false, .all_cases = true,
                          .first_case = 1, .last_case = 2000};
};

TEST_F(SaveSeriesFailureTest, FullDiskLeavesNoFileAndTheOldOneWhole) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The data alone
  // exceeds 4096 bytes, which makes a write fail partway.
  small.rlim_cur = 4096;
  // Crossing the file size limit raises SIGXFSZ, which would end the test process by default. Once
  // it is ignored, the write returns an error that the code under test can handle.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = save(choice);
  // The limit holds for the whole process, so it is put back before any expectation is checked.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dir.read("out.qta"), "old file");
  EXPECT_FALSE(dir.exists("out.$$$"));
  EXPECT_TRUE(shown(" Internal write error "));
}

TEST_F(SaveSeriesFailureTest, BreakLeavesNoFile) {
  // Both keys are queued beforehand because save runs to its end in a single call.
  keys.push_back(key::kCtrlBreak);
  keys.push_back('y');
  EXPECT_EQ(save(choice), 1);
  EXPECT_EQ(dir.read("out.qta"), "old file");
  EXPECT_FALSE(dir.exists("out.$$$"));
}

}  // namespace
}  // namespace qta::test
