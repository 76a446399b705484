/*
 * Reads CSV rows, turns each cell into a number or a text's code, and writes a binary data file.
 * import_csv_file drives the steps: read_header sets up the Columns, read_rows sends values to a
 * spill file while codes and texts gather in the Columns, file_tables builds the header tables
 * from them, and write_data_file writes those tables and then copies the spill. The spill exists
 * because the tables go out first but need the case count and labels, known at the last row. A
 * column that shows a text after numbers makes the rows be read twice.
 */
#include "shell/data/csv_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/fixed_text.h"
#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/core/units.h"
#include "shell/data/csv_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_writer.h"
#include "shell/data/temporary_output.h"

namespace qta {
namespace {

constexpr int kOutputUnit = 4;
constexpr std::size_t kLongestLabel = 40;          // a long value label
constexpr std::int32_t kMostLabels = 32767;        // an int16 count
constexpr std::int32_t kMostLongLabelOffset = 32767;  // an int16 offset in the variable's area
constexpr std::int64_t kMostDataBytes = 2'000'000'000;  // positions are 32-bit
// 4,194,304 bytes: the spill is flushed once a row brings it to this size, and write_data_file
// copies it back in pieces of the same size.
constexpr std::size_t kSpillBlock = std::size_t{1} << 22;

std::string_view trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// The match is exact and follows trim: "na" is a text, while a quoted "NA" or a quoted blank still
// counts as missing, since the field's quoted flag is not consulted.
bool is_missing_cell(std::string_view t) { return t.empty() || t == "NA"; }

enum class Number { kValue, kNotNumber, kOutOfRange };

// A number of the C locale (a leading + too, no inf or nan) in the width.
Number parse_number(std::string_view t, int width, double& value) {
  // The text must not be empty, because its first character is read at once; read_rows sorts out
  // missing cells before it calls.
  const char* b = t.data();
  const char* const e = b + t.size();
  // std::from_chars takes no leading plus, so it is stepped over here.
  if (*b == '+') ++b;
  const char* digits = b != e && *b == '-' ? b + 1 : b;
  // std::from_chars would accept "inf" and "nan"; asking for a digit or a point after the sign
  // makes such words texts instead.
  if (digits == e || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) return Number::kNotNumber;
  if (width == 8) {
    const auto [end, ec] = std::from_chars(b, e, value);
    // The whole cell must be used up: "12kg" stops at the k and so is a text, not the number 12.
    if (end != e || ec == std::errc::invalid_argument) return Number::kNotNumber;
    return ec == std::errc::result_out_of_range ? Number::kOutOfRange : Number::kValue;
  }
  // Read as a float from the start, so that the decimal text is rounded once. 1e39 is out of range
  // here although width 8 would hold it.
  float f = 0;
  const auto [end, ec] = std::from_chars(b, e, f);
  if (end != e || ec == std::errc::invalid_argument) return Number::kNotNumber;
  value = f;
  return ec == std::errc::result_out_of_range ? Number::kOutOfRange : Number::kValue;
}

// One variable of the data file as its column is read.
struct Column {
  // Differs from the Column's own index when a plan picks or reorders columns, so rows are indexed
  // by this and the output by position in the vector.
  std::size_t source = 0;  // field of the CSV row
  FixedText<8> name;
  bool text = false;
  bool fixed_labels = false;  // the plan's texts, nothing else
  bool numbers_seen = false;
  std::unordered_map<std::string, float> codes;  // CP437 text -> code
  std::vector<std::string> texts;                // in code order
  std::vector<float> code_values;
  std::vector<std::string> short_labels;  // the plan's; else the text cut to 8
  float next_code = 1;
  // Must grow by just the bytes that file_tables later appends for this column. It stays 0 for
  // planned texts, which get no long labels, and a value above 0 in some column is what makes
  // file_tables write the long-label bases.
  std::int32_t long_label_bytes = 0;
  std::optional<CsvRefusal> out_of_range;  // kept until the column proves to be numbers
};

// Values into the spill file in big writes.
class Spill {
 public:
  explicit Spill(DosHandle handle) : handle_(handle), buffer_(kSpillBlock + kSpillSlack) {}
  void reset() {
    used_ = 0;
    position_ = 0;
    failed_ = false;
  }
  void put4(float x) {
    put_f32le(buffer_, used_, x);
    used_ += 4;
  }
  void put8(double x) {
    put_f64le(buffer_, used_, x);
    used_ += 8;
  }
  // A row never passes the slack: 300 values of 8 bytes.
  void row_done() {
    if (used_ >= kSpillBlock) flush();
  }
  bool flush() {
    if (used_ == 0 || failed_) return !failed_;
    const std::span<const std::byte> part = std::span(buffer_).first(used_);
    // A short write counts as a failure, as on a full disk. The position fits 32 bits because
    // read_rows refuses data of more than 2,000,000,000 bytes.
    if (write_file_at(handle_, static_cast<std::uint32_t>(position_), part) != static_cast<std::int32_t>(used_)) {
      io_error_word() = 0;
      failed_ = true;
    }
    position_ += static_cast<std::int64_t>(used_);
    used_ = 0;
    return !failed_;
  }

