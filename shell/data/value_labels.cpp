// Label readers: a scan of block A, the window of value-label runs, the
// long labels of block C and the direct lookup of one code or label.
#include "shell/data/value_labels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/core/units.h"
#include "shell/screen/messages.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Finds labels in the data file by three routes. Variable labels come from a sequential scan of
// variable-length records. Value labels for many variables go through one shared window: the index
// is loaded first, then a variable is located, which brings its run into memory, and only then are
// its labels read one by one. A single code or label can instead be looked up directly, without
// touching that window. Counts and offsets from the file are checked against the block sizes
// before they are used.
constexpr int kVariableLabelRead = 43;  // the longest record: 3 + 40
constexpr int kLongLabelRead = 45;      // 4 + 1 + 40

// A positioned read of a few bytes. Bytes past the end of the file read as
// zeros when `short_ok` (label records are read at their longest size); a
// DOS failure shows message 5. 0 done, 1 failed.
int read_small(DosHandle handle, std::int64_t position, std::span<std::byte> buffer, bool short_ok) {
  std::fill(buffer.begin(), buffer.end(), std::byte{0});
  // A position outside the range fails silently; only a failed read beeps and shows the message.
  if (position < 0 || position > 0x7FFFFFFF) return 1;
  const std::int32_t n = read_file_at(handle, static_cast<std::uint32_t>(position), buffer);
  if (n < 0 || io_error_word() != 0 || (!short_ok && static_cast<std::size_t>(n) != buffer.size())) {
    // Reset after being noticed, or the next read here would be taken as failed too.
    io_error_word() = 0;
    sound_beep();
    show_message(5);
    return 1;
  }
  return 0;
}

