// The header reader and writer against files built from the byte layout.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/data/data_file_header.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::FixtureValue;
using test::RawFixture;

// Buffers sized for the largest file the reader takes (300 variables, w = 8).
struct Sections {
  // Most sizes are 300 times an entry: 8 bytes for a name, 2 for a format, 4 for an offset. The
  // eighth holds one entry more than there are variables, hence 1204. The sixth is 2400 because a
  // matrix file keeps 8 bytes per variable there, where a raw file keeps 2.
  std::array<std::vector<std::byte>, kSectionBuffers> bytes{
      std::vector<std::byte>(20),   std::vector<std::byte>(80),   std::vector<std::byte>(2400),
      std::vector<std::byte>(600),  std::vector<std::byte>(2400), std::vector<std::byte>(2400),
      std::vector<std::byte>(1200), std::vector<std::byte>(1204), std::vector<std::byte>(2400)};
  // The spans view the vectors as they are at the call, so a test that resizes a buffer must do so
  // before calling this.
  SectionBuffers spans() {
    SectionBuffers s;
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = bytes[k];
    return s;
  }
  // k is the section number counted from 1. The section has no terminator, so the caller gives the
  // number of bytes wanted, which must lie within the buffer.
  std::string text(int k, std::size_t n) const {
    return std::string(reinterpret_cast<const char*>(bytes[static_cast<std::size_t>(k - 1)].data()), n);
  }
};