 private:
  static constexpr std::size_t kSpillSlack = 8 * kMaxVariables;
  DosHandle handle_;
  std::vector<std::byte> buffer_;
  std::size_t used_ = 0;
  std::int64_t position_ = 0;
  bool failed_ = false;
};

// Why a text has no code-page-437 form, so that a file saved in another
// encoding (Windows-1252 from a spreadsheet, say) is not blamed on code page
// 437, which holds its letters.
enum class NotCp437 { kControl, kNotUtf8, kUnmapped };

NotCp437 why_not_cp437(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  bool utf8 = true;
  while (p < end) {
    // A control character is reported even when bad UTF-8 came before it, so the order of the two
    // causes in the text does not matter.
    if (*p < 0x20 || *p == 0x7F) return NotCp437::kControl;
    // The lead byte tells how many bytes follow it; -1 marks a byte that cannot start a character,
    // such as a stray 0x80.
    int more = *p < 0x80 ? 0 : (*p & 0xE0) == 0xC0 ? 1 : (*p & 0xF0) == 0xE0 ? 2 : (*p & 0xF8) == 0xF0 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text: "caf" and a Windows-1252 0xE9
    // promises two more bytes where none are left.
    if (more < 0 || end - p <= more) {
      utf8 = false;
      ++p;
      continue;
    }
    for (int k = 1; k <= more; ++k)
      if ((p[k] & 0xC0) != 0x80) utf8 = false;
    p += more + 1;
  }
  return utf8 ? NotCp437::kUnmapped : NotCp437::kNotUtf8;
}

// The refusal of a text that has no code-page-437 form: `subject` ("a name",
// "a text") with what is wrong, or `unmapped` when it is well-formed UTF-8.
std::string not_cp437_text(std::string_view subject, std::string_view unmapped, std::string_view text) {
  switch (why_not_cp437(text)) {
    case NotCp437::kControl:
      return std::string(subject) + " with a control character (a line end or a tab)";
    case NotCp437::kNotUtf8:
      return std::string(subject) + " that is not UTF-8 (save the CSV file as UTF-8)";
    case NotCp437::kUnmapped:
      break;
  }
  return std::string(unmapped);
}

// Returns 1 so that a caller can record the reason and leave in one statement; without a line and
// column, the refusal points at no one place.
int refuse(CsvRefusal& refusal, std::string text, std::int64_t line = 0, int column = 0) {
  refusal = CsvRefusal{std::move(text), line, column};
  return 1;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Names of 8 characters at most, unique without regard to case: a repeated
// name gives way to its first 8 - k characters and a number of k digits.
std::vector<FixedText<8>> unique_names(const std::vector<std::string>& wanted) {
  std::vector<std::string> cut;
  // Trimmed after the cut, since cutting at 8 can leave a blank at the end.
  for (const std::string& w : wanted) cut.push_back(std::string(trim(std::string_view(w).substr(0, 8))));
  std::vector<std::string> taken;
  // Looks at the names already given and also at those still to come, so that a made-up name does
  // not take one that a later column has by right. With X, X, X2 the second X passes over X2 and
  // becomes X3, and the third column keeps X2.
  auto clashes = [&](const std::string& name, std::size_t self) {
    for (const std::string& t : taken)
      if (same_name(t, name)) return true;
    for (std::size_t k = self + 1; k < cut.size(); ++k)
      if (same_name(cut[k], name)) return true;
    return false;
  };
  for (std::size_t j = 0; j < cut.size(); ++j) {
    std::string name = cut[j];
    // The first column of a name keeps it; a number is sought just for the later ones.
    const bool repeated = std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return same_name(t, name); });
    for (int k = 2; repeated && k < 100000; ++k) {
      const std::string number = std::to_string(k);
      // The number takes its room from the end of the name: a second "WEIGHT_A" tries "WEIGHT_2",
      // and at 10 it would be "WEIGHT10". A short name loses nothing: AGE becomes AGE2.
      std::string candidate = cut[j].substr(0, 8 - number.size()) + number;
      if (!clashes(candidate, j)) {
        name = candidate;
        break;
      }
    }
    taken.push_back(name);
  }
  std::vector<FixedText<8>> names;
  for (const std::string& t : taken) names.emplace_back(t);
  return names;
}

// The header row: the columns taken and their names.
int read_header(CsvReader& csv, const CsvImportOptions& options, std::vector<Column>& columns,
                std::size_t& row_fields, CsvRefusal& refusal) {
  std::vector<CsvField> fields;
  const int got = csv.next_row(fields);
  if (got < 0) return refuse(refusal, csv.error(), csv.where().line, csv.where().column);
  if (got == 0) return refuse(refusal, "no header row", 1);
  // Counts all the fields of the header, not just the columns taken, because read_rows holds every
  // row to this width.
  row_fields = fields.size();
  std::vector<std::string> wanted;
  std::string cp437;
  if (options.columns.empty()) {
    if (fields.size() > static_cast<std::size_t>(kMaxVariables))
      return refuse(refusal, "more than 300 columns; a data file holds 300 variables", fields[0].line,
                    kMaxVariables + 1);
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::string_view t = trim(fields[k].text);
      if (!utf8_to_cp437(t, cp437))
        return refuse(refusal, not_cp437_text("a name", "the name has a character that code page 437 does not hold", t), fields[k].line, static_cast<int>(k) + 1);
      // A blank header gets its place in the file as its name, so an unnamed third column is V3.
      // It still goes through unique_names, in case another column is called that.
      wanted.push_back(cp437.empty() ? "V" + std::to_string(k + 1) : cp437);
      Column c;
      c.source = k;
      columns.push_back(std::move(c));
    }
  } else {
    for (const CsvColumnPlan& plan : options.columns) {
      // The header is compared in the file's own bytes after trimming, with case counting; where
      // two headers match, the first is taken.
      const auto at = std::find_if(fields.begin(), fields.end(), [&](const CsvField& f) { return trim(f.text) == plan.csv_name; });
      if (at == fields.end()) return refuse(refusal, "no column " + plan.csv_name, 1);
      Column c;
      c.source = static_cast<std::size_t>(at - fields.begin());
      // A planned column without labels starts as a column of numbers, and can still turn into
      // texts as an unplanned one does.
      c.text = c.fixed_labels = !plan.labels.empty();
      for (const auto& [text, label] : plan.labels) {
        // code_of_text looks cells up in their CP437 form, so that is the form a planned text must
        // have to match. A text listed twice keeps its first code.
        c.codes.emplace(text, c.next_code);
        c.texts.push_back(text);
        c.code_values.push_back(c.next_code);
        c.short_labels.push_back(label);
        c.next_code += 1;
      }
      wanted.push_back(plan.name);
      columns.push_back(std::move(c));
    }
  }
  // Done for all the columns in one call, since a name can be settled only against the others.
  const std::vector<FixedText<8>> names = unique_names(wanted);
  for (std::size_t j = 0; j < columns.size(); ++j) columns[j].name = names[j];
  return 0;
}

