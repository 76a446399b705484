/*
 * Turns a raw-data file into readable text. The table reader opens the file by name and loads its
 * header, and the description is then built line by line from those tables. The case count in the
 * header is read once more from the raw bytes, so a file cut short is reported with both numbers.
 * A refused file gives the reader's error text and result 1 instead.
 */
#include "shell/data/data_file_summary.h"

#include <array>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "shell/core/byte_codec.h"
#include "shell/core/units.h"
#include "shell/data/csv_export.h"

namespace qta {
namespace {

// The case count that the header states: the reader gives the cases that
// the data area holds, fewer when the file was cut short.
std::int32_t stated_cases(std::string_view data_file) {
  // A file that cannot be opened, or is shorter than a header, gives -1, which fails the caller's
  // "greater than" test and so adds no remark.
  const DosHandle h = open_file_rw(data_file);
  if (h < 0) return -1;
  std::array<std::byte, kHeaderBytes> head{};
  const std::int32_t n = read_file_at(h, 0, head);
  close_file(h);
  return n == kHeaderBytes ? decode_data_file_header(head).cases : -1;
}

}  // namespace

int describe_data_file(std::string_view data_file, std::string& text) {
  InputFileTables t;
  std::string error;
  if (read_data_file_tables(data_file, t, error) != 0) {
    text = error;
    return 1;
  }
  // All that follows comes from t, so the unit is released before stated_cases opens the same file
  // through a handle of its own.
  close_unit(3);
  const int w = t.description.value_width;
  std::string_view header(reinterpret_cast<const char*>(t.header_text.data()), t.header_text.size());
  while (!header.empty() && (header.back() == ' ' || header.back() == '\0')) header.remove_suffix(1);
  char line[160];
  text = "header text: " + cp437_to_utf8(header) + "\n";
  std::snprintf(line, sizeof line, "cases: %ld\n", static_cast<long>(t.cases));
  text += line;
  const std::int32_t stated = stated_cases(data_file);
  if (stated > t.cases) {
    std::snprintf(line, sizeof line, "  (the header states %ld; the file holds %ld whole cases)\n",
                  static_cast<long>(stated), static_cast<long>(t.cases));
    text += line;
  }
  std::snprintf(line, sizeof line, "variables: %d\nvalue width: %d bytes\n", t.variables, w);
  text += line;
  text += "     no  name      missing value  value labels\n";
  for (std::size_t j = 0; j < t.names.size(); ++j) {
    std::string missing;
    append_full_precision(missing, t.missing_values[j], w);
    const std::int16_t count = j < t.label_counts.size() ? t.label_counts[j] : 0;
    std::string labels = std::to_string(count);
    // A negative count is a reference: -4 is shown as "those of variable 4".
    if (count < 0) labels = "those of variable " + std::to_string(-count);
    std::snprintf(line, sizeof line, "  %5zu  %s  %13s  %s\n", j + 1, cp437_to_utf8(t.names[j].view()).c_str(),
                  missing.c_str(), labels.c_str());
    text += line;
  }
  return 0;
}

}  // namespace qta