// Turns pairs of hex digits into bytes and skips blanks between pairs: "1400 50" gives the three
// bytes 14, 00 and 50. A single digit left at the end is dropped, because the loop needs two
// characters.
std::string hex_bytes(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

// A small file that uses the optional parts together: a variable label, value labels, a label
// reference, a long label, case names and a missing value. Each record is a 4-character case name
// and three 4-byte values, 16 bytes in all.
RawFixture worked_example() {
  RawFixture f;
  f.names = {"AGE", "SEX", "INC"};
  f.text = "test file";
  f.variable_labels = {{2, "Sex of respondent"}};
  f.value_labels = {{2, {{1.0f, "MALE"}, {2.0f, "FEMALE"}}}};
  // Variable 3 shares the labels of variable 2. In the bytes this becomes a count of -2 (FEFF) in
  // the sixth section, and no label records are written a second time.
  f.label_references = {{3, 2}};
  f.long_labels = {{{2, 2.0f}, "female respondent"}};
  f.case_name_length = 4;
  f.case_names = {"c1", "c2"};
  f.rows = {{31.0, 1.0, FixtureValue::special(-1)}, {45.0, 2.0, 1000.5}};
  return f;
}

// Builds a file with no labels or case names, which therefore needs only five sections. All values
// of a case are the same number, 1 for the first case, 2 for the second.
RawFixture plain_file(int variables, int cases, int width = 4) {
  RawFixture f;
  for (int j = 1; j <= variables; ++j) f.names.push_back(std::string("V") + std::to_string(j));
  for (int i = 0; i < cases; ++i) f.rows.emplace_back(static_cast<std::size_t>(variables), FixtureValue(i + 1.0));
  f.width = width;
  f.text = "plain";
  return f;
}

// Keeps what the reader hands back as members, so that a test can call open() and then look at the
// counts, lengths and buffers.
class HeaderReaderTest : public test::DataFileTest {
 protected:
  // name_length and sections are passed by reference and keep their value from an earlier call, so
  // both are set again each time. The 10 is the screen row of the first report line; the second
  // line goes on row 11.
  int open(const std::string& name, std::int32_t kind = kRawDataKind, bool header_only = false, int wanted = 0) {
    name_length = 0;
    sections = wanted;
    return open_data_file_header(header_only, 10, 1, 3, kind, cases, variables, UnitName(name), name_length,
                                 sections, lengths, buffers.spans());
  }
  // The counts start at -1, which no accepted file gives, so a count that was not filled in is
  // seen.
  std::int32_t cases = -1;
  std::int16_t variables = -1;
  int name_length = 0;
  int sections = 0;
  SectionLengths lengths{};
  Sections buffers;
};

TEST_F(HeaderReaderTest, WorkedExampleHasItsExactBytesAndReadsBack) {
  // Integers are little-endian: 6CD9FFFF is -9876, the raw-data kind, followed by 2 cases, 3
  // variables, width 4 and 8 sections. The next eight 16-bit numbers are the section lengths, 20,
  // 80, 24, 6, 12, 6, 12 and 16. The first section then gives the label areas as 20, 28 and 22
  // bytes and the case names as 4.
  const std::string expected =
      std::string("QTA ") + hex_bytes("6CD9FFFF 02000000 03000000 04000000 08000000") +
      hex_bytes("1400 5000 1800 0600 0C00 0600 0C00 1000") +
      hex_bytes("14000000 1C000000 16000000 04000000 0000 0000") + test::padded("test file", 80) +
      "AGE     SEX     INC     " + hex_bytes("0603 0603 0603") + hex_bytes("003C1CC6 003C1CC6 003C1CC6") +
      hex_bytes("0000 0200 FEFF") + hex_bytes("00000000 00000000 00000000") +
      hex_bytes("00000000 00000000 16000000 16000000") + hex_bytes("0200 11") + "Sex of respondent" +
      hex_bytes("0000803F") + "MALE    " + hex_bytes("FFFF") + hex_bytes("00000040") + "FEMALE  " +
      hex_bytes("0000") + hex_bytes("00000000 11") + "female respondent";
  std::string file = test::raw_file_bytes(worked_example());
  // The header and labels end at byte 286 and are filled with zeros up to 512; two records of 16
  // bytes bring the file to 544.
  ASSERT_EQ(file.size(), 544u);
  EXPECT_EQ(file.substr(0, 286), expected);
  EXPECT_EQ(file.substr(286, 512 - 286), std::string(226, '\0'));
  // Case names are padded to 4 characters. The missing value is stored as FFFFFFFF, a bit pattern
  // that is not an ordinary number.
  EXPECT_EQ(file.substr(512), "c1  " + hex_bytes("0000F841 0000803F FFFFFFFF") + "c2  " +
                                  hex_bytes("00003442 00000040 00207A44"));

  dir.write("example.qta", file);
  ASSERT_EQ(open("example.qta"), kHeaderAccepted);
  EXPECT_EQ(cases, 2);
  EXPECT_EQ(variables, 3);
  EXPECT_EQ(sections, 8);
  EXPECT_EQ(name_length, 11);
  EXPECT_EQ((std::vector<int>(lengths.begin(), lengths.begin() + 8)), (std::vector<int>{20, 80, 24, 6, 12, 6, 12, 16}));
  EXPECT_EQ(buffers.text(2, 9), "test file");
  EXPECT_EQ(buffers.text(3, 24), "AGE     SEX     INC     ");
  const DataDescription& d = data_description();
  // The fixed part (24) and the length table (16) put the first section at 40. The first five
  // sections take 142 bytes, so the sixth starts at 182, and the last three take 34, ending at
  // 216. Adding the label areas of 20 and 28 bytes gives 236 and 264.
  EXPECT_EQ(d.section6_offset, 182);
  EXPECT_EQ(d.header_end, 216);
  EXPECT_EQ(d.value_label_start, 236);
  EXPECT_EQ(d.long_label_start, 264);
  EXPECT_EQ(d.data_start, 512);
  EXPECT_EQ(d.variable_label_bytes, 20);
  EXPECT_EQ(d.value_label_bytes, 28);
  EXPECT_EQ(d.long_label_bytes, 22);
  EXPECT_EQ(d.case_name_length, 4);
  EXPECT_TRUE(d.has_variable_labels && d.has_value_labels && d.has_long_labels && d.has_case_names);
  EXPECT_FALSE(d.eight_byte_values);
  EXPECT_EQ(d.data_state & 1, 1);
  // The description points into the caller's buffer and holds no copy of the names, so that buffer
  // must outlive its use.
  EXPECT_EQ(d.names_address, buffers.bytes[2].data());
  EXPECT_EQ(unit_table().position_of(3), 512);
  EXPECT_EQ(unit_table().data_start_of(3), 512);
  EXPECT_NE(unit_table().handle_of(3), kClosedHandle);
  EXPECT_TRUE(waits.empty());
}

// Data starts of files without labels: 134 + (w + 10)v + A rounded up to 512.
TEST_F(HeaderReaderTest, DataStartFollowsTheLayout) {
  // 26 variables of width 4 end at 134 + 14 x 26 = 498, so the data start at 512. 27 end at
  // exactly 512 and need no further block, while 28 end at 526 and move the data to 1024. 300
  // variables of width 8 end at 5534, rounded up to 5632.
  struct Case {
    int variables, width;
    std::int32_t data_start;
  } cases_[] = {{26, 4, 512}, {27, 4, 512}, {28, 4, 1024}, {300, 8, 5632}, {1, 8, 512}};
  for (const auto& c : cases_) {
    SCOPED_TRACE(c.variables);
    dir.write("f.qta", test::raw_file_bytes(plain_file(c.variables, 1, c.width)));
    ASSERT_EQ(open("f.qta"), kHeaderAccepted);
    EXPECT_EQ(data_description().data_start, c.data_start);
    EXPECT_EQ(data_description().value_width, c.width);
    EXPECT_EQ(sections, 5);
  }
}

TEST_F(HeaderReaderTest, WidthBelowFiveIsFourAndHeaderOnlyLeavesPositions) {
  std::string file = test::raw_file_bytes(plain_file(3, 2));
  // Byte 16 holds the width. The values were written 4 bytes wide, so reading a stored 2 as 4
  // still fits the data.
  file.replace(16, 4, test::le32(2));
  dir.write("w2.qta", file);
  ASSERT_EQ(open("w2.qta"), kHeaderAccepted);
  EXPECT_EQ(data_description().value_width, 4);

  reset_data_description();
  // 77 and the 9 passed below are marks: a header-only read must fill the text buffer and leave
  // the position, the section count and the description alone.
  unit_table().position_of(3) = 77;
  ASSERT_EQ(open("w2.qta", kRawDataKind, true, 9), kHeaderAccepted);
  EXPECT_EQ(buffers.text(2, 5), "plain");
  EXPECT_EQ(data_description().data_state, 0);
  EXPECT_EQ(data_description().data_start, 0);
  EXPECT_EQ(sections, 9) << "header-only mode leaves the caller's count";
  EXPECT_EQ(unit_table().position_of(3), 77);
}

// A raw file with 0 cases is refused unless its header carries an allowance; a matrix file has 0
// cases by its nature and passes without one.
TEST_F(HeaderReaderTest, EmptyFilesPassOnlyWithTheAllowanceOrAsAMatrix) {
  RawFixture f = plain_file(2, 0);
  dir.write("empty.qta", test::raw_file_bytes(f));
  EXPECT_EQ(open("empty.qta"), kHeaderRefused);
  EXPECT_TRUE(shown(" Empty file ", 25));
  EXPECT_EQ(unit_table().handle_of(3), kClosedHandle);

  f.allowance = 3;
  dir.write("allowed.qta", test::raw_file_bytes(f));
  EXPECT_EQ(open("allowed.qta"), kHeaderAccepted);
  EXPECT_EQ(cases, 0);

  // A matrix as the matrix saver writes it: 6 sections, 0 cases.
  const int v = 2;
  // The matrix is put together by hand, with six sections whose fifth and sixth take 2 and 8 bytes
  // per variable. It ends at byte 176, yet the position becomes 512: the start of the data is
  // worked out from the header and not from the file's length.
  std::string m = std::string("QTA ") + test::le32(kMatrixKind) + test::le32(0) + test::le32(v) + test::le32(8) + test::le32(6);
  for (int l : {20, 80, 8 * v, 2 * v, 2 * v, 8 * v}) m += test::le16(l);
  m += std::string(20, '\0') + test::padded("matrix", 80) + "A       B       " + std::string(2 * v, '\x06') +
       test::le16(1) + test::le16(1) + std::string(8 * v, '\0');
  dir.write("matrix.qta", m);
  ASSERT_EQ(open("matrix.qta", kMatrixKind), kHeaderAccepted);
  EXPECT_EQ(unit_table().position_of(3), 512);
  EXPECT_TRUE(data_description().eight_byte_values);
}

// The worked example has its data at 512 and records of 4 + 3 x 4 bytes.
TEST_F(HeaderReaderTest, DataAreaShorterThanTheCaseCountOpensWithTheCasesPresent) {
  // claiming() cuts the file to a number of bytes and then writes the wanted case count at byte 8,
  // where the header keeps it.
  const std::string whole = test::raw_file_bytes(worked_example());
  auto claiming = [&](std::int32_t count, std::size_t bytes) {
    std::string f = whole.substr(0, bytes);
    f.replace(8, 4, test::le32(count));
    return f;
  };
  // Only whole 16-byte records count: 24 bytes of data hold one case and a half, so 1 is left, and
  // 15 bytes hold none. With none left the file is refused as an empty one would be.
  struct Case {
    const char* what;
    std::string file;
    int result;
    std::int32_t cases;
    std::string text;
  } table[] = {
      {"a million claimed, two there", claiming(1048576, whole.size()), kHeaderAccepted, 2,
       " File cut short: 2 of 1048576 cases present"},
      {"the last record cut in half", claiming(2, 512 + 16 + 8), kHeaderAccepted, 1,
       " File cut short: 1 of 2 cases present"},
      {"no whole record", claiming(2, 512 + 15), kHeaderRefused, 0,
       " File cut short: 0 of 2 cases present"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    // Cleared for each file, so that a message shown for the file before cannot satisfy this
    // check.
    waits.clear();
    dir.write("short.qta", c.file);
    EXPECT_EQ(open("short.qta"), c.result);
    EXPECT_EQ(cases, c.cases);
    EXPECT_TRUE(shown(c.text, 25));
  }
  // waits still holds the reports of the table's last entry, the file without a whole record, so
  // that entry has to stay last. It shows both the short count and the empty-file message.
  EXPECT_TRUE(shown(" Empty file ", 25));
  EXPECT_EQ(unit_table().handle_of(3), kClosedHandle);

  // A header-only read looks at no data: the count stands as stored.
  waits.clear();
  dir.write("short.qta", claiming(5, whole.size()));
  ASSERT_EQ(open("short.qta", kRawDataKind, true), kHeaderAccepted);
  EXPECT_EQ(cases, 5);
  EXPECT_TRUE(waits.empty());

  // A whole file passes without a word.
  dir.write("whole.qta", whole);
  ASSERT_EQ(open("whole.qta"), kHeaderAccepted);
  EXPECT_EQ(cases, 2);
  EXPECT_TRUE(waits.empty());
}

TEST_F(HeaderReaderTest, ThreeHundredVariablesPassAndMoreAreRefused) {
  // Width 8 with 300 variables is the largest header the buffers must take.
  dir.write("v300.qta", test::raw_file_bytes(plain_file(300, 1, 8)));
  ASSERT_EQ(open("v300.qta"), kHeaderAccepted);
  EXPECT_EQ(variables, 300);
  dir.write("v301.qta", test::raw_file_bytes(plain_file(301, 1)));
  EXPECT_EQ(open("v301.qta"), kHeaderRefused);
  ASSERT_FALSE(waits.empty());
  // The snapshot's rows count from 0, so rows[9] is screen row 10 and rows[10] is row 11.
  EXPECT_EQ(waits.back().rows[9].substr(0, 13), "File v301.qta");
  EXPECT_EQ(waits.back().rows[10].substr(0, 32), "has too many variables -     301");
  // "File " in the normal colour, the name in the input-field colour.
  const std::string& attributes = waits.back().attributes[9];
  // "File " takes five cells, so cell 5 is the first letter of the file name.
  EXPECT_EQ(static_cast<std::uint8_t>(attributes[0]), colour_settings().colour(1));
  EXPECT_EQ(static_cast<std::uint8_t>(attributes[5]), colour_settings().colour(6));
  EXPECT_EQ(static_cast<std::uint8_t>(waits.back().attributes[10][0]), colour_settings().colour(1));
}

// Every malformed file is refused, shows its report and leaves nothing changed.
TEST_F(HeaderReaderTest, MalformedHeadersAreRefusedWithTheirTexts) {
  // with() overwrites bytes in place and keeps the length, so the other offsets stay true. Bytes 0
  // to 23 hold the magic, kind, cases, variables, width and section count, and the length table
  // starts at 24. From 40 come the three label-area sizes and the case-name length.
  const std::string good = test::raw_file_bytes(worked_example());
  auto with = [&](std::size_t at, const std::string& bytes) {
    std::string f = good;
    f.replace(at, bytes.size(), bytes);
    return f;
  };
  // The first four bytes decide between the two texts: an empty file or "PK" is not standard,
  // however short. A file that begins rightly and then ends too early, or claims label areas
  // beyond its end, is cut short.
  const std::string not_standard = "is not a RAW data file; it is not a standard QTA  file.";
  const std::string cut_short = "is cut short: the file ends inside its header.";
  // In the last entry the variable count is 65536, whose low 16 bits are 0, and the file is
  // refused as empty.
  struct Case {
    const char* what;
    std::string file;
    std::string text;
  } table[] = {
      {"truncated header", good.substr(0, 10), cut_short},
      {"truncated length table", good.substr(0, 30), cut_short},
      {"truncated sections", good.substr(0, 100), cut_short},
      {"empty file", "", not_standard},
      {"a short file of another kind", "PK", not_standard},
      {"bad magic", with(0, "QTB "), not_standard},
      {"wrong kind", with(4, test::le32(kMatrixKind)), "is not a RAW data file; it is a   M A T R I X   file."},
      {"unknown kind", with(4, test::le32(-1)), not_standard},
      {"no sections", with(20, test::le32(0)), not_standard},
      {"huge section count", with(20, test::le32(1000)), not_standard},
      {"negative section count", with(20, test::le32(-5)), not_standard},
      {"negative length", with(24 + 4, test::le16(-24)), not_standard},
      {"lengths off the standard", with(24 + 4, test::le16(25)), not_standard},
      {"width 6", with(16, test::le32(6)), not_standard},
      {"width 9", with(16, test::le32(9)), not_standard},
      {"negative width", with(16, test::le32(-4)), not_standard},
      {"negative A", with(40, test::le32(-1)), not_standard},
      {"A beyond 32767", with(40, test::le32(40000)), not_standard},
      {"B beyond the file", with(44, test::le32(100000)), cut_short},
      {"negative C", with(48, test::le32(-2)), not_standard},
      {"long names", with(52, test::le32(81)), not_standard},
      {"huge cases and no variables", with(12, test::le32(0x10000)), " Empty file "},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    waits.clear();
    reset_data_description();
    // An arbitrary mark: a refused file must leave the description as it was, so 4242 has to be
    // there afterwards.
    data_description().data_start = 4242;
    dir.write("bad.qta", c.file);
    EXPECT_EQ(open("bad.qta"), kHeaderRefused);
    EXPECT_TRUE(shown(c.text)) << c.text;
    EXPECT_EQ(unit_table().handle_of(3), kClosedHandle);
    EXPECT_EQ(data_description().data_start, 4242);
    EXPECT_EQ(data_description().data_state, 0);
  }
}

// Opening a raw file as a matrix names both the wanted and the found kind; a name that is not on
// the disk gets its own text.
TEST_F(HeaderReaderTest, KindReportsNameBothKinds) {
  dir.write("raw.qta", test::raw_file_bytes(plain_file(2, 1)));
  EXPECT_EQ(open("raw.qta", kMatrixKind), kHeaderRefused);
  EXPECT_TRUE(shown("is not a M A T R I X  file; it is a   RAW data  file.", 11));
  EXPECT_EQ(open("nofile.QTA"), kHeaderRefused);
  EXPECT_TRUE(shown("File nofile.QTA", 10));
  EXPECT_TRUE(shown("was not found on specified disk.", 11));
  // The failed open must not leave its error code behind, where a later operation could take it
  // for its own.
  EXPECT_EQ(io_error_word(), 0);
  // The shortest name is shown 3 characters wide.
  waits.clear();
  EXPECT_EQ(open("x"), kHeaderRefused);
  // The name field is padded to 3 characters, so two blanks follow the "x".
  EXPECT_EQ(waits.back().rows[9].substr(0, 9), "File x   ");
  EXPECT_EQ(cell_attribute(10, 6), colour_settings().colour(1)) << "the rows are cleared after the key";
}

TEST_F(HeaderReaderTest, ReportOnRow24WaitsAtColumn67) {
  name_length = 0;
  sections = 0;
  // The same call as open() makes, but with the report on row 24 instead of row 10.
  EXPECT_EQ(open_data_file_header(false, 24, 1, 3, kRawDataKind, cases, variables, UnitName("none.qta"), name_length,
                                  sections, lengths, buffers.spans()),
            kHeaderRefused);
  ASSERT_FALSE(waits.empty());
  // Index 66 in the zero-based row is column 67.
  EXPECT_EQ(waits.back().rows[24].substr(66, 13), "press any key");
}

// Three names need 24 bytes and the buffer takes 16. The reader must compare each length with the
// span it was given and refuse, since writing on would run past the buffer.
TEST_F(HeaderReaderTest, SectionLongerThanItsBufferIsRefused) {
  dir.write("f.qta", test::raw_file_bytes(plain_file(3, 1)));
  Sections small;
  small.bytes[2].resize(16);  // names of 2 variables only
  sections = 0;
  EXPECT_EQ(open_data_file_header(false, 10, 1, 3, kRawDataKind, cases, variables, UnitName("f.qta"), name_length,
                                  sections, lengths, small.spans()),
            kHeaderRefused);
  EXPECT_TRUE(shown("it is not a standard QTA"));
}

class HeaderWriterTest : public HeaderReaderTest {};

TEST_F(HeaderWriterTest, RawHeaderReadsBackByTheFixtureReader) {
  DataDescription& d = data_description();
  // The writer takes the label-area sizes and the case-name length from the shared description, so
  // they are set before the call and come back below as the four numbers of the first section.
  d.variable_label_bytes = 10;
  d.value_label_bytes = 28;
  d.long_label_bytes = 0;
  d.case_name_length = 6;
  Sections s;
  std::memcpy(s.bytes[1].data(), test::padded("scores", 80).data(), 80);
  std::memcpy(s.bytes[2].data(), "PRED    RES     ", 16);
  prepare_default_header_blocks(2, s.bytes[3], s.bytes[0]);
  // The section count goes in as 0 and the lengths as zeros; the writer fills in the standard
  // seven sections for a raw file and returns their number.
  int n = 0, status = 0;
  SectionLengths l{};
  ASSERT_EQ(create_data_file_header(4, kRawDataKind, 7, 2, UnitName("out.qta"), "", 0, 8, n, l, s.spans(), status), 0);
  EXPECT_EQ(status, kStatusWritten);
  EXPECT_EQ(n, 7);
  // header end 134 + 18*2 + 6*2 + 4 = 186; + A + B = 224 -> data at 512.
  EXPECT_EQ(unit_table().position_of(4), 512);
  EXPECT_EQ(unit_table().data_start_of(4), 512);
  close_unit(4);

  const test::ParsedDataFile p = test::parse_data_file(dir.read("out.qta"));
  EXPECT_EQ(p.magic, "QTA ");
  EXPECT_EQ(p.kind, -9876);
  EXPECT_EQ(p.cases, 7);
  EXPECT_EQ(p.variables, 2);
  EXPECT_EQ(p.width, 8);
  // With 2 variables of width 8 the names take 16 bytes, the formats 4, the missing values 16, and
  // the last two sections 4 and 8.
  EXPECT_EQ(p.lengths, (std::vector<int>{20, 80, 16, 4, 16, 4, 8}));
  EXPECT_EQ(test::read_le32(p.section[0], 0), 10);
  EXPECT_EQ(test::read_le32(p.section[0], 4), 28);
  EXPECT_EQ(test::read_le32(p.section[0], 8), 0);
  EXPECT_EQ(test::read_le32(p.section[0], 12), 6);
  EXPECT_EQ(p.section[1].substr(0, 6), "scores");
  EXPECT_EQ(p.section[2], "PRED    RES     ");
  EXPECT_EQ(p.section[3], std::string("\x06\x03\x06\x03", 4));
  // The fixed part, seven 2-byte lengths, and sections that add up to 148 bytes, 186 in all.
  EXPECT_EQ(p.sections_end, 24u + 14 + 148);
}

TEST_F(HeaderWriterTest, ExistingFileIsKeptUnlessTold) {
  dir.write("old.qta", "keep me");
  Sections s;
  int n = 0, status = 0;
  SectionLengths l{};
  EXPECT_EQ(create_data_file_header(4, kSelectionKind, 1, 3, UnitName("old.qta"), "", 0, 4, n, l, s.spans(), status), 1);
  EXPECT_EQ(status, kStatusExists);
  EXPECT_EQ(dir.read("old.qta"), "keep me");
  EXPECT_EQ(unit_table().handle_of(4), kClosedHandle);

  // status carries a request in and the outcome back. After the refusal it holds kStatusExists, so
  // it must be set to kWriteAnyway before the second call.
  n = 0;
  status = kWriteAnyway;
  ASSERT_EQ(create_data_file_header(4, kSelectionKind, 1, 3, UnitName("old.qta"), "", 0, 4, n, l, s.spans(), status), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(unit_table().position_of(4), 512);
  close_unit(4);
  const test::ParsedDataFile p = test::parse_data_file(dir.read("old.qta"));
  EXPECT_EQ(p.kind, -9874);
  EXPECT_EQ(p.lengths, (std::vector<int>{20, 80}));
}

TEST_F(HeaderWriterTest, SavedFileIsNamedInTheReport) {
  // The report line goes to unit 6, which has to be open before the header is written.
  shared_settings().word(kOutputDestination) = 2;
  shared_settings().word(kReportStyle) = 2;
  create_unit(6, UnitName("report.txt"));
  Sections s;
  std::memcpy(s.bytes[1].data(), test::padded("scores of the fit", 80).data(), 80);
  int n = 0, status = 0;
  SectionLengths l{};
  // 11 is the length of "Scores file", the words put before "saved in:".
  ASSERT_EQ(create_data_file_header(4, kSelectionKind, 1, 3, UnitName("out.qta"), "Scores file", 11, 4, n, l,
                                    s.spans(), status),
            0);
  close_unit(4);
  close_unit(6);
  // The 80-character title is written without its trailing blanks, and an empty line closes the
  // entry.
  EXPECT_EQ(dir.read("report.txt"), "Scores file saved in: out.qta\r\nscores of the fit\r\n\r\n");

  // The BRIEF style writes nothing.
  shared_settings().word(kReportStyle) = 1;
  create_unit(6, UnitName("brief.txt"));
  n = 0;
  // out.qta exists from the first half of the test, so the second call would be refused without
  // this.
  status = kWriteAnyway;
  ASSERT_EQ(create_data_file_header(4, kSelectionKind, 1, 3, UnitName("out.qta"), "Scores file", 11, 4, n, l,
                                    s.spans(), status),
            0);
  close_unit(4);
  close_unit(6);
  EXPECT_EQ(dir.read("brief.txt"), "");
}

// The directory does not exist, so the file cannot be created at all and the unit must be left
// closed.
TEST_F(HeaderWriterTest, CreateFailureIsAWriteError) {
  Sections s;
  int n = 0, status = 0;
  SectionLengths l{};
  EXPECT_EQ(create_data_file_header(4, kSelectionKind, 1, 3, UnitName("nodir/x.qta"), "", 0, 4, n, l, s.spans(), status),
            1);
  EXPECT_EQ(status, kStatusWriteError);
  EXPECT_TRUE(shown(" Internal write error "));
  EXPECT_EQ(unit_table().handle_of(4), kClosedHandle);
}

// A disk that is full at the first write: the unit layer's message 6 and
// the writer's own each name the file and why, and nothing is left behind.
TEST_F(HeaderWriterTest, WriteFailureNamesFileAndCauseInBothMessages) {
  Sections s;
  int n = 0, status = kWriteAnyway;
  SectionLengths l{};
  // Each write reports 0 bytes written, which the unit layer takes as a full disk. The lambda
  // captures nothing, so it can stand as a plain function pointer.
  set_host_write([](int, const void*, std::size_t, off_t) -> ssize_t { return 0; });
  replace_on_next_create(4);
  const int result =
      create_data_file_header(4, kSelectionKind, 1, 3, UnitName("out.qta"), "", 0, 4, n, l, s.spans(), status);
  // The hook is put back before the checks, so that a fatal one cannot leave it in place for later
  // tests.
  set_host_write(nullptr);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(status, kStatusWriteError);
  // One wait is for the unit layer's message and one for the writer's; both must name the file and
  // the cause.
  ASSERT_EQ(waits.size(), 2u);
  for (const test::WaitSnapshot& w : waits) EXPECT_EQ(w.rows[24].substr(0, 42), " Internal write error - out.qta: disk full");
  EXPECT_FALSE(dir.exists("out.qta"));
  EXPECT_FALSE(dir.exists("out.qta.$$$"));
  // A later failure of another kind names only its own cause.
  waits.clear();
  n = 0;
  status = 0;
  EXPECT_EQ(create_data_file_header(4, kSelectionKind, 1, 3, UnitName("nodir/x.qta"), "", 0, 4, n, l, s.spans(), status),
            1);
  // Fatal, because the next line reads the first wait.
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].rows[24].find("out.qta"), std::string::npos);
}

// A width that differs from the current one is reported and returns 1, but the description still
// takes it over: after asking for 8 the width is 8.
TEST_F(HeaderWriterTest, WidthCheckResetsTheWidth) {
  data_description().value_width = 4;
  EXPECT_EQ(check_value_width(4), 0);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(check_value_width(8), 1);
  EXPECT_TRUE(shown(" Data Point length not common "));
  EXPECT_EQ(data_description().value_width, 8);
}

}  // namespace
}  // namespace qta
