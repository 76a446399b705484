/*
 * Turns a data file into UTF-8 CSV text, a header row of variable names and then one row per case.
 * The file is opened on unit 3 and its tables are read first; the data area is then read in large
 * blocks at computed offsets, and each value becomes an empty cell, a label or a number. The text
 * is gathered in one string and handed to a sink in pieces, in file order. The overload that takes
 * a CSV name supplies a sink writing to a replacement file, which takes the old file's place only
 * when all went well.
 */
#include "shell/data/csv_export.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/core/units.h"
#include "shell/data/data_file_header.h"

namespace qta {
namespace {

constexpr int kInputUnit = 3;
constexpr std::size_t kBlockBytes = std::size_t{1} << 22;
constexpr std::size_t kLongestLabel = 40;

// A quote inside a quoted cell is doubled, so a"b is written as "a""b". A space at either end also
// calls for quotes, as some readers would drop it.
void append_cell(std::string& out, std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string trimmed_utf8(std::span<const std::byte> bytes) {
  std::string_view t(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return cp437_to_utf8(t);
}

// -0.0 and 0.0 are equal but differ in their bits, and the label maps are keyed by bits.
float zero_folded(float f) { return f == 0.0f ? 0.0f : f; }

// The labels of each variable by code, the first record of a code winning.
std::vector<std::unordered_map<std::uint32_t, std::string>> label_texts(const InputFileTables& t) {
  std::vector<std::unordered_map<std::uint32_t, std::string>> texts(static_cast<std::size_t>(t.variables));
  for (std::size_t j = 0; j < texts.size() && j < t.label_counts.size(); ++j) {
    std::size_t source = j;
    std::int32_t count = t.label_counts[j];
    // A negative count borrows another variable's labels: -3 means variable 3, index 2. Only one
    // step is followed; a source that borrows in turn gives no labels.
    if (count < 0) {
      source = static_cast<std::size_t>(-count - 1);
      if (source >= t.label_counts.size()) continue;
      count = t.label_counts[source];
    }
    if (count <= 0 || source >= t.label_offsets.size()) continue;
    const std::span<const std::byte> b = t.value_labels;
    for (std::int32_t k = 0; k < count; ++k) {
      const std::size_t at = static_cast<std::size_t>(t.label_offsets[source]) + static_cast<std::size_t>(k) * kValueLabelRecord;
      // Records lie in a row, so once one runs past the end the later ones do too.
      if (at + kValueLabelRecord > b.size()) break;
      const float code = zero_folded(get_f32le(b, at));
      std::string text = trimmed_utf8(b.subspan(at + 4, 8));
      const std::int16_t long_offset = get_i16le(b, at + 12);
      // The 8-byte label stands unless a long one lies wholly inside the table, with its length
      // byte at c + 4 and its text from c + 5.
      if (long_offset >= 0 && source + 1 < t.long_label_bases.size()) {
        const std::size_t c = static_cast<std::size_t>(t.long_label_bases[source]) + static_cast<std::size_t>(long_offset);
        if (c + 5 <= t.long_labels.size()) {
          const std::size_t length = std::min<std::size_t>(std::to_integer<std::size_t>(t.long_labels[c + 4]), kLongestLabel);
          if (c + 5 + length <= t.long_labels.size() && length > 0)
            text = trimmed_utf8(std::span(t.long_labels).subspan(c + 5, length));
        }
      }
      texts[j].emplace(std::bit_cast<std::uint32_t>(code), std::move(text));
    }
  }
  return texts;
}

}  // namespace

void append_full_precision(std::string& out, double value, int width) {
  char text[64];
  const double size = std::abs(value);
  // Without a precision to_chars writes the shortest digits that read back to the same value. The
  // fixed form keeps 100000 from becoming 1e+05; zero is named because it fails the size test.
  const bool fixed = value == 0 || (size >= 1e-4 && size < 1e15);
  std::to_chars_result r;
  if (width == 8) {
    r = fixed ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
              : std::to_chars(text, text + sizeof text, value);
  } else {
    // Formatted as a float, since the widened value would show digits the file never held: 0.1
    // would come out as 0.10000000149011612.
    const auto f = static_cast<float>(value);
    r = fixed ? std::to_chars(text, text + sizeof text, f, std::chars_format::fixed)
              : std::to_chars(text, text + sizeof text, f);
  }
  out.append(text, r.ptr);
}

// On success unit 3 stays open and the caller must close it; when the tables are refused it is
// closed here.
int read_data_file_tables(std::string_view data_file, InputFileTables& tables, std::string& error) {
  if (data_file.size() > UnitName::size()) {
    error = "a name longer than 40 characters";
    return 1;
  }
  unit_name_table().of(kInputUnit) = UnitName(data_file);
  if (read_input_file_tables(tables) != 0) {
    const HeaderRefusal& r = last_header_refusal();
    error = r.report.empty() ? "it cannot be read" : r.report;
    if (!r.cause.empty()) error += " (" + r.cause + ")";
    close_unit(kInputUnit);
    return 1;
  }
  return 0;
}

int export_data_file(std::string_view data_file, bool labels, const CsvSink& sink, std::string& error) {
  InputFileTables t;
  if (read_data_file_tables(data_file, t, error) != 0) return 1;
  const auto v = static_cast<std::size_t>(t.variables);
  const int w = t.description.value_width;
  // Without labels each variable gets an empty map, which sends its values straight to the number
  // form.
  const auto texts = labels ? label_texts(t) : std::vector<std::unordered_map<std::uint32_t, std::string>>(v);
  std::string out;
  out.reserve(kBlockBytes + 4096);
  for (std::size_t j = 0; j < v; ++j) {
    if (j > 0) out += ',';
    append_cell(out, cp437_to_utf8(t.names[j].trimmed()));
  }
  out += '\n';

  const DosHandle h = unit_table().handle_of(kInputUnit);
  const std::size_t skip = static_cast<std::size_t>(std::max<std::int16_t>(t.description.case_name_length, 0));
  const std::size_t record = skip + static_cast<std::size_t>(w) * v;
  // At least one record is taken, even when a single one is larger than the block. With 800-byte
  // records a block holds 5242.
  const std::size_t per_block = std::max<std::size_t>(1, kBlockBytes / record);
  std::vector<std::byte> block(per_block * record);
  bool ok = true;
  for (std::int32_t done = 0; ok && done < t.cases;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(t.cases - done, static_cast<std::int64_t>(per_block)));
    const std::span<std::byte> part = std::span(block).first(n * record);
    const std::uint64_t at = static_cast<std::uint64_t>(t.data_start) + static_cast<std::uint64_t>(done) * record;
    if (read_file_at(h, static_cast<std::uint32_t>(at), part) != static_cast<std::int32_t>(part.size())) {
      io_error_word() = 0;
      error = "the data area cannot be read";
      ok = false;
      break;
    }
    for (std::size_t c = 0; c < n; ++c) {
      const std::span<const std::byte> values = part.subspan(c * record + skip, record - skip);
      for (std::size_t j = 0; j < v; ++j) {
        if (j > 0) out += ',';
        const double x = w == 8 ? get_f64le(values, 8 * j) : static_cast<double>(get_f32le(values, 4 * j));
        // The comma is already written, so skipping the value leaves an empty cell and the columns
        // stay aligned. Missing-data codes are NaN patterns and are caught by the first test.
        if (std::isnan(x) || x == t.missing_values[j]) continue;
        if (!texts[j].empty()) {
          const auto f = static_cast<float>(x);
          // Label codes are 4-byte reals, so an 8-byte value can match only if it survives the
          // narrowing exactly: 0.5 does, 0.1 does not.
          const auto found = static_cast<double>(f) == x ? texts[j].find(std::bit_cast<std::uint32_t>(zero_folded(f)))
                                                         : texts[j].end();
          if (found != texts[j].end()) {
            append_cell(out, found->second);
            continue;
          }
        }
        append_full_precision(out, x, w);
      }
      out += '\n';
    }
    // Tested once per block of cases, so the text may grow past kBlockBytes before it is handed
    // on.
    if (out.size() >= kBlockBytes) {
      ok = sink(out);
      out.clear();
      if (!ok) error = "the CSV text cannot be written";
    }
    done += static_cast<std::int32_t>(n);
  }
  // Reached after a failed read or sink too, so the unit is closed on each path once the tables
  // are read.
  close_unit(kInputUnit);
  if (ok && !out.empty() && !sink(out)) {
    error = "the CSV text cannot be written";
    ok = false;
  }
  return ok ? 0 : 1;
}

int export_data_file(std::string_view data_file, bool labels, std::string_view csv_file, std::string& error) {
  // An old file of the name stands until the new one is whole.
  const DosHandle h = create_replacement_file(csv_file);
  if (h < 0) {
    io_error_word() = 0;
    error = "the CSV file cannot be made";
    return 1;
  }
  std::uint64_t position = 0;
  const CsvSink sink = [&](std::string_view text) {
    // Offsets of the write call have 32 bits; text that would end beyond them is refused before
    // the cast could wrap.
    if (position + text.size() > 0xFFFFFFFFull) return false;
    const std::int32_t n = write_file_at(h, static_cast<std::uint32_t>(position), std::as_bytes(std::span(text.data(), text.size())));
    position += text.size();
    return n == static_cast<std::int32_t>(text.size());
  };
  const int result = export_data_file(data_file, labels, sink, error);
  // Taken before the word is cleared, so an error left behind by the export also keeps the new
  // file from being committed.
  const bool written = io_error_word() == 0;
  io_error_word() = 0;
  // Closed unfinished, the new file goes and the old one stands.
  if (result != 0 || !written) close_file(h);
  // The commit runs only after a clean export, so the handle goes either to close_file or to the
  // commit, not to both.
  const bool in_place = result == 0 && written && commit_replacement_file(h) == 0;
  io_error_word() = 0;
  // The error text was already set by the export and is more exact than the one below.
  if (result != 0) return 1;
  if (!in_place) {
    error = "the CSV file cannot be written";
    return 1;
  }
  return 0;
}

}  // namespace qta
