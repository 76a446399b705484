// The case reader on fixture files: values, case names, weights, the
// selection and the stops.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "shell/core/byte_codec.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/core/report_state.h"
#include "shell/core/units.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::FixtureValue;

// The weight, selection, condition and text buffer are program-wide, so each test starts by
// resetting them; a leftover weight or condition would change which cases count as used.
// open_fixture sets the input state to 3, which lets the stop tests see it fall to 1.
class CaseReaderTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    weight_state() = WeightState{};
    selection_active() = 0;
    case_selection_condition() = CaseSelectionCondition{};
    text_work_buffer() = TextWorkBuffer{};
  }
  void TearDown() override {
    selection_active() = 0;
    weight_state() = WeightState{};
    DataFileTest::TearDown();
  }
  void open_fixture(const test::RawFixture& f) {
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("cases.qta"), "cases.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
    shared_settings().word(kInputFileState) = 3;
  }
};

// Missing codes are NaN patterns as reals, and a NaN never equals itself, so they are compared as
// raw bits.
std::uint32_t bits4(std::span<const std::byte> r, std::size_t at) { return get_u32le(r, at); }

TEST_F(CaseReaderTest, ReadsValuesAndCaseNamesThenStopsAtTheEnd) {
  test::RawFixture f;
  f.names = {"AGE", "SEX", "INC"};
  f.case_name_length = 4;
  f.case_names = {"c1", "c2"};
  f.rows = {{31.0, 1.0, FixtureValue::special(-1)}, {45.0, 2.0, 1000.5}};
  open_fixture(f);
  // The case name goes into the text buffer at the output field's position, here columns 5 to 8,
  // padded with blanks to the declared length of 4.
  output_field().position = 5;
  // Eight bytes ahead of the values, then three 4-byte values at offsets 8, 12 and 16. The 0xAA
  // fill shows which bytes the reader did not touch.
  std::vector<std::byte> record(8 + 12, std::byte{0xAA});
  ASSERT_EQ(read_next_case(1, record), kCaseUsed);
  EXPECT_EQ(get_f32le(record, 8), 31.0f);
  EXPECT_EQ(get_f32le(record, 12), 1.0f);
  EXPECT_EQ(bits4(record, 16), 0xFFFFFFFFu);
  EXPECT_EQ(bits4(record, 0), 0xAAAAAAAAu) << "no selection: the case-number slot is left alone";
  EXPECT_EQ(bits4(record, 4), 0xAAAAAAAAu);
  EXPECT_EQ(std::string(text_work_buffer().columns(5, 4).data(), 4), "c1  ");
  ASSERT_EQ(read_next_case(2, record), kCaseUsed);
  EXPECT_EQ(get_f32le(record, 16), 1000.5f);
  EXPECT_EQ(std::string(text_work_buffer().columns(5, 4).data(), 4), "c2  ");
  EXPECT_TRUE(waits.empty());

  // The file holds two cases, so the third read comes up short: it stops with the message and
  // moves the input state from 3 to 1.
  EXPECT_EQ(read_next_case(3, record), kCaseStop);
  EXPECT_TRUE(shown(" Internal read error "));
  EXPECT_EQ(shared_settings().word(kInputFileState), 1);

  // After a rewind the first case can be read again, even though the last read ended in a stop.
  rewind_data_file();
  ASSERT_EQ(read_next_case(1, record), kCaseUsed);
  EXPECT_EQ(get_f32le(record, 8), 31.0f);
}

TEST_F(CaseReaderTest, TenFourByteVariablesFillBytes9To48) {
  test::RawFixture f;
  for (int j = 1; j <= 10; ++j) f.names.push_back(std::string("V") + std::to_string(j));
  f.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  open_fixture(f);
  // Ten values need 8 + 10 * 4 = 48 bytes; the 49th is a guard that must keep its 0x55.
  std::vector<std::byte> record(49, std::byte{0x55});
  ASSERT_EQ(read_next_case(1, record), kCaseUsed);
  EXPECT_EQ(record[48], std::byte{0x55});
  // Slots are counted from 1 in units of the value width, and at width 4 the first two cover the 8
  // leading bytes. Variable 1 is thus slot 3, whose position 9 is counted from 1 and equals offset
  // 8; variable 10 is slot 12 at offset 44.
  EXPECT_EQ(variable_slot(1), 3);
  EXPECT_EQ(get_case_value_position(3), 9);
  std::array<std::byte, 4> value{};
  get_case_value(value, record, variable_slot(10));
  EXPECT_EQ(get_f32le(value, 0), 10.0f);
  // Source and target are the same record, so the value of variable 10 replaces that of variable 1
  // in place.
  copy_case_value(record, variable_slot(10), record, variable_slot(1));
  EXPECT_EQ(get_f32le(record, 8), 10.0f);
  put_f32le(value, 0, -2.5f);
  put_case_value(value, record, 3);
  EXPECT_EQ(get_f32le(record, 8), -2.5f);
}