// The code of a text cell, a new one for a new text: 0 or 1 refused.
int code_of_text(Column& c, std::string_view cell, float missing, std::string& cp437, float& code,
                 const CsvField& field, int column, CsvRefusal& refusal) {
  if (!utf8_to_cp437(cell, cp437))
    return refuse(refusal, not_cp437_text("a text", "a text with a character that code page 437 does not hold", cell), field.line, column);
  const auto found = c.codes.find(cp437);
  if (found != c.codes.end()) {
    code = found->second;
    return 0;
  }
  // Comes before the length and count limits, which concern new texts only; a planned column never
  // gains one.
  if (c.fixed_labels) return refuse(refusal, "not one of the column's texts: " + std::string(cell), field.line, column);
  if (cp437.size() > kLongestLabel)
    return refuse(refusal, "a text of more than 40 characters, the longest value label", field.line, column);
  if (c.texts.size() >= static_cast<std::size_t>(kMostLabels))
    return refuse(refusal, "more than 32767 texts in one column", field.line, column);
  if (cp437.size() > 8) {
    // The test is on where this text's long label would begin, as that offset is what must fit an
    // int16; the label itself may run past 32767.
    if (c.long_label_bytes > kMostLongLabelOffset)
      return refuse(refusal, "the column's long texts pass the 32767 bytes of its long labels", field.line, column);
    // Four zero bytes, a length byte and the text, as file_tables lays them out: a text of 12
    // characters takes 17 bytes, so the next one begins 17 further on.
    c.long_label_bytes += static_cast<std::int32_t>(5 + cp437.size());
  }
  // With 2 as the missing value the codes run 1, 3, 4; otherwise the second text would read back
  // as missing. One step is enough, since codes rise by 1 and there is one value to avoid.
  if (c.next_code == missing) c.next_code += 1;
  code = c.next_code;
  c.next_code += 1;
  c.codes.emplace(cp437, code);
  c.texts.push_back(cp437);
  c.code_values.push_back(code);
  return 0;
}