// The length must not exceed the bytes given or the text; the callers cut it beforehand.
void set_text(FixedText<kLabelTextBytes>& text, std::span<const std::byte> bytes, int length) {
  text.clear();
  for (int i = 0; i < length; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>(bytes[static_cast<std::size_t>(i)]);
}

// Compares all eight places without regard to case, trailing blanks included, so "Male" does not
// match "Males".
bool same_label(const FixedText<8>& a, const FixedText<8>& b) {
  for (std::size_t i = 0; i < 8; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Whether the run of a count and an offset lies inside block B.
bool run_in_block(std::int32_t count, std::int32_t offset) {
  // Computed in 64 bits, because a damaged offset near the 32-bit limit would overflow when the
  // run length is added.
  const std::int64_t end = static_cast<std::int64_t>(offset) + std::int64_t{kValueLabelRecordBytes} * count;
  return count > 0 && offset >= 0 && end <= data_description().value_label_bytes;
}

}  // namespace

ValueLabelRecord decode_value_label_record(std::span<const std::byte, kValueLabelRecordBytes> b) {
  ValueLabelRecord r;
  // A record is a 4-byte real code, eight label characters and a 2-byte offset of the long label,
  // all at fixed places.
  r.code = get_f32le(b, 0);
  for (std::size_t i = 0; i < 8; ++i) r.label[i] = static_cast<char>(b[4 + i]);
  r.long_label_offset = get_i16le(b, 12);
  return r;
}

ValueLabelWindow& value_label_window() {
  // The one window that loading, locating and reading share. Locating another variable changes
  // what the reading functions return.
  static ValueLabelWindow w;
  return w;
}

// Each record has a 2-byte variable number, a length byte and the text, so there is no way to jump
// to a variable. A missing label and a failed read both give an empty text with length 1.
int read_variable_label(DosHandle handle, int variable, int& length, FixedText<kLabelTextBytes>& text) {
  const DataDescription& d = data_description();
  std::array<std::byte, kVariableLabelRead> record{};
  for (std::int32_t offset = 0; offset + 3 <= d.variable_label_bytes;) {
    if (read_small(handle, std::int64_t{d.header_end} + offset, record, true) != 0) break;
    const int stored = std::to_integer<int>(record[2]);
    if (get_i16le(record, 0) == variable) {
      length = std::min(stored, kLabelTextBytes);
      set_text(text, std::span(record).subspan(3), length);
      return 0;
    }
    // Steps by the stored length, not the cut one, or the next record would be read from the
    // middle of this text. A 12-character label puts the next record 15 bytes on.
    offset += stored + 3;
  }
  text.clear();
  length = 1;
  return 1;
}

// Fills the window with as many complete runs as fit, beginning with the first variable's run. The
// window is marked empty before anything is checked, so an early return leaves no old contents in
// use.
int load_value_label_window(std::span<const std::int16_t> counts, std::span<const std::int32_t> offsets,
                            int first_variable) {
  ValueLabelWindow& w = value_label_window();
  const int v = std::min<int>({w.variables, static_cast<int>(counts.size()), static_cast<int>(offsets.size())});
  w.variables_in_window = 0;
  w.loaded_bytes = 0;
  w.first_variable = static_cast<std::int16_t>(first_variable);
  w.base = 0;
  if (first_variable < 1 || first_variable > v) return 0;
  const std::int32_t start = offsets[static_cast<std::size_t>(first_variable - 1)];
  // A damaged offset outside block B starts no window (nor is it negated).
  if (start < 0 || start > data_description().value_label_bytes) return 0;
  std::int64_t used = 0;
  for (int k = first_variable; k <= v; ++k) {
    const std::int32_t count = counts[static_cast<std::size_t>(k - 1)];
    // A count of 0 or a negative reference has no run of its own, so it neither takes space nor
    // ends the series.
    if (count <= 0) continue;
    const std::int64_t bytes = std::int64_t{kValueLabelRecordBytes} * count;
    // Runs are taken whole, back to back from the first one, and inside B.
    const std::int32_t offset = offsets[static_cast<std::size_t>(k - 1)];
    if (used + bytes > w.window_capacity || !run_in_block(count, offset) || offset != start + used) break;
    used += bytes;
    ++w.variables_in_window;
  }
  // Adding `base` turns an offset in the block into a place in the window: with start 1000, offset
  // 1200 becomes 200.
  w.base = -start;
  if (used == 0) return 0;
  if (read_block_in_pieces(w.handle, w.window_address, data_description().value_label_start + start,
                           static_cast<std::int32_t>(used)) != 0) {
    w.variables_in_window = 0;
    return 1;
  }
  // Set only after a good read; the checks on runs in the window rely on it.
  w.loaded_bytes = static_cast<std::int32_t>(used);
  return 0;
}

int load_value_label_index(DosHandle handle, int variables, std::span<std::int16_t> counts,
                           std::span<std::int32_t> offsets, LinearAddress window_address, std::int32_t window_capacity) {
  const DataDescription& d = data_description();
  ValueLabelWindow& w = value_label_window();
  // Everything is reset first, so a failure below leaves a window without loaded bytes.
  w = ValueLabelWindow{};
  w.handle = handle;
  w.variables = static_cast<std::int16_t>(variables);
  w.window_address = window_address;
  w.window_capacity = window_capacity;
  const auto v = static_cast<std::size_t>(std::max(variables, 0));
  if (counts.size() < v || offsets.size() < v) return 1;
  std::fill_n(counts.begin(), v, std::int16_t{0});
  std::fill_n(offsets.begin(), v, 0);
  if (!d.has_value_labels || v == 0) return 0;
  // The section holds all 2-byte counts, then all 4-byte offsets, six bytes per variable. With 3
  // variables the second offset is at 6 + 4 = 10.
  std::vector<std::byte> section(6 * v);
  if (read_small(handle, d.section6_offset, section, false) != 0) return 1;
  for (std::size_t j = 0; j < v; ++j) {
    counts[j] = get_i16le(section, 2 * j);
    offsets[j] = get_i32le(section, 2 * v + 4 * j);
  }
  return load_value_label_window(counts, offsets, 1);
}

// Makes the variable's run the current one for the two functions that read labels. Only a result
// of 0 sets the current run and count; on any other they keep their former values, so the caller
// must test it. 1 means no usable labels, 2 a failed read.
int locate_value_labels(int& variable, std::span<const std::int16_t> counts, std::span<const std::int32_t> offsets) {
  ValueLabelWindow& w = value_label_window();
  const int v = std::min<int>({w.variables, static_cast<int>(counts.size()), static_cast<int>(offsets.size())});
  if (variable < 1 || variable > v) return 1;
  // A negative count refers to another variable whose labels are used: -5 leads to variable 5, and
  // `variable` is changed to match. Held as an int so that even -32768 can be negated.
  int c = counts[static_cast<std::size_t>(variable - 1)];
  // A chain of references longer than the variables returns to one already seen.
  for (int steps = 0; c < 0; ++steps) {
    if (steps >= v || -c > v) return 1;
    variable = -c;
    c = counts[static_cast<std::size_t>(variable - 1)];
  }
  if (c == 0) return 1;
  const std::int32_t offset = offsets[static_cast<std::size_t>(variable - 1)];
  if (!run_in_block(c, offset)) return 1;
  auto in_window = [&] {
    const std::int64_t run = std::int64_t{offset} + w.base;
    return variable >= w.first_variable && variable < w.first_variable + w.variables_in_window && run >= 0 &&
           run + std::int64_t{kValueLabelRecordBytes} * c <= w.loaded_bytes;
  };
  if (!in_window()) {
    // The new window starts at the wanted variable itself, which gives its run the best chance to
    // fit.
    if (load_value_label_window(counts, offsets, variable) != 0) return 2;
    // A run larger than the whole window is never loaded.
    if (!in_window()) return 1;
  }
  w.current_run = offset + w.base;
  w.current_count = static_cast<std::int16_t>(c);
  return 0;
}

// Searches the current run in order for exactly this code, so the variable must have been located
// before. Without a match the label is empty and the long label offset is -1.
int alpha_value_of_code(float value, FixedText<8>& alpha, int& length, std::int16_t& long_label) {
  const int count = value_label_window().current_count;
  for (int k = 1; k <= count; ++k) {
    float code = 0.0f;
    int shown = 0;
    get_value_label(k, code, alpha, shown, long_label);
    if (code == value) {
      length = static_cast<int>(alpha.used_length()) - 1;
      return 0;
    }
  }
  alpha.clear();
  length = 1;
  long_label = -1;
  return 1;
}

void get_value_label(int k, float& code, FixedText<8>& label, int& length, std::int16_t& long_label_offset) {
  const ValueLabelWindow& w = value_label_window();
  // `k` counts from 1. Outside the run the caller gets an empty label and -1, and no memory is
  // read.
  if (k < 1 || k > w.current_count) {
    code = 0.0f;
    label.clear();
    length = 3;
    long_label_offset = -1;
    return;
  }
  const auto at = static_cast<std::size_t>(w.current_run + kValueLabelRecordBytes * (k - 1));
  std::span<std::byte> window = linear_span(w.window_address, static_cast<std::size_t>(w.loaded_bytes));
  const ValueLabelRecord r = decode_value_label_record(window.subspan(at).first<kValueLabelRecordBytes>());
  code = r.code;
  label = r.label;
  length = std::clamp(static_cast<int>(label.used_length()), 3, 8);
  long_label_offset = r.long_label_offset;
}

int read_value_long_label(DosHandle handle, std::int32_t base_offset, std::int16_t record_offset, int& length,
                          FixedText<kLabelTextBytes>& text) {
  const DataDescription& d = data_description();
  text.clear();
  length = 1;
  // The offset in a label record is relative to `base_offset`. A negative one means that there is
  // no long label, and at least the five bytes before the text must lie inside the block.
  const std::int64_t at = std::int64_t{base_offset} + record_offset;
  if (record_offset < 0 || at < 0 || at + 5 > d.long_label_bytes) return 1;
  std::array<std::byte, kLongLabelRead> record{};
  if (read_small(handle, d.long_label_start + at, record, true) != 0) return 1;
  length = std::min(std::to_integer<int>(record[4]), kLabelTextBytes);
  set_text(text, std::span(record).subspan(5), length);
  return 0;
}

// Reads just one count, one offset and one run, using a temporary block. It works both ways: by
// label it sets `code`, by code it sets `label`, and the first match wins. 1 means not found, 2 a
// failed read or no memory.
int lookup_value_label(float& code, FixedText<8>& label, int variable, bool by_label) {
  const DataDescription& d = data_description();
  const int v = shared_settings().variable_count;
  if (!d.has_value_labels || variable < 1 || variable > v) return 1;
  const DosHandle handle = unit_table().handle_of(shared_settings().data_file_unit);
  std::array<std::byte, 4> word{};
  if (read_small(handle, d.section6_offset + 2 * (variable - 1), std::span(word).first(2), false) != 0) return 2;
  const std::int16_t count = get_i16le(word, 0);
  if (count <= 0) return 1;
  // The offsets follow the counts of all variables: with 10 variables, variable 3 has its count at
  // 4 and its offset at 20 + 8 = 28 in the section.
  if (read_small(handle, std::int64_t{d.section6_offset} + 2 * v + 4 * (variable - 1), word, false) != 0) return 2;
  const std::int32_t offset = get_i32le(word, 0);
  if (!run_in_block(count, offset)) return 1;
  const std::int32_t bytes = kValueLabelRecordBytes * count;
  LinearAddress block = 0;
  if (allocate_data_block(bytes, block) != 0) return 2;
  int result = 1;
  if (read_block_in_pieces(handle, block, d.value_label_start + offset, bytes) != 0) {
    result = 2;
  } else {
    std::span<std::byte> run = linear_span(block, static_cast<std::size_t>(bytes));
    for (int k = 0; k < count; ++k) {
      const ValueLabelRecord r = decode_value_label_record(
          run.subspan(static_cast<std::size_t>(kValueLabelRecordBytes * k)).first<kValueLabelRecordBytes>());
      if (by_label ? same_label(r.label, label) : r.code == code) {
        if (by_label) code = r.code;
        else label = r.label;
        result = 0;
        break;
      }
    }
  }
  // Reached after a match, a miss and a failed read alike, so the block is given back each time.
  free_data_block(true);
  return result;
}

}  // namespace qta