// Weights 0, -1, 0.5, 2 and a missing code: two cases used, weight sum 2.5.
TEST_F(CaseReaderTest, WeightsLeaveOutZeroNegativeAndMissing) {
  for (int width : {4, 8}) {
    SCOPED_TRACE(width);
    test::RawFixture f;
    f.names = {"X", "W"};
    f.width = width;
    f.rows = {{1, 0.0}, {2, -1.0}, {3, 0.5}, {4, 2.0}, {5, FixtureValue::special(-1)}};
    open_fixture(f);
    weight_state().on = true;
    weight_state().variable = 2;
    // Room for two 8-byte values, which also covers the 4-byte round.
    std::vector<std::byte> record(8 + 16);
    int used = 0;
    double sum = 0;
    std::vector<int> results;
    for (int c = 1; c <= 5; ++c) {
      results.push_back(read_next_case(c, record));
      if (results.back() == kCaseUsed) {
        ++used;
        sum += weight_state().weight8;
      }
    }
    // A used case gives 0 and one left out gives 1. Only cases 3 and 4 have a weight above zero,
    // and 0.5 + 2 makes the sum of 2.5.
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0, 0, 1}));
    EXPECT_EQ(used, 2);
    // The last case read has the missing code as its weight. It shows as 64 one bits at either
    // width, so a 4-byte code is widened as a code and not converted as a number.
    EXPECT_DOUBLE_EQ(sum, 2.5);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(weight_state().weight8), 0xFFFFFFFFFFFFFFFFull)
        << "the code keeps its bits in the 8-byte weight";
  }
}

TEST_F(CaseReaderTest, SelectionSeesTheCaseNumberAsVariableZero) {
  for (int width : {4, 8}) {
    SCOPED_TRACE(width);
    test::RawFixture f;
    f.names = {"X"};
    f.width = width;
    f.rows = {{1}, {FixtureValue::special(-3)}, {3}, {4}};
    open_fixture(f);
    // By case: 1 fails both comparisons, 2 passes only through V1=2, and 3 and 4 pass through
    // their case number.
    case_selection_condition().text = FixedText<152>("V0>2 OR V1=2");
    int position = 0;
    ASSERT_EQ(compile_selection_text(1, position), 0);
    selection_active() = 1;
    std::vector<std::byte> record(16, std::byte{0xAA});
    std::vector<int> results;
    for (int c = 1; c <= 4; ++c) results.push_back(read_next_case(c, record));
    // Case 2's code makes V1=2 true (unordered).
    EXPECT_EQ(results, (std::vector<int>{1, 0, 0, 0}));
    // Variable 0 lies one value width before variable 1, which starts at offset 8: offset 4 at
    // width 4, leaving the first four bytes alone, and offset 0 at width 8.
    if (width == 4) {
      EXPECT_EQ(get_f32le(record, 4), 4.0f);
      EXPECT_EQ(bits4(record, 0), 0xAAAAAAAAu);
    } else {
      EXPECT_EQ(get_f64le(record, 0), 4.0);
    }
  }
}

TEST_F(CaseReaderTest, EachPassAppliesTheConditionAsItStandsThen) {
  test::RawFixture f;
  f.names = {"X"};
  f.rows = {{1}, {2}, {1}, {2}};
  open_fixture(f);
  selection_active() = 1;
  std::vector<std::byte> record(12);
  // Compiles first and rewinds afterwards, so the pass that the rewind starts already has the new
  // condition.
  auto pass = [&](const char* text) {
    case_selection_condition().text = FixedText<152>(text);
    int position = 0;
    EXPECT_EQ(compile_selection_text(1, position), 0);
    rewind_data_file();
    std::vector<int> results;
    for (int c = 1; c <= 4; ++c) results.push_back(read_next_case(c, record));
    return results;
  };
  EXPECT_EQ(pass("V1=1"), (std::vector<int>{0, 1, 0, 1}));
  // The same size of code, so only the new pass tells it apart.
  EXPECT_EQ(pass("V1=2"), (std::vector<int>{1, 0, 1, 0}));
  // Case 1 now passes by its number and cases 2 and 4 by their value, which leaves out only case
  // 3.
  EXPECT_EQ(pass("V1=2 OR V0=1"), (std::vector<int>{0, 0, 1, 0}));
}

