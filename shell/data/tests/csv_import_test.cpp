// CSV files made into data files, read back through the header reader, the
// case reader and the label readers; the refusals; and the round trips
// through the CSV export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/core/byte_codec.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/csv_export.h"
#include "shell/data/csv_import.h"
#include "shell/data/data_file_header.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/data/value_labels.h"

namespace qta {
namespace {

// Equal to the default missing value of with(), so the expected rows can write an NA cell as
// kNone. A case that asks for another missing value writes that number in its rows instead.
constexpr double kNone = -9999.0;

// One value label that the import should have made: code is the number stored in the column in
// place of the text. The label is compared with all 8 characters of the field, so its trailing
// blanks count.
struct Label {
  float code;
  std::string label;       // 8 characters, blank padded
  std::string long_label;  // "" for none
};

// One CSV text and what the file made from it must hold; rows run by case and then by variable.
// Empty labels mean that no label is looked up, not that the file is checked to have none.
struct ImportCase {
  std::string what;
  std::string csv;
  CsvImportOptions options;
  std::vector<std::string> names;  // 8 characters, blank padded, CP437
  std::vector<std::vector<double>> rows;
  std::vector<std::vector<Label>> labels;  // per variable; empty for none
};

CsvImportOptions with(int width, char separator = ',', double missing = -9999.0) {
  CsvImportOptions o;
  o.width = width;
  o.separator = separator;
  o.missing = missing;
  o.title = "test";
  return o;
}

// Holds one opened data file at a time. open() fills the section buffers, and name_of() and
// long_label() read from them, so both need a successful open() first.
class CsvImportTest : public test::DataFileTest {
 protected:
  // A fatal assertion can leave a test with the data file still open, so the unit is closed before
  // the base class takes down its own state.
  void TearDown() override {
    close_unit(3);
    DataFileTest::TearDown();
  }
  // Opens the data file on unit 3 as the programs do.
  void open(const std::string& name, std::int32_t& cases, std::int16_t& variables) {
    // Fresh zeroed buffers keep a previous file's sections out of this one. The inner assignment
    // yields the vector itself, so the span views the new storage and not the one just replaced.
    for (std::size_t k = 0; k < buffers.size(); ++k) spans[k] = (buffers[k] = std::vector<std::byte>(4000));
    int name_length = 0, sections = 0;
    SectionLengths lengths{};
    // ASSERT_EQ returns from the function it stands in and so needs a void one; the counts go back
    // through the reference parameters.
    ASSERT_EQ(open_data_file_header(false, 10, 1, 3, kRawDataKind, cases, variables, UnitName(name), name_length,
                                    sections, lengths, spans),
              kHeaderAccepted);
    // read_next_case and lookup_value_label are passed neither a unit nor a variable count, so
    // these are set here, once the header is accepted and before either is called.
    shared_settings().variable_count = variables;
    shared_settings().word(kInputFileState) = 3;
  }
  // Variables count from 1 and each name takes 8 bytes without a terminator: variable 2 is bytes 8
  // to 15 of the third section.
  std::string name_of(int j) const {
    return std::string(reinterpret_cast<const char*>(buffers[2].data()) + 8 * (j - 1), 8);
  }
  // The long label of a value-label record, through the label reader.
  std::string long_label(int variable, float code) {
    // Three per-variable tables lead to the label: the long-label base, the number of value
    // labels, and the offset of the variable's run of records. The variable must have labels of
    // its own, since the count is used directly as a size.
    const DataDescription& d = data_description();
    const std::int32_t base = get_i32le(buffers[7], 4 * static_cast<std::size_t>(variable - 1));
    const std::int16_t count = get_i16le(buffers[5], 2 * static_cast<std::size_t>(variable - 1));
    const std::int32_t run = get_i32le(buffers[6], 4 * static_cast<std::size_t>(variable - 1));
    // A record is 14 bytes: the code as a 4-byte float, 8 characters of label, and a 16-bit
    // long-label index at byte 12.
    std::vector<std::byte> records(static_cast<std::size_t>(14 * count));
    read_file_at(unit_table().handle_of(3), static_cast<std::uint32_t>(d.value_label_start + run), records);
    for (int k = 0; k < count; ++k) {
      // Exact comparison of floats works here because the codes are small whole numbers, which a
      // float holds exactly.
      if (get_f32le(records, 14 * static_cast<std::size_t>(k)) != code) continue;
      int length = 0;
      FixedText<kLabelTextBytes> text;
      // A non-zero result gives "", the same answer as for a code that is not in the run. This
      // matches the "" that Label uses for a label without a long form.
      if (read_value_long_label(unit_table().handle_of(3), base, get_i16le(records, 14 * static_cast<std::size_t>(k) + 12),
                                length, text) != 0)
        return "";
      return std::string(text.view().substr(0, static_cast<std::size_t>(length)));
    }
    return "";
  }
  // These own the bytes that spans only views; the next open() replaces both together.
  std::array<std::vector<std::byte>, kSectionBuffers> buffers;
  SectionBuffers spans;
};

// Each CSV text is imported, opened through the header reader, and then checked for names, missing
// value, cases and labels. OUT.QTA still stands from the case before, so from the second case on
// this also shows that an import replaces an existing file.
TEST_F(CsvImportTest, CsvInputsReadBackThroughTheShellsReaders) {
  // In the case of repeated names, "temperature" and "temperatures" both cut to "temperat", so the
  // second becomes "tempera2". "TEMPERATURE" clashes too, whatever its letter case, and becomes
  // "TEMPERA3". The empty fourth name becomes "V4", which pushes the real V4 after it to "V42".
  // Where the missing value is 1, the text codes start at 2, so that no label's code reads as
  // missing.
  const std::vector<ImportCase> cases{
      {"numbers: a leading +, an exponent, LF",
       "a,b\n1,+2\n1e5,-0.5\n", with(4), {"a       ", "b       "}, {{1, 2}, {1e5, -0.5}}, {}},
      {"BOM, CR LF, quoted fields with a comma",
       "\xEF\xBB\xBF\"x, y\",z\r\n\"1\",2\r\n3,\" 4 \"\r\n", with(4), {"x, y    ", "z       "}, {{1, 2}, {3, 4}}, {}},
      {"semicolons", "a;b\n1;2\n3;4\n", with(4, ';'), {"a       ", "b       "}, {{1, 2}, {3, 4}}, {}},
      {"NA and empty cells, a missing value of our own",
       "a,b,c\n1,NA,\n,2,3\n", with(4, ',', -1), {"a       ", "b       ", "c       "},
       {{1, -1, -1}, {-1, 2, 3}}, {}},
      {"a text column: codes in order of first appearance, long labels",
       "id,colour\n1,red\n2,\"dark blue, navy\"\n3,red\n4,NA\n", with(4), {"id      ", "colour  "},
       {{1, 1}, {2, 2}, {3, 1}, {4, kNone}},
       {{}, {{1, "red     ", ""}, {2, "dark blu", "dark blue, navy"}}}},
      {"a text after numbers makes the whole column texts",
       "g\n5\n7\nx\n5\n", with(4), {"g       "}, {{1}, {2}, {3}, {1}},
       {{{1, "5       ", ""}, {2, "7       ", ""}, {3, "x       ", ""}}}},
      {"long names and repeated ones, an empty one",
       "temperature,temperatures,TEMPERATURE,,V4\n1,2,3,4,5\n", with(4),
       {"temperat", "tempera2", "TEMPERA3", "V4      ", "V42     "}, {{1, 2, 3, 4, 5}}, {}},
      {"8-byte values keep every digit and pass the 4-byte range",
       "x\n0.1\n123456789.123\n1e39\n", with(8), {"x       "}, {{0.1}, {123456789.123}, {1e39}}, {}},
      {"the codes pass over the missing-data value",
       "t\na\nb\n", with(4, ',', 1), {"t       "}, {{2}, {3}},
       {{{2, "a       ", ""}, {3, "b       ", ""}}}},
      {"empty lines, doubled quotes, no line end at the end",
       "n,t\n\n1,\"say \"\"hi\"\"\"\n\n2,b", with(4), {"n       ", "t       "}, {{1, 1}, {2, 2}},
       {{}, {{1, "say \"hi\"", ""}, {2, "b       ", ""}}}},
      {"UTF-8 in code page 437", "Gr\xC3\xB6\xC3\x9F" "e\n1\n", with(4), {"Gr\x94\xE1" "e   "}, {{1}}, {}},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("in.csv", c.csv);
    CsvRefusal refusal;
    ASSERT_EQ(import_csv_file("in.csv", "OUT.QTA", c.options, refusal), 0) << refusal.text;
    std::int32_t n = 0;
    std::int16_t v = 0;
    open("OUT.QTA", n, v);
    // These two checks are fatal because n and v bound the indexing of c.rows and c.names below.
    ASSERT_EQ(n, static_cast<std::int32_t>(c.rows.size()));
    ASSERT_EQ(v, static_cast<std::int16_t>(c.names.size()));
    EXPECT_EQ(data_description().value_width, c.options.width);
    for (int j = 1; j <= v; ++j) EXPECT_EQ(name_of(j), c.names[static_cast<std::size_t>(j - 1)]);
    const std::size_t w = static_cast<std::size_t>(c.options.width);
    // The fifth section holds a missing value per variable in the file's own width; only the first
    // variable's is looked at. The values used here, such as -9999, are exact in a float, so the
    // comparison needs no rounding.
    const double missing = c.options.width == 8 ? get_f64le(buffers[4], 0) : get_f32le(buffers[4], 0);
    EXPECT_EQ(missing, c.options.missing);
    // The values start at byte 8 of the record in both widths.
    std::vector<std::byte> record(8 + w * static_cast<std::size_t>(v));
    for (std::int32_t i = 1; i <= n; ++i) {
      ASSERT_EQ(read_next_case(i, record), kCaseUsed);
      for (std::size_t j = 0; j < static_cast<std::size_t>(v); ++j) {
        const double x = w == 8 ? get_f64le(record, 8 + 8 * j) : get_f32le(record, 8 + 4 * j);
        const double want = c.rows[static_cast<std::size_t>(i - 1)][j];
        // With 4-byte values the expected number is rounded to float first, since a decimal such
        // as 0.1 would otherwise differ from what a float can store.
        EXPECT_EQ(x, w == 8 ? want : static_cast<float>(want)) << "case " << i << " variable " << j + 1;
      }
    }
    for (std::size_t j = 0; j < c.labels.size(); ++j) {
      for (const Label& l : c.labels[j]) {
        float code = l.code;
        FixedText<8> label;
        ASSERT_EQ(lookup_value_label(code, label, static_cast<int>(j) + 1, false), 0) << "code " << l.code;
        EXPECT_EQ(std::string(label.view()), l.label);
        if (data_description().has_long_labels) {
          EXPECT_EQ(long_label(static_cast<int>(j) + 1, l.code), l.long_label);
        }
      }
    }
    // The unit is released before the next case imports over the same file name.
    close_unit(3);
    EXPECT_FALSE(dir.exists("~OUT.QTA"));
    EXPECT_FALSE(dir.exists("~OUT.QTA.values"));
  }
}

// Each refusal must name its cause, line and column, and leave both the old output file and the
// directory as they were.
TEST_F(CsvImportTest, RefusalsSayWhereAndLeaveNoFile) {
  // Builds the header v1,v2,...,v301, one column over the limit, so the refusal points at column
  // 301.
  std::string wide;
  for (int k = 1; k <= 301; ++k) wide += (k > 1 ? "," : "") + std::string("v") + std::to_string(k);
  // A column of 0 means that the refusal concerns no single column. For a row of the wrong length
  // it is the first field lacking or in excess: one field against two gives 2, three against two
  // gives 3.
  struct Refused {
    std::string csv;
    int width;
    std::string text;
    std::int64_t line;
    int column;
  };
  const std::vector<Refused> cases{
      {"a,b\n1,2\n3\n", 4, "a row of 1 field; the header row has 2", 3, 2},
      {"a,b\n1,2,3\n", 4, "a row of 3 fields; the header row has 2", 2, 3},
      {"a,b\n1,2\n\"x\ny\",1\n", 4, "a text with a control character", 3, 1},
      {"a,b\n1,1e39\n", 4, "a number out of the 4-byte range: 1e39", 2, 2},
      {"a,b\n1,1e999\n", 8, "a number out of the 8-byte range", 2, 2},
      {"a\n\"abc\n", 4, "a quoted field is not closed", 2, 1},
      {"a,b\n\"x\"y,1\n", 4, "text after the closing quote", 2, 1},
      {wide + "\n", 4, "more than 300 columns", 1, 301},
      {"a,\xE2\x82\xAC\n1,2\n", 4, "the name has a character that code page 437 does not hold", 1, 2},
      {"a\nK\xC3\xB6ln\n5\xE2\x82\xAC\n", 4, "a text with a character that code page 437 does not hold", 3, 1},
      // Windows-1252 and CR-only files: said as they are, not as code page 437's lack
      {"a\n\xFF\n", 4, "a text that is not UTF-8 (save the CSV file as UTF-8)", 2, 1},
      {"K\xF6ln,b\n1,2\n", 4, "a name that is not UTF-8 (save the CSV file as UTF-8)", 1, 1},
      {"a,b\r1,2\r3,4\r", 4, "a name with a control character (a line end or a tab)", 1, 2},
      {"a\nx\n" + std::string(41, 'y') + "\n", 4, "a text of more than 40 characters", 3, 1},
      {"a,b\n", 4, "no rows of data", 2, 0},
      {"", 4, "no header row", 1, 0},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.csv.substr(0, 40));
    dir.write("in.csv", c.csv);
    dir.write("OUT.QTA", "old");
    CsvRefusal refusal;
    ASSERT_EQ(import_csv_file("in.csv", "OUT.QTA", with(c.width), refusal), 1);
    // Only a part of the message is looked for, as it may also quote the offending cell.
    EXPECT_NE(refusal.text.find(c.text), std::string::npos) << refusal.text;
    EXPECT_EQ(refusal.line, c.line);
    EXPECT_EQ(refusal.column, c.column);
    EXPECT_EQ(dir.read("OUT.QTA"), "old") << "the old file stands";
    std::size_t files = 0;
    // directory_iterator leaves out "." and "..", so the two entries are in.csv and OUT.QTA; a
    // working file left behind would make a third.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.path().filename() != "" ? 1 : 0;
    EXPECT_EQ(files, 2u) << "nothing else is left behind";
  }
}

// Imports a CSV, exports it with labels and imports the result with the same options. The bytes
// can agree only if numbers keep their precision and the texts get their codes in the same order
// again.
TEST_F(CsvImportTest, ExportThenImportGivesTheSameBytes) {
  struct Trip {
    std::string csv;
    CsvImportOptions options;
  };
  // In the last trip the "x" makes the whole of g a text column, although its other cells are
  // numbers. Its missing value of 2 also stands as an ordinary number in h.
  const std::vector<Trip> trips{
      {"x,colour,y\n0.1,red,1e-7\n-0.5,\"dark blue, navy\",123456.7\n,NA,3\n1e30,red,-0\n", with(4)},
      {"x,colour\n0.1,\"say \"\"hi\"\"\"\n2.5e-300,b\n", with(8, ',', 0)},
      {"g,h\n5,1\n7,2\nx,3\n5,4\n", with(4, ',', 2)},
  };
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.csv);
    dir.write("in.csv", t.csv);
    CsvRefusal refusal;
    ASSERT_EQ(import_csv_file("in.csv", "A.QTA", t.options, refusal), 0) << refusal.text;
    std::string error;
    ASSERT_EQ(export_data_file("A.QTA", true, "out.csv", error), 0) << error;
    ASSERT_EQ(import_csv_file("out.csv", "B.QTA", t.options, refusal), 0) << refusal.text;
    EXPECT_EQ(dir.read("A.QTA"), dir.read("B.QTA"));
    EXPECT_FALSE(dir.exists("~out.csv"));
  }
  // What the CSV holds: full precision, missing as empty, labels for codes.
  dir.write("in.csv", trips[0].csv);
  CsvRefusal refusal;
  ASSERT_EQ(import_csv_file("in.csv", "A.QTA", trips[0].options, refusal), 0);
  std::string error, with_labels, codes;
  // The text may come in several pieces, so the sink appends each one; the comma operator then
  // yields true as its result.
  ASSERT_EQ(export_data_file("A.QTA", true, [&](std::string_view s) { return with_labels += s, true; }, error), 0);
  ASSERT_EQ(export_data_file("A.QTA", false, [&](std::string_view s) { return codes += s, true; }, error), 0);
  // The float nearest 0.1 is written as 0.1 and not with its stray digits, -0 keeps its sign, and
  // the label with a comma is quoted again. The empty x and the NA colour both come out as empty
  // cells.
  EXPECT_EQ(with_labels, "x,colour,y\n0.1,red,1e-07\n-0.5,\"dark blue, navy\",123456.7\n,,3\n1e+30,red,-0\n");
  // The same rows with codes for labels: red appeared first and is 1, the dark blue text is 2.
  EXPECT_EQ(codes, "x,colour,y\n0.1,1,1e-07\n-0.5,2,123456.7\n,,3\n1e+30,1,-0\n");
}