// One pass over the data rows, values into the spill. `late_text` out: a
// column showed a text after numbers, so that the pass must be made again.
int read_rows(CsvReader& csv, std::vector<Column>& columns, std::size_t row_fields, const CsvImportOptions& options,
              Spill& spill, std::int32_t& cases, bool& late_text, CsvRefusal& refusal) {
  const int w = options.width;
  // Codes are floats, so the missing value is compared with them as a float too.
  const float missing4 = static_cast<float>(options.missing);
  const std::int64_t record = static_cast<std::int64_t>(w) * static_cast<std::int64_t>(columns.size());
  std::vector<CsvField> fields;
  std::string cp437;
  cases = 0;
  late_text = false;
  for (;;) {
    const int got = csv.next_row(fields);
    if (got < 0) return refuse(refusal, csv.error(), csv.where().line, csv.where().column);
    if (got == 0) break;
    if (fields.size() != row_fields) {
      // Points at the first field that is lacking or too many: with 5 header fields, a row of 3
      // gives column 4 and a row of 7 gives column 6.
      const int column = static_cast<int>(std::min(fields.size(), row_fields)) + 1;
      return refuse(refusal,
                    "a row of " + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                        "; the header row has " + std::to_string(row_fields),
                    fields.back().line, column);
    }
    // Tested before the row is stored. With 300 variables of 4 bytes a case takes 1200 bytes, so
    // 1,666,666 cases pass and the next is refused.
    if ((static_cast<std::int64_t>(cases) + 1) * record > kMostDataBytes)
      return refuse(refusal, "more cases than a data file holds (2 GB of values)", fields[0].line);
    ++cases;
    for (Column& c : columns) {
      const CsvField& field = fields[c.source];
      const int column = static_cast<int>(c.source) + 1;
      const std::string_view cell = trim(field.text);
      double x = options.missing;
      if (!is_missing_cell(cell)) {
        if (c.text) {
          float code = 0;
          if (code_of_text(c, cell, missing4, cp437, code, field, column, refusal) != 0) return 1;
          x = code;
        } else {
          switch (parse_number(cell, w, x)) {
            case Number::kValue: c.numbers_seen = true; break;
            case Number::kOutOfRange:
              c.numbers_seen = true;
              // Not refused at once, because a later cell may show the column to hold texts, and
              // then this cell is just a text. The first such cell of the column is the one
              // reported.
              if (!c.out_of_range)
                c.out_of_range = CsvRefusal{"a number out of the " + std::to_string(w) + "-byte range: " +
                                                std::string(cell) + (w == 4 ? " (--width 8 holds it)" : ""),
                                            field.line, column};
              // A placeholder that never reaches a finished file: either the check after the last
              // row refuses the column, or the column turns to texts and the second pass writes
              // this cell anew.
              x = 0;
              break;
            case Number::kNotNumber: {
              c.text = true;
              // A text after nothing but missing cells needs no second pass, since the missing
              // values already in the spill are right for a text column too.
              late_text = late_text || c.numbers_seen;
              float code = 0;
              if (code_of_text(c, cell, missing4, cp437, code, field, column, refusal) != 0) return 1;
              x = code;
              break;
            }
          }
        }
      }
      // The spill will be started over, so its values no longer matter, but the cells are still
      // parsed. That finds the other columns that turn to texts, and one further pass is then
      // enough.
      if (late_text) continue;
      if (w == 8) spill.put8(x);
      else spill.put4(static_cast<float>(x));
    }
    spill.row_done();
  }
  // Waits for the last row, when a column still not marked as text is known to hold numbers.
  for (const Column& c : columns)
    if (!c.text && c.out_of_range) {
      refusal = *c.out_of_range;
      return 1;
    }
  if (cases == 0) return refuse(refusal, "no rows of data after the header row", 2);
  return 0;
}