// 37 cases of a name and three values (17 bytes a case), so that cases
// straddle the edges of any read block: X = 1.5 c, Y = 37 c mod 100, and the
// weight W = c mod 4 (0 leaves the case out).
test::RawFixture straddling_fixture() {
  // A case takes 5 + 3 * 4 = 17 bytes, and 17 divides none of the larger block sizes used below,
  // so their edges fall inside cases.
  test::RawFixture f;
  f.names = {"X", "Y", "W"};
  f.case_name_length = 5;
  for (int c = 1; c <= 37; ++c) {
    f.case_names.push_back("n" + std::to_string(c));
    f.rows.push_back({1.5 * c, static_cast<double>(37 * c % 100), static_cast<double>(c % 4)});
  }
  return f;
}

// What one read gave: the result, and for a read case its values and name.
struct ReadCase {
  int result = -1;
  float x = 0, y = 0, w = 0;
  std::string name;
  bool operator==(const ReadCase&) const = default;
};

// Read block sizes: none, smaller than a case, one case, and larger ones.
constexpr std::uint32_t kBlockSizes[] = {0, 16, 17, 29, 100, 512, 4096, kUnitReadBufferBytes};

class BufferedCaseReaderTest : public CaseReaderTest {
 protected:
  // The header is accepted from the complete fixture, and only then do the bytes under test take
  // the file's place; that is how a file cut short can be open at all. Buffers are dropped after
  // the last write so that nothing read from the earlier contents survives, and then unit 3's
  // handle gets the block size, 0 meaning none.
  void open_with_block(const std::string& bytes, std::uint32_t block) {
    dir.write("cases.qta", bytes);
    test::RawFixture f = straddling_fixture();
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("cases.qta"), "cases.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
    // The fixture writer wrote the file anew: put the bytes under test back.
    dir.write("cases.qta", bytes);
    drop_read_buffers();
    set_read_buffer(unit_table().handle_of(3), block);
  }
  // Each call uses a fresh zeroed record, so a value left from the previous case cannot pass for a
  // new one. After a stop the values stay 0 and the name empty.
  ReadCase read_case(std::int32_t c) {
    std::vector<std::byte> record(8 + 12);
    output_field().position = 1;
    ReadCase r;
    r.result = read_next_case(c, record);
    if (r.result == kCaseStop) return r;
    r.x = get_f32le(record, 8);
    r.y = get_f32le(record, 12);
    r.w = get_f32le(record, 16);
    r.name = std::string(text_work_buffer().columns(1, 5).data(), 5);
    return r;
  }
};

TEST_F(BufferedCaseReaderTest, CasesAcrossBlockEdgesWithSelectionAndWeights) {
  const test::RawFixture f = straddling_fixture();
  // Independently: case c is selected when c > 3 and Y < 70, and used when
  // its weight is above 0 as well.
  std::vector<ReadCase> expected;
  // Worked out from the fixture's formulas and not through the reader. Case 3 fails on its number,
  // case 4 has Y = 48 but weight 0, case 5 has Y = 85, and case 6 with Y = 22 and weight 2 is the
  // first one used.
  for (int c = 1; c <= 37; ++c) {
    ReadCase r;
    const float y = static_cast<float>(37 * c % 100);
    const bool selected = c > 3 && y < 70;
    r.result = !selected || c % 4 == 0 ? kCaseLeftOut : kCaseUsed;
    r.x = static_cast<float>(1.5 * c);
    r.y = y;
    r.w = static_cast<float>(c % 4);
    r.name = test::padded("n" + std::to_string(c), 5);
    expected.push_back(r);
  }
  for (std::uint32_t block : kBlockSizes) {
    SCOPED_TRACE(block);
    open_with_block(test::raw_file_bytes(f), block);
    // The whole record is reset, not just the text, so that each block size compiles from the same
    // starting state.
    case_selection_condition() = CaseSelectionCondition{};
    case_selection_condition().text = FixedText<152>("V0>3 AND V2<70");
    int position = 0;
    ASSERT_EQ(compile_selection_text(3, position), 0);
    selection_active() = 1;
    weight_state().on = true;
    weight_state().variable = 3;
    std::vector<ReadCase> got;
    for (int c = 1; c <= 37; ++c) got.push_back(read_case(c));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(read_case(38).result, kCaseStop);
    EXPECT_TRUE(shown(" Internal read error ")) << "the end of the file is a short read";
    // open_with_block resets neither the selection, the weights nor the recorded waits, so each
    // round clears them for the next.
    waits.clear();
    selection_active() = 0;
    weight_state() = WeightState{};
  }
}

