// The shell's writer of raw-data files: header, sections and label blocks
// from the tables of a source file, the chosen variables renumbered.
#include "shell/data/data_file_writer.h"

#include <algorithm>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/core/number_special.h"
#include "shell/core/units.h"
#include "shell/data/data_file_header.h"
#include "shell/data/positioned_write.h"
#include "shell/screen/messages.h"

namespace qta {
namespace {

// Only the source file is read through this unit; the new file goes to the unit that the caller
// passes.
constexpr int kInputUnit = 3;
// The trailing blank belongs to the text: the length passed on is description.size(), which counts
// it.
constexpr std::string_view kScoresDescription = "PRED./RESIDUAL scores ";

std::int16_t get16(std::span<const std::byte> b, std::size_t at) { return get_i16le(b, at); }
std::int32_t get32(std::span<const std::byte> b, std::size_t at) { return get_i32le(b, at); }
// Grows the buffer by two bytes and stores the value in them, low byte first. Only the low 16 bits
// are kept.
void add16(std::vector<std::byte>& out, int value) {
  out.resize(out.size() + 2);
  put_i16le(out, out.size() - 2, static_cast<std::int16_t>(value));
}
void add32(std::vector<std::byte>& out, std::int32_t value) {
  out.resize(out.size() + 4);
  put_i32le(out, out.size() - 4, value);
}

// Reads count bytes at the position of the handle; false after message 5.
bool read_bytes(DosHandle handle, std::int32_t position, std::vector<std::byte>& out, std::int32_t count) {
  // A negative count is taken as zero, so an absent label block gives an empty vector and success
  // without touching the file.
  out.assign(static_cast<std::size_t>(std::max(count, 0)), std::byte{0});
  if (count <= 0) return true;
  // A short read counts as a failure too, since the label blocks are later walked by the sizes
  // that the header states.
  if (read_file_at(handle, static_cast<std::uint32_t>(position), out) != count) {
    io_error_word() = 0;
    sound_beep();
    show_message(5);
    return false;
  }
  return true;
}

// An empty block succeeds without a write, so the caller can pass all three label blocks whether
// or not they exist. A partial write is a failure.
bool write_bytes(DosHandle handle, std::int32_t position, std::span<const std::byte> bytes) {
  if (bytes.empty()) return true;
  if (write_file_at(handle, static_cast<std::uint32_t>(position), bytes) != static_cast<std::int32_t>(bytes.size())) {
    io_error_word() = 0;
    report_write_error();
    return false;
  }
  return true;
}

}  // namespace

// Encodes section 1 from the label sizes in the shared DataDescription, copies the other sections
// into writable buffers and hands 5, 7 or 8 of them to the general header writer. The sizes must
// therefore be set before the call; stale ones would go into the new file's header.
int create_raw_data_file_header(int unit, std::int32_t cases, int variables, int width, const UnitName& file_name,
                                std::string_view description, const RawHeaderSections& sections) {
  const DataDescription& d = data_description();
  DataFileInfo file_info;
  file_info.variable_label_bytes = d.variable_label_bytes;
  file_info.value_label_bytes = d.value_label_bytes;
  file_info.long_label_bytes = d.long_label_bytes;
  file_info.case_name_length = d.case_name_length;
  std::vector<std::byte> info(kInfoBytes);
  encode_data_file_info(file_info, std::span(info).first<kInfoBytes>());
  // The header writer takes writable buffers; it changes none when n is given.
  std::array<std::vector<std::byte>, 8> copies{
      info,
      {sections.text.begin(), sections.text.end()},
      {sections.names.begin(), sections.names.end()},
      {sections.words.begin(), sections.words.end()},
      {sections.missing.begin(), sections.missing.end()},
      {sections.label_counts.begin(), sections.label_counts.end()},
      {sections.label_offsets.begin(), sections.label_offsets.end()},
      {sections.long_label_bases.begin(), sections.long_label_bases.end()}};
  const int v = variables;
  SectionLengths lengths{};
  SectionBuffers buffers;
  lengths[0] = kInfoBytes;
  lengths[1] = kHeaderTextBytes;
  // Lengths are computed from v and the width. For 10 variables of width 4, sections 3 to 5 take
  // 80, 20 and 40 bytes, and sections 6 to 8, if present, 20, 40 and 44. A length is an int16, so
  // 8 * v must not exceed 32767, which allows 4095 variables.
  lengths[2] = static_cast<std::int16_t>(8 * v);
  lengths[3] = static_cast<std::int16_t>(2 * v);
  lengths[4] = static_cast<std::int16_t>(width * v);
  for (std::size_t k = 0; k < 5; ++k) buffers[k] = copies[k];
  // Sections are counted without gaps: 5 without value labels, 7 with them, 8 with long labels as
  // well. That is why long_labels has no effect unless value_labels is set.
  int n = 5;
  if (sections.value_labels) {
    lengths[5] = static_cast<std::int16_t>(2 * v);
    lengths[6] = static_cast<std::int16_t>(4 * v);
    buffers[5] = copies[5];
    buffers[6] = copies[6];
    n = 7;
    if (sections.long_labels) {
      lengths[7] = static_cast<std::int16_t>(4 * v + 4);
      buffers[7] = copies[7];
      n = 8;
    }
  }
  int status = kWriteAnyway;
  return create_data_file_header(unit, kRawDataKind, cases, v, file_name, description,
                                 static_cast<int>(description.size()), width, n, lengths, buffers, status);
}

// Opens the file named by unit 3 into buffers of the largest size, then cuts the sections into one
// entry per variable and reads the three label blocks by position. After success the unit is still
// open.
int read_input_file_tables(InputFileTables& input) {
  std::array<std::vector<std::byte>, kSectionBuffers> storage;
  // Each section has room for kMaxVariables. Missing values get 8 bytes a variable, which covers
  // both widths.
  const std::array<std::size_t, kSectionBuffers> sizes{kInfoBytes, kHeaderTextBytes, 8 * kMaxVariables,
                                                       2 * kMaxVariables, 8 * kMaxVariables, 2 * kMaxVariables,
                                                       4 * kMaxVariables, 4 * kMaxVariables + 4, 4096};
  SectionBuffers buffers;
  for (std::size_t k = 0; k < storage.size(); ++k) {
    storage[k].assign(sizes[k], std::byte{0});
    buffers[k] = storage[k];
  }
  SectionLengths lengths{};
  // Zero asks for all sections. On return it holds the file's own number, which decides below
  // whether sections 6 to 8 can be used.
  int sections = 0;
  int name_length = 0;
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  const UnitName name = unit_name_table().of(kInputUnit);
  if (open_data_file_header(false, 23, 2, kInputUnit, kRawDataKind, cases, variables, name, name_length, sections,
                            lengths, buffers) != kHeaderAccepted) {
    return 1;
  }
  const DataDescription& d = data_description();
  // Reset only after the header was accepted, so a refused file leaves the caller's tables as they
  // were. If a label block fails to read later, the tables stay partly filled.
  input = InputFileTables{};
  input.description = d;
  input.cases = cases;
  input.variables = variables;
  input.data_start = d.data_start;
  std::copy_n(storage[1].begin(), kHeaderTextBytes, input.header_text.begin());
  const auto v = static_cast<std::size_t>(variables);
  const auto w = static_cast<std::size_t>(d.value_width);
  for (std::size_t j = 0; j < v; ++j) {
    FixedText<8> n;
    for (std::size_t c = 0; c < 8; ++c) n.bytes[c] = static_cast<char>(storage[2][8 * j + c]);
    input.names.push_back(n);
    input.words.push_back({storage[3][2 * j], storage[3][2 * j + 1]});
    // Missing values lie packed at the file's width: with width 4, the third variable (j = 2) has
    // bytes 8 to 11. The stored bytes are kept beside the widened number so that the writer can
    // copy them without a conversion.
    std::vector<std::byte> m(storage[4].begin() + static_cast<std::ptrdiff_t>(w * j),
                             storage[4].begin() + static_cast<std::ptrdiff_t>(w * (j + 1)));
    input.missing_values.push_back(w == 8 ? real8_from_bytes(std::span<const std::byte, 8>(m.data(), 8))
                                          : widen_real4(real4_from_bytes(std::span<const std::byte, 4>(m.data(), 4))));
    input.missing_bytes.push_back(std::move(m));
  }
  // The label vectors stay empty unless both the block and its sections exist;
  // write_data_file_tables takes an empty vector to mean that there are no labels.
  if (d.value_label_bytes > 0 && sections >= 7) {
    for (std::size_t j = 0; j < v; ++j) {
      input.label_counts.push_back(get16(storage[5], 2 * j));
      input.label_offsets.push_back(get32(storage[6], 4 * j));
    }
    if (d.long_label_bytes > 0 && sections >= 8) {
      // One entry more than there are variables: entry j + 1 ends the range of variable j, so the
      // last variable needs it too.
      for (std::size_t j = 0; j <= v; ++j) input.long_label_bases.push_back(get32(storage[7], 4 * j));
    }
  }
  const DosHandle h = unit_table().handle_of(kInputUnit);
  if (!read_bytes(h, d.header_end, input.variable_labels, d.variable_label_bytes)) return 1;
  if (!read_bytes(h, d.value_label_start, input.value_labels, d.value_label_bytes)) return 1;
  if (!read_bytes(h, d.long_label_start, input.long_labels, d.long_label_bytes)) return 1;
  return 0;
}

// Builds every section and label block in memory first, then replaces the shared DataDescription,
// creates the header and writes the blocks. Bad variable numbers are thus found before a file is
// created. The chosen variables come first in the new file, the score variables after them.
void write_data_file_tables(int unit, std::span<const std::int16_t> chosen, const InputFileTables& input,
                            const ScoreVariables& scores, const FixedText<40>& file_name,
                            std::string_view description, int& status, std::int32_t cases) {
  // Failure is the preset result, so each early return below reports it; only the last line sets
  // success.
  status = -1;
  const int m = static_cast<int>(chosen.size());
  const int v = m + static_cast<int>(scores.names.size());
  const int w = input.description.value_width;

  std::vector<std::byte> names, words, missing;
  for (std::int16_t j : chosen) {
    const auto i = static_cast<std::size_t>(j - 1);
    // Chosen numbers are 1-based. For j = 0 the unsigned index wraps round, and the test on j
    // itself catches it.
    if (j < 1 || i >= input.names.size()) return;
    for (char c : input.names[i].view()) names.push_back(static_cast<std::byte>(c));
    words.insert(words.end(), input.words[i].begin(), input.words[i].end());
    missing.insert(missing.end(), input.missing_bytes[i].begin(), input.missing_bytes[i].end());
  }
  for (std::size_t s = 0; s < scores.names.size(); ++s) {
    for (char c : scores.names[s].view()) names.push_back(static_cast<std::byte>(c));
    words.push_back(static_cast<std::byte>(scores.words[s][0]));
    words.push_back(static_cast<std::byte>(scores.words[s][1]));
    // A score's missing value is narrowed to a float unless the file's width is 8, and only the
    // first w bytes are appended, in step with the copied variables.
    std::array<std::byte, 8> bytes{};
    if (w == 8) put_u64le(bytes, 0, real8_bits(scores.missing_values[s]));
    else put_u32le(bytes, 0, real4_bits(static_cast<float>(scores.missing_values[s])));
    missing.insert(missing.end(), bytes.begin(), bytes.begin() + w);
  }

  // Variable labels under the new numbers.
  std::vector<std::byte> block_a;
  const std::span<const std::byte> a = input.variable_labels;
  // Records vary in size: 3 bytes plus the text, so a 5-character label moves the position on by
  // 8. A record that runs past the end of the block stops the walk, and the labels found so far
  // are kept.
  for (std::size_t at = 0; at + 3 <= a.size();) {
    const std::int16_t variable = get16(a, at);
    const auto length = std::to_integer<std::size_t>(a[at + 2]);
    if (at + 3 + length > a.size()) break;
    // The new number is the position in the chosen list: with variables 4 and 9 chosen, the label
    // of 9 is stored under 2. Labels of variables not chosen are dropped.
    const auto found = std::find(chosen.begin(), chosen.end(), variable);
    if (found != chosen.end()) {
      add16(block_a, static_cast<int>(found - chosen.begin()) + 1);
      // The copy starts at the length byte, so length and text move together; only the variable
      // number is replaced.
      block_a.insert(block_a.end(), a.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     a.begin() + static_cast<std::ptrdiff_t>(at + 3 + length));
    }
    at += 3 + length;
  }

  // Value labels and long labels, each chosen variable's own (a reference to
  // another variable's labels is resolved into a copy).
  std::vector<std::byte> block_b, block_c;
  std::vector<std::int16_t> counts(static_cast<std::size_t>(v), 0);
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(v), 0), bases(static_cast<std::size_t>(v) + 1, 0);
  const bool input_labels = !input.label_counts.empty();
  const bool input_long = !input.long_label_bases.empty();
  for (int i = 1; i <= v; ++i) {
    const auto ni = static_cast<std::size_t>(i - 1);
    // Set before any of the skips below, so a variable without long labels still gets an empty
    // range and the bases never decrease.
    bases[ni] = static_cast<std::int32_t>(block_c.size());
    if (i > m || !input_labels) continue;
    std::size_t source = static_cast<std::size_t>(chosen[ni] - 1);
    std::int16_t count = input.label_counts[source];
    // A count of -3 refers to the labels of variable 3, index 2. One step is followed: if that
    // variable's count is itself zero or negative, the new variable gets no labels.
    if (count < 0) {
      const auto referenced = static_cast<std::size_t>(-count - 1);
      if (referenced >= input.label_counts.size()) continue;
      source = referenced;
      count = input.label_counts[source];
    }
    if (count <= 0) continue;
    // The offset counts bytes into block B; three labels take 3 * 14 = 42 bytes. A range that
    // leaves the block is skipped, and the variable keeps count 0 and offset 0.
    const auto from = static_cast<std::size_t>(input.label_offsets[source]);
    const std::size_t bytes = static_cast<std::size_t>(count) * kValueLabelRecord;
    if (from + bytes > input.value_labels.size()) continue;
    counts[ni] = count;
    // Offsets refer to the new block, so they are taken before the records are appended.
    offsets[ni] = static_cast<std::int32_t>(block_b.size());
    block_b.insert(block_b.end(), input.value_labels.begin() + static_cast<std::ptrdiff_t>(from),
                   input.value_labels.begin() + static_cast<std::ptrdiff_t>(from + bytes));
    // The source's whole stretch of block C is copied in its order, because the records just
    // copied keep their long-label offsets unchanged. The stretch ends at the next variable's
    // base, hence the test on source + 1.
    if (input_long && source + 1 < input.long_label_bases.size()) {
      const auto c0 = static_cast<std::size_t>(input.long_label_bases[source]);
      const auto c1 = static_cast<std::size_t>(input.long_label_bases[source + 1]);
      if (c0 <= c1 && c1 <= input.long_labels.size()) {
        block_c.insert(block_c.end(), input.long_labels.begin() + static_cast<std::ptrdiff_t>(c0),
                       input.long_labels.begin() + static_cast<std::ptrdiff_t>(c1));
      }
    }
  }
  // The closing entry, equal to the size of the new block C, ends the last variable's range.
  bases[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(block_c.size());
  const bool with_b = !block_b.empty();
  const bool with_c = with_b && !block_c.empty();
  if (!with_c) block_c.clear();

  DataDescription& d = data_description();
  // This overwrites the description shared by the whole shell. Width and the other fields come
  // from the source file, and the label sizes must be in place before the header is created, since
  // section 1 is encoded from them.
  d = input.description;
  d.variable_label_bytes = static_cast<std::int16_t>(block_a.size());
  d.value_label_bytes = static_cast<std::int32_t>(block_b.size());
  d.long_label_bytes = static_cast<std::int32_t>(block_c.size());
  d.has_variable_labels = !block_a.empty();
  d.has_value_labels = with_b;
  d.has_long_labels = with_c;

  std::vector<std::byte> section6, section7, section8;
  for (int i = 0; i < v; ++i) {
    add16(section6, counts[static_cast<std::size_t>(i)]);
    add32(section7, offsets[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i <= v; ++i) add32(section8, bases[static_cast<std::size_t>(i)]);

  const RawHeaderSections sections{.text = input.header_text,
                                   .names = names,
                                   .words = words,
                                   .missing = missing,
                                   .label_counts = section6,
                                   .label_offsets = section7,
                                   .long_label_bases = section8,
                                   .value_labels = with_b,
                                   .long_labels = with_c};
  if (create_raw_data_file_header(unit, cases, v, w, file_name, description, sections) != 0) return;
  const DosHandle h = unit_table().handle_of(unit);
  // d refers to the shared description, so these positions are the ones it holds after the header
  // was created. The first failed write ends the chain and leaves status at -1.
  if (!write_bytes(h, d.header_end, block_a) || !write_bytes(h, d.value_label_start, block_b) ||
      !write_bytes(h, d.long_label_start, block_c)) {
    return;
  }
  status = 0;
}

void write_scores_data_file(int unit, std::span<const std::int16_t> chosen, const InputFileTables& input,
                            const ScoreVariables& scores, const FixedText<40>& file_name, int& status,
                            std::int32_t cases) {
  write_data_file_tables(unit, chosen, input, scores, file_name, kScoresDescription, status, cases);
}

}  // namespace qta