// The tables the shell's writer copies: names, format words, missing
// values, and the text columns' value labels and long labels.
InputFileTables file_tables(const std::vector<Column>& columns, const CsvImportOptions& options, std::string_view title,
                            std::int32_t cases) {
  const int v = static_cast<int>(columns.size());
  const int w = options.width;
  InputFileTables tables;
  reset_data_description();
  tables.description = data_description();
  tables.description.value_width = static_cast<std::int16_t>(w);
  tables.cases = cases;
  tables.variables = static_cast<std::int16_t>(v);
  tables.header_text.fill(std::byte{' '});
  // A longer title is cut at the field's size, and a shorter one leaves the blanks filled in
  // above.
  for (std::size_t i = 0; i < title.size() && i < kHeaderTextBytes; ++i)
    tables.header_text[i] = static_cast<std::byte>(title[i]);
  std::array<std::byte, kInfoBytes> info{};
  std::vector<std::byte> words(static_cast<std::size_t>(2 * v));
  prepare_default_header_blocks(v, words, info);
  const bool any_text = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.text; });
  const bool any_long = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.long_label_bytes > 0; });
  for (int j = 0; j < v; ++j) {
    const Column& c = columns[static_cast<std::size_t>(j)];
    tables.names.push_back(c.name);
    tables.words.push_back({words[static_cast<std::size_t>(2 * j)], words[static_cast<std::size_t>(2 * j + 1)]});
    std::vector<std::byte> missing(static_cast<std::size_t>(w));
    if (w == 8) put_f64le(missing, 0, options.missing);
    else put_f32le(missing, 0, static_cast<float>(options.missing));
    tables.missing_bytes.push_back(missing);
    tables.missing_values.push_back(options.missing);
    // Without a text column the label tables stay empty altogether; with one, number columns also
    // get an entry, so that the tables can be indexed by variable.
    if (!any_text) continue;
    // Offsets in the label records count from here, not from the start of all long labels, which
    // is why the 32767 limit applies to each column by itself.
    const auto long_base = static_cast<std::int32_t>(tables.long_labels.size());
    if (any_long) tables.long_label_bases.push_back(long_base);
    tables.label_counts.push_back(static_cast<std::int16_t>(c.text ? c.texts.size() : 0));
    // 0 is also the true offset of the first labels in the table, so it is the count of 0 that
    // tells a variable without labels.
    tables.label_offsets.push_back(c.text && !c.texts.empty() ? static_cast<std::int32_t>(tables.value_labels.size()) : 0);
    if (!c.text) continue;
    for (std::size_t k = 0; k < c.texts.size(); ++k) {
      const std::string& text = c.texts[k];
      const std::string& label = c.fixed_labels ? c.short_labels[k] : text;
      // The code goes at byte 0, the label at byte 4, padded with blanks to 8 characters, and the
      // long label's offset at byte 12.
      std::vector<std::byte> record(kValueLabelRecord, std::byte{' '});
      put_f32le(record, 0, c.code_values[k]);
      for (std::size_t i = 0; i < 8 && i < label.size(); ++i) record[4 + i] = static_cast<std::byte>(label[i]);
      // The same condition under which code_of_text counted the bytes; change both together. Texts
      // of 12 and 10 characters get offsets 0 and 17, and the column's area ends at 32.
      if (!c.fixed_labels && text.size() > 8) {
        put_i16le(record, 12, static_cast<std::int16_t>(static_cast<std::int32_t>(tables.long_labels.size()) - long_base));
        tables.long_labels.insert(tables.long_labels.end(), 4, std::byte{0});
        tables.long_labels.push_back(static_cast<std::byte>(text.size()));
        for (char ch : text) tables.long_labels.push_back(static_cast<std::byte>(ch));
      } else {
        put_u16le(record, 12, 0xFFFF);  // no long label
      }
      tables.value_labels.insert(tables.value_labels.end(), record.begin(), record.end());
    }
  }
  // One more base than there are variables, so that the last variable's area has an end as the
  // others do, at the next base.
  if (any_long) tables.long_label_bases.push_back(static_cast<std::int32_t>(tables.long_labels.size()));
  return tables;
}