TEST_F(BufferedCaseReaderTest, ACutFileStopsAtTheSameCase) {
  // The header promises 37 cases; the file ends inside case 30's values.
  std::string bytes = test::raw_file_bytes(straddling_fixture());
  // Takes off the last 7 cases and 10 of the 17 bytes of case 30. What remains of that case is its
  // 5-byte name and 2 bytes of X.
  bytes.resize(bytes.size() - 7 * 17 - 10);
  for (std::uint32_t block : kBlockSizes) {
    SCOPED_TRACE(block);
    open_with_block(bytes, block);
    // With neither selection nor weights on, every complete case counts as used, whatever its W.
    for (int c = 1; c <= 29; ++c) ASSERT_EQ(read_case(c).result, kCaseUsed) << c;
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(read_case(30).result, kCaseStop);
    EXPECT_TRUE(shown(" Internal read error "));
    EXPECT_EQ(shared_settings().word(kInputFileState), 1);
    waits.clear();
  }
}

TEST_F(BufferedCaseReaderTest, AWriteBetweenReadsIsSeenByTheNextRead) {
  // With 17 a block holds a single case; with the larger sizes case 3 can already be in the buffer
  // when it is changed on disk.
  for (std::uint32_t block : {17u, 4096u, kUnitReadBufferBytes}) {
    SCOPED_TRACE(block);
    open_with_block(test::raw_file_bytes(straddling_fixture()), block);
    ASSERT_EQ(read_case(1).x, 1.5f);
    ASSERT_EQ(read_case(2).x, 3.0f);
    // X of case 3 through the unit, then Y through another handle.
    UnitTable& t = unit_table();
    // The 3 here is the unit, not the case. The write needs the unit's position for itself, so the
    // reading position is saved and put back; otherwise the next read would not start at case 3.
    const std::int32_t next = t.position_of(3);
    // Case 3 begins 2 * 17 bytes into the data, and its X follows the 5-byte name. Y comes 4 bytes
    // later, hence the 9 in the second write.
    t.position_of(3) = t.data_start_of(3) + 2 * 17 + 5;
    t.byte_count = 4;
    const std::string x = test::f32(99.5f);
    ASSERT_EQ(write_unit_block(3, std::as_bytes(std::span(x.data(), 4))), 0);
    t.position_of(3) = next;
    const DosHandle other = open_file_rw("cases.qta");
    const std::string y = test::f32(-7.0f);
    ASSERT_EQ(write_file_at(other, static_cast<std::uint32_t>(t.data_start_of(3) + 2 * 17 + 9),
                            std::as_bytes(std::span(y.data(), 4))),
              4);
    close_file(other);
    const ReadCase third = read_case(3);
    EXPECT_EQ(third.x, 99.5f);
    EXPECT_EQ(third.y, -7.0f);
    // Case 4 still gives 1.5 * 4, so the reader kept its place and the writes touched nothing
    // beyond case 3.
    EXPECT_EQ(read_case(4).x, 6.0f);
    // Another program rewrites the file in place: the next pass sees it.
    test::RawFixture changed = straddling_fixture();
    changed.rows[0][0] = 42.0;
    dir.write("cases.qta", test::raw_file_bytes(changed));
    // Case 1 was read before the rewrite, so the new 42 shows only if the rewind does not bring
    // back bytes buffered earlier.
    rewind_data_file();
    EXPECT_EQ(read_case(1).x, 42.0f);
  }
}

TEST_F(CaseReaderTest, BreakAnsweredYesStops) {
  test::RawFixture f;
  f.names = {"X"};
  f.rows = {{1}, {2}};
  open_fixture(f);
  std::vector<std::byte> record(12);
  // The first key raises the question and the second answers it.
  keys = {key::kCtrlC, 'y'};
  EXPECT_EQ(read_next_case(1, record), kCaseStop);
  EXPECT_TRUE(shown("Break current action? (Y/N)"));
  // Answering no lets the same call go on to read. It returns the first case without a rewind, so
  // the stopped call above had not moved the reading position.
  keys = {key::kCtrlC, 'n'};
  EXPECT_EQ(read_next_case(1, record), kCaseUsed);
  EXPECT_EQ(get_f32le(record, 8), 1.0f);
}

}  // namespace
}  // namespace qta