// The width and the header text are taken from the example itself, because both are stored in the
// file and must match for the bytes to agree. The other options stay at their defaults, so an
// example added here has to suit those.
TEST_F(CsvImportTest, KeptExamplesExportedAndImportedAgainAreTheSame) {
  for (const char* name : {"PUROMYC.QTA", "INFERT.QTA", "UCBADMIT.QTA", "LONGLEY.QTA", "AIRQUAL.QTA"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(QTA_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::ostringstream kept;
    kept << in.rdbuf();
    dir.write(name, kept.str());
    InputFileTables tables;
    std::string error;
    ASSERT_EQ(read_data_file_tables(name, tables, error), 0) << error;
    close_unit(3);
    CsvImportOptions options;
    options.width = tables.description.value_width;
    options.title.assign(reinterpret_cast<const char*>(tables.header_text.data()), tables.header_text.size());
    ASSERT_EQ(export_data_file(name, true, "again.csv", error), 0) << error;
    CsvRefusal refusal;
    ASSERT_EQ(import_csv_file("again.csv", "AGAIN.QTA", options, refusal), 0) << refusal.text;
    EXPECT_EQ(dir.read("AGAIN.QTA"), kept.str());
  }
}

TEST_F(CsvImportTest, ExportRefusesWhatTheHeaderReaderRefusesWithItsCause) {
  // 64 bytes are enough for the fixed part of a header, so the refusal rests on the first four
  // bytes and not on the length.
  dir.write("BAD.QTA", std::string("QTB ") + std::string(60, '\0'));
  std::string error;
  EXPECT_EQ(export_data_file("BAD.QTA", false, "out.csv", error), 1);
  EXPECT_EQ(error, "is not a RAW data file; it is not a standard QTA  file. (its first four bytes are not \"QTA \")");
  EXPECT_FALSE(dir.exists("out.csv"));
  EXPECT_FALSE(dir.exists("~out.csv"));
}

}  // namespace
}  // namespace qta