// The header and label blocks through the shell's writer, then the values
// from the spill in big blocks: true when the file is whole.
bool write_data_file(const std::string& name, const InputFileTables& tables, DosHandle spill_handle,
                     std::int64_t data_bytes) {
  std::vector<std::int16_t> all(static_cast<std::size_t>(tables.variables));
  // Variables are numbered from 1, and all of them are written in column order, the order in which
  // read_rows spilled each case.
  for (std::size_t j = 0; j < all.size(); ++j) all[j] = static_cast<std::int16_t>(j + 1);
  // Starts as a failure, so that the tables count as written only if the writer sets it to 0.
  int status = -1;
  // An old file of the name stands until the new one is whole.
  replace_on_next_create(kOutputUnit);
  write_data_file_tables(kOutputUnit, all, tables, ScoreVariables{}, FixedText<40>(name), "", status, tables.cases);
  if (status != 0) return false;
  std::vector<std::byte> block(kSpillBlock);
  for (std::int64_t at = 0; at < data_bytes;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(data_bytes - at, static_cast<std::int64_t>(block.size())));
    const std::span<std::byte> part = std::span(block).first(n);
    // The spill must give back all the bytes asked for; a short read would leave part of the block
    // from the round before.
    if (read_file_at(spill_handle, static_cast<std::uint32_t>(at), part) != static_cast<std::int32_t>(n)) {
      io_error_word() = 0;
      close_unit(kOutputUnit);
      return false;
    }
    // Set for each block because the last is mostly shorter: 10,000,000 bytes go as two blocks of
    // 4,194,304 and one of 1,611,392.
    unit_table().byte_count = static_cast<std::int32_t>(n);
    if (write_unit_block(kOutputUnit, part) != 0) {
      close_unit(kOutputUnit);
      return false;
    }
    at += static_cast<std::int64_t>(n);
  }
  // The commit is tried only with the error word clear, so an error noted while writing keeps the
  // new file from replacing the old.
  const bool ok = io_error_word() == 0 && commit_unit(kOutputUnit) == 0;
  close_unit(kOutputUnit);
  io_error_word() = 0;
  return ok;
}

// Closes a platform handle when it goes.
struct HandleCloser {
  // Must not be copied, as both copies would close the handle. A negative handle, from a failed
  // open, is left alone.
  DosHandle handle;
  ~HandleCloser() {
    if (handle >= 0) close_file(handle);
  }
};

}  // namespace

int import_csv_file(std::string_view csv_file, std::string_view data_file, const CsvImportOptions& options,
                    CsvRefusal& refusal) {
  refusal = {};
  if (options.width != 4 && options.width != 8) return refuse(refusal, "a value width of 4 or 8 bytes");
  // Rules out NaN and infinity at both widths, and for width 4 a value such as 1e39 that a float
  // cannot hold. An infinite marker could not be told apart by the finite limits used here.
  if (!std::isfinite(options.missing) ||
      (options.width == 4 && std::abs(options.missing) > std::numeric_limits<float>::max()))
    return refuse(refusal, "a missing-data value out of the value width's range");
  std::string title;
  if (!utf8_to_cp437(options.title, title))
    return refuse(refusal, not_cp437_text("a header text", "the header text has a character that code page 437 does not hold",
                                          options.title));

  const DosHandle input = open_file_rw(csv_file);
  const HandleCloser input_closer{input};
  if (input < 0) {
    io_error_word() = 0;
    return refuse(refusal, "the file cannot be opened");
  }
  if (data_file.size() > UnitName::size())
    return refuse(refusal, "the data file's name is longer than 40 characters");
  TemporaryOutput spill_file(data_file, ".values");
  const DosHandle spill_handle = create_file(spill_file.name(), true);
  // Declared after spill_file and so destroyed before it: the handle is closed by the time the
  // temporary file's owner goes.
  const HandleCloser spill_closer{spill_handle};
  if (spill_handle < 0) {
    io_error_word() = 0;
    return refuse(refusal, "no file can be made beside the data file");
  }

  CsvReader csv(input, options.separator);
  std::vector<Column> columns;
  std::size_t row_fields = 0;
  if (read_header(csv, options, columns, row_fields, refusal) != 0) return 1;
  Spill spill(spill_handle);
  std::int32_t cases = 0;
  bool late_text = false;
  if (read_rows(csv, columns, row_fields, options, spill, cases, late_text, refusal) != 0) return 1;
  if (late_text) {
    // The text columns are known now: a second pass codes all their cells.
    for (Column& c : columns) {
      if (!c.text || c.fixed_labels) continue;
      c.codes.clear();
      c.texts.clear();
      c.code_values.clear();
      c.next_code = 1;
      c.long_label_bytes = 0;
    }
    csv.rewind();
    spill.reset();
    // Reads past the header row again; its result is dropped, because `columns` holds which
    // columns are texts, the very thing the second pass needs.
    std::vector<Column> header_columns;
    if (read_header(csv, options, header_columns, row_fields, refusal) != 0) return 1;
    if (read_rows(csv, columns, row_fields, options, spill, cases, late_text, refusal) != 0) return 1;
  }
  // Writes out the last part block, which row_done leaves in memory; without it write_data_file
  // would find the spill too short.
  if (!spill.flush()) return refuse(refusal, "the values cannot be written beside the data file");

  const InputFileTables tables = file_tables(columns, options, title, cases);
  const std::int64_t data_bytes = static_cast<std::int64_t>(cases) * options.width * static_cast<std::int64_t>(columns.size());
  if (!write_data_file(std::string(data_file), tables, spill_handle, data_bytes))
    return refuse(refusal, "the data file cannot be written");
  return 0;
}

}  // namespace qta
