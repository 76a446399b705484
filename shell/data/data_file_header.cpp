// Header reader and writer of the data files, with their in-place reports.
#include "shell/data/data_file_header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/byte_codec.h"
#include "shell/screen/messages.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Reads and checks the header of a data file when one is opened, and writes it when one is
// created. Opening goes from the fixed header through the section table to the sections, which
// land in the caller's buffers; a file that passes updates the shared description, and a full read
// leaves the unit at the start of the data area. Creating builds the header, table and sections as
// one image, writes it at offset 0 and moves the unit to the data start. A refused open closes the
// unit and keeps its report and cause in one shared record.
enum class Refusal { kNotFound, kNotStandard, kWrongKind, kTooManyVariables, kCutShort };

// Keeps the report line and the cause of a refusal for callers without a screen.
int note_refusal(std::string report, std::string cause) {
  // There is one record, so a new refusal replaces the last. The fixed return value lets a caller
  // record the cause and return in one statement.
  HeaderRefusal& r = last_header_refusal();
  r.report = std::move(report);
  r.cause = std::move(cause);
  return kHeaderRefused;
}

// Blanks from the start of `row` to the end of the screen. With 25 rows and row 20 that is 6 full
// lines; a row below the screen does nothing.
void clear_from_row(int row) {
  const int rows = screen_rows();
  if (row > rows) return;
  set_output_position(row, 1);
  fill_cells((rows - row + 1) * kScreenColumns, ' ', colour_settings().colour(1));
}

void put_coloured(std::string_view text, std::uint8_t attribute) {
  set_text_attribute(attribute);
  put_text(static_cast<int>(text.size()), text);
}

// The two report lines, the key wait and the cleared rows; closes the unit.
int report_refusal(Refusal why, int row, int column, int unit, const UnitName& name, std::int32_t expected_kind,
                   std::int32_t file_kind, int variables, std::string cause) {
  const ColourSettings& c = colour_settings();
  clear_from_row(row);
  set_output_position(row, column);
  put_coloured("File ", c.colour(1));
  // Shows at least three characters of the name field, even when the name itself is shorter or
  // blank.
  const std::size_t shown = std::max<std::size_t>(name.used_length(), 3);
  put_coloured(name.view().substr(0, shown), c.colour(6));
  set_output_position(row + 1, column);
  std::string line;
  switch (why) {
    case Refusal::kNotFound: line = "was not found on specified disk."; break;
    case Refusal::kNotStandard:
    case Refusal::kWrongKind:
      line = "is not a ";
      line += data_file_kind_name(expected_kind);
      line += " file; ";
      // A kind code that is none of the four has no name to show, so such a file gets the same
      // words as one that is not standard.
      if (why == Refusal::kWrongKind && !data_file_kind_name(file_kind).empty()) {
        line += "it is a   ";
        line += data_file_kind_name(file_kind);
      } else {
        line += "it is not a standard QTA";
      }
      line += "  file.";
      break;
    case Refusal::kCutShort: line = "is cut short: the file ends inside its header."; break;
    case Refusal::kTooManyVariables: {
      char count[16];
      std::snprintf(count, sizeof count, "%7d", variables);
      line = "has too many variables - ";
      line += count;
      break;
    }
  }
  put_coloured(line, c.colour(1));
  // Only the second line goes into the record, as the first holds just the file name. It is stored
  // before the key wait, and the unit is closed by then too.
  note_refusal(line, std::move(cause));
  close_unit(unit);
  sound_beep();
  // The report fills `row` and the row after it. From row 24 on, the second line reaches row 25,
  // so the wait is placed at column 67 of that row instead.
  if (row <= 23) prompt_any_key_bottom();
  else wait_for_key_at(25, 67);
  clear_from_row(row);
  return kHeaderRefused;
}

// Reads count bytes at a file offset through the unit; 0 done, 1 failed
// (the block reader has shown its message).
int read_unit_at(int unit, std::int32_t offset, std::span<std::byte> buffer) {
  UnitTable& t = unit_table();
  // The offset and size of the read are passed through the shared unit table, so both must be set
  // before the call. The unit's old position is lost; the opener sets it again before it accepts a
  // file.
  t.position_of(unit) = offset;
  t.byte_count = static_cast<std::int32_t>(buffer.size());
  return read_unit_block(unit, buffer);
}

// The end of a raw file's header and label blocks, by the standard sizes.
std::int64_t raw_labels_end(const DataFileInfo& info, int variables, int width) {
  const std::int64_t v = variables;
  // The same sums as in compute_data_file_layout, but taken from the arguments. A file can thus be
  // checked, and still refused, without touching the shared description. Ten variables of width 4
  // with 100 bytes of variable labels end at 274 + 100 = 374.
  std::int64_t header_end = 134 + (width + 10) * v;
  if (info.value_label_bytes > 0) {
    header_end += 6 * v + 4;
    if (info.long_label_bytes > 0) header_end += 4 * v + 6;
  }
  return header_end + info.variable_label_bytes + info.value_label_bytes + info.long_label_bytes;
}

// Why a raw file's label blocks or case names are not of a size the layout
// and the case reader can take; empty when they fit.
std::string raw_sizes_misfit(const DataFileInfo& info) {
  // The size is later stored in a 16-bit field of the description, which holds no more than 32767.
  if (info.variable_label_bytes < 0 || info.variable_label_bytes > kMaxVariableLabelBlock)
    return "variable-label block of " + std::to_string(info.variable_label_bytes) + " bytes (0 to 32767)";
  // A negative size would move the computed end of the labels, and with it the data start, towards
  // the front of the file.
  if (info.value_label_bytes < 0 || info.long_label_bytes < 0)
    return "label block of negative size (" + std::to_string(info.value_label_bytes) + ", " +
           std::to_string(info.long_label_bytes) + " bytes)";
  if (info.case_name_length < 0 || info.case_name_length > kMaxCaseNameLength)
    return "case names of " + std::to_string(info.case_name_length) + " characters (0 to 80)";
  return {};
}

// The whole case records that a raw file's data area holds.
std::int64_t raw_cases_present(const DataFileInfo& info, int variables, int width, std::int64_t file_bytes) {
  const std::int64_t end = raw_labels_end(info, variables, width);
  const std::int64_t data_start = ((end - 1) / kDataAlignment + 1) * kDataAlignment;
  const std::int64_t record = info.case_name_length + static_cast<std::int64_t>(width) * variables;
  // The division drops a last record that is not whole. With 10 variables of width 4, no case
  // names and data from byte 512, a file of 1000 bytes holds 488 / 40 = 12 cases. The record
  // length is not zero, because the caller has already refused files without variables.
  return file_bytes > data_start ? (file_bytes - data_start) / record : 0;
}

// A data area cut short (a copy or a write that did not finish): the cases
// that are there stay usable, and the user is told how many they are.
void report_short_data_area(std::int64_t present, std::int32_t claimed) {
  char text[96];
  // At most 51 characters: the key prompt stays on the line.
  std::snprintf(text, sizeof text, " File cut short: %lld of %ld cases present ",
                static_cast<long long>(present), static_cast<long>(claimed));
  sound_beep();
  show_message_text(static_cast<int>(std::strlen(text)), text);
}

}  // namespace

// The record lives as long as the program. An open clears it once the unit number is accepted, so
// empty strings after that mean no refusal was noted.
HeaderRefusal& last_header_refusal() {
  static HeaderRefusal refusal;
  return refusal;
}

// `sections` limits how many sections are read into the buffers; 0 asks for as many as the file
// has, and a full read returns the file's own number in it. With `header_only` at most the first
// two sections are read and the unit gets its old position back. On acceptance the unit stays
// open. `cases` and `variables` may already be changed when a later check refuses the file, but
// `lengths` and the description are not.
int open_data_file_header(bool header_only, int row, int column, int unit, std::int32_t expected_kind,
                          std::int32_t& cases, std::int16_t& variables, const UnitName& file_name,
                          int& name_length, int& sections, SectionLengths& lengths, const SectionBuffers& buffers) {
  if (is_invalid_unit(unit)) return kHeaderRefused;
  note_refusal({}, {});
  name_length = static_cast<int>(file_name.used_length());
  UnitTable& t = unit_table();
  // Taken before the open and the header reads move the position, so that a header-only call can
  // put it back.
  const std::int32_t position_before = t.position_of(unit);
  open_unit(unit, file_name);
  if (t.handle_of(unit) == kClosedHandle) {
    io_error_word() = 0;
    return report_refusal(Refusal::kNotFound, row, column, unit, file_name, expected_kind, 0, 0,
                          "it cannot be opened");
  }
  const std::int64_t file_bytes = file_size(t.handle_of(unit));
  // A header cut short is told as such, not as a read error.
  auto inside = [&](std::int64_t end) { return file_bytes < 0 || end <= file_bytes; };
  auto cut_short = [&](std::int64_t end, std::string_view part) {
    return report_refusal(Refusal::kCutShort, row, column, unit, file_name, expected_kind, 0, 0,
                          std::string(part) + " end at byte " + std::to_string(end) + ", past the end of the file (" +
                              std::to_string(file_bytes) + " bytes)");
  };

  std::array<std::byte, kHeaderBytes> head{};
  // A file shorter than the header is read as far as it goes, and the rest of `head` stays zero.
  // This lets the first four bytes be judged before the length.
  const auto have = static_cast<std::size_t>(inside(kHeaderBytes) ? kHeaderBytes : file_bytes);
  if (have > 0 && read_unit_at(unit, 0, std::span(head).first(have)) != 0) {
    // The block reader has shown its own message by now, so the two report lines and the key wait
    // are left out here.
    close_unit(unit);
    return note_refusal("Internal read error", "its 24 header bytes cannot be read");
  }
  const DataFileHeader h = decode_data_file_header(head);
  if (have < 4 || h.magic.view() != "QTA ")
    return report_refusal(Refusal::kNotStandard, row, column, unit, file_name, expected_kind, h.kind, 0,
                          "its first four bytes are not \"QTA \"");
  // Comes after the test of the first four bytes: a 10-byte file that starts with "QTA " is
  // reported as cut short, any other 10-byte file as not standard.
  if (have < kHeaderBytes) return cut_short(kHeaderBytes, "its 24 header bytes");
  if (h.kind != expected_kind)
    return report_refusal(Refusal::kWrongKind, row, column, unit, file_name, expected_kind, h.kind, 0,
                          "its kind code is " + std::to_string(h.kind) + ", not " + std::to_string(expected_kind));

  cases = h.cases;
  // Keeps the low 16 bits as a signed number. A stored 40000 becomes -25536, which passes the
  // upper limit below and is refused later as a file without variables.
  variables = static_cast<std::int16_t>(h.variables & 0xFFFF);
  if (variables > kMaxVariables)
    return report_refusal(Refusal::kTooManyVariables, row, column, unit, file_name, expected_kind, h.kind,
                          variables, std::to_string(variables) + " variables; at most 300");

  auto not_standard = [&](std::string cause) {
    return report_refusal(Refusal::kNotStandard, row, column, unit, file_name, expected_kind, h.kind, 0,
                          std::move(cause));
  };
  // A section table that our buffers cannot hold, or a width the case
  // buffers are not made for, would be misread: refuse it.
  const int n = h.sections;
  if (n < 1 || n > kSectionBuffers) return not_standard(std::to_string(n) + " sections (1 to 9)");
  // Stored widths 0..4 mean 4-byte reals; a negative one is damage.
  const std::string width_cause = "value width " + std::to_string(h.value_width) + " (4 or 8)";
  if (h.value_width < 0) return not_standard(width_cause);
  // A stored 2 becomes 4, while 6 stays 6 and is refused by the next test.
  const int width = h.value_width < 5 ? 4 : h.value_width;
  if (width != 4 && width != 8) return not_standard(width_cause);

  std::array<std::byte, 2 * kSectionBuffers> length_bytes{};
  // With 5 sections the table ends at 24 + 10 = 34.
  if (!inside(kHeaderBytes + 2 * n)) return cut_short(kHeaderBytes + 2 * n, "its section lengths");
  if (read_unit_at(unit, kHeaderBytes, std::span(length_bytes).first(static_cast<std::size_t>(2 * n))) != 0) {
    close_unit(unit);
    return note_refusal("Internal read error", "its section lengths cannot be read");
  }
  // A local table keeps the caller's `lengths` unchanged until the file is accepted. Entries past
  // the file's last section stay 0.
  SectionLengths stored{};
  for (int k = 0; k < n; ++k) stored[static_cast<std::size_t>(k)] = get_i16le(length_bytes, static_cast<std::size_t>(2 * k));

  if (sections == 0) sections = n;
  const int to_read = header_only ? std::min(2, n) : std::min(sections, n);
  // The first section follows the table directly. The loop goes through the whole table and adds
  // up the lengths, so each section's offset comes from the ones before it.
  std::int32_t offset = kHeaderBytes + 2 * n;
  std::array<std::byte, kInfoBytes> info_bytes{};
  for (int k = 1; k <= n; ++k) {
    const std::int16_t length = stored[static_cast<std::size_t>(k - 1)];
    // A length of 0 or less takes no bytes in the file, the same rule as in
    // data_start_from_lengths and in the writer.
    if (length <= 0) continue;
    if (k <= to_read) {
      std::span<std::byte> buffer = buffers[static_cast<std::size_t>(k - 1)];
      // A section must fit its buffer whole; it is refused rather than cut. The test comes before
      // the read, so nothing is written past the buffer.
      if (static_cast<std::size_t>(length) > buffer.size())
        return not_standard("section " + std::to_string(k) + " of " + std::to_string(length) +
                            " bytes, more than it can hold");
      if (!inside(std::int64_t{offset} + length))
        return cut_short(std::int64_t{offset} + length, "section " + std::to_string(k) + " would");
      if (read_unit_at(unit, offset, buffer.first(static_cast<std::size_t>(length))) != 0) {
        close_unit(unit);
        return note_refusal("Internal read error", "section " + std::to_string(k) + " cannot be read");
      }
      // Section 1 is needed below for the label sizes. If it is shorter than 20 bytes, the missing
      // fields read as 0.
      if (k == 1) std::copy_n(buffer.begin(), std::min<std::size_t>(kInfoBytes, static_cast<std::size_t>(length)), info_bytes.begin());
    }
    offset += length;
  }
  const DataFileInfo info = decode_data_file_info(info_bytes);

  // A matrix file may have no cases, and so may any file whose allowance in section 1 is 3 or
  // more. Variables are needed in every kind, and the case count below relies on that for its
  // division.
  if (variables < 1 || (cases < 1 && h.kind != kMatrixKind && info.empty_file_allowance < 3)) {
    show_message(4);
    close_unit(unit);
    sound_beep();
    return note_refusal("Empty file", variables < 1 ? "no variables" : "no cases");
  }
  if (h.kind == kRawDataKind) {
    // Raw data is positioned from the standard sizes, so a file whose table
    // says otherwise would be read in the wrong places.
    if (!raw_section_lengths_are_standard(variables, width, info, n, stored))
      return not_standard("section lengths other than those of " + std::to_string(variables) +
                          " variables of width " + std::to_string(width) + " with these label blocks");
    // The sizes are checked before raw_labels_end adds them up, so its result rests on values
    // within their limits.
    if (std::string misfit = raw_sizes_misfit(info); !misfit.empty()) return not_standard(std::move(misfit));
    if (const std::int64_t end = raw_labels_end(info, variables, width); !inside(end))
      return cut_short(end, "the header and label blocks");
  }
  // The case count is the records the file holds, never more: a data pass
  // then ends at the last case instead of failing there with a read error.
  if (h.kind == kRawDataKind && !header_only && cases > 0) {
    const std::int64_t present = raw_cases_present(info, variables, width, file_bytes);
    if (present < cases) {
      report_short_data_area(present, cases);
      // If the header claims 100 cases and 12 whole ones are there, the caller gets 12. A
      // header-only call skips this and returns the stored count.
      cases = static_cast<std::int32_t>(present);
      // The count may have dropped to 0 just now, after the earlier test for empty files, so the
      // same allowance is applied again.
      if (cases < 1 && info.empty_file_allowance < 3) {
        show_message(4);
        close_unit(unit);
        sound_beep();
        return note_refusal("Empty file", "no whole case record in the data area");
      }
    }
  }

  // The checks are over; from here on the results go to the caller and to the shared description.
  // The value width is set for a header-only call too.
  lengths = stored;
  DataDescription& d = data_description();
  d.value_width = static_cast<std::int16_t>(width);
  d.eight_byte_values = width == 8;
  if (header_only) {
    t.position_of(unit) = position_before;
    return kHeaderAccepted;
  }

  sections = n;
  std::int32_t data_start = 0;
  if (h.kind == kRawDataKind) {
    // The cast loses nothing, because raw_sizes_misfit has limited the size to 32767. For the
    // other kinds these label fields keep what they held before.
    d.variable_label_bytes = static_cast<std::int16_t>(info.variable_label_bytes);
    d.value_label_bytes = info.value_label_bytes;
    d.long_label_bytes = info.long_label_bytes;
    d.case_name_length = static_cast<std::int16_t>(info.case_name_length);
    d.has_variable_labels = info.variable_label_bytes > 0;
    d.has_value_labels = info.value_label_bytes > 0;
    d.has_long_labels = info.long_label_bytes > 0;
    d.has_case_names = info.case_name_length > 0;
    // Works from the width and label sizes in the description, so it must follow the assignments
    // above.
    compute_data_file_layout(variables);
    // Points into the caller's third buffer and copies nothing. That buffer must outlive each use
    // of the names through the description.
    d.names_address = buffers[2].data();
    d.data_state |= 1;
    data_start = d.data_start;
    t.data_start_of(unit) = data_start;
  } else {
    data_start = data_start_from_lengths(stored, n);
  }
  // The next read through the unit starts at the first byte of the data area.
  t.position_of(unit) = data_start;
  return kHeaderAccepted;
}

// Returns 0 when the header is written and 1 when it is not; `status` then tells an existing file
// from a write error, except for an invalid unit, which leaves it as it was. With `sections` at 0
// the standard lengths are filled in, otherwise the caller's table is used. The label sizes of a
// raw file must already be in the description. After success the unit stays open.
int create_data_file_header(int unit, std::int32_t kind, std::int32_t cases, int variables,
                            const UnitName& file_name, std::string_view description, int description_length,
                            int value_width, int& sections, SectionLengths& lengths, const SectionBuffers& buffers,
                            int& status) {
  if (is_invalid_unit(unit)) return 1;
  DataDescription& d = data_description();
  if (sections == 0) {
    default_section_lengths(kind, variables, value_width, sections, lengths);
    if (kind == kRawDataKind) {
      DataFileInfo info;
      info.variable_label_bytes = d.variable_label_bytes;
      info.value_label_bytes = d.value_label_bytes;
      info.long_label_bytes = d.long_label_bytes;
      info.case_name_length = d.case_name_length;
      // Section 1 is built in the caller's first buffer, from where it is copied into the image
      // below. The reserved field and the empty-file allowance are written as 0.
      if (buffers[0].size() >= kInfoBytes) encode_data_file_info(info, buffers[0].first<kInfoBytes>());
    }
  }
  if (kind == kRawDataKind) {
    d.value_width = static_cast<std::int16_t>(value_width);
    d.eight_byte_values = value_width == 8;
    // Needed even when the caller brings its own lengths, since the unit is moved to this data
    // start at the end.
    compute_data_file_layout(variables);
  }

  // An open that succeeds shows that the file exists. It is then closed untouched, and the caller
  // can call again with kWriteAnyway to replace it.
  if (status != kWriteAnyway) {
    open_unit(unit, file_name);
    if (unit_table().handle_of(unit) != kClosedHandle) {
      close_unit(unit);
      status = kStatusExists;
      return 1;
    }
  }
  // Clears the error word so that a probe that found no file does not count against the writing
  // that follows.
  io_error_word() = 0;

  auto write_failed = [&] {
    status = kStatusWriteError;
    close_unit(unit);
    sound_beep();
    show_message(6);
    return 1;
  };
  create_unit(unit, file_name);
  UnitTable& t = unit_table();
  if (t.handle_of(unit) == kClosedHandle) return write_failed();

  // Keeps the count within the table: a negative count gives 0 and 12 gives 9. This n goes into
  // the header and also sets the size of the table.
  const int n = std::clamp(sections % 32768, 0, kSectionBuffers);
  DataFileHeader h;
  h.kind = static_cast<std::int16_t>(kind);
  h.cases = cases;
  h.variables = static_cast<std::int16_t>(variables);
  h.value_width = static_cast<std::int16_t>(value_width);
  h.sections = static_cast<std::int16_t>(n);
  std::vector<std::byte> image(static_cast<std::size_t>(kHeaderBytes + 2 * n));
  encode_data_file_header(h, std::span(image).first<kHeaderBytes>());
  for (int k = 0; k < n; ++k)
    put_i16le(image, static_cast<std::size_t>(kHeaderBytes + 2 * k), lengths[static_cast<std::size_t>(k)]);
  for (int k = 0; k < n; ++k) {
    const std::int16_t length = lengths[static_cast<std::size_t>(k)];
    if (length <= 0) continue;
    std::span<std::byte> buffer = buffers[static_cast<std::size_t>(k)];
    const std::size_t have = std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(length));
    image.insert(image.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(have));
    // A buffer shorter than its section is filled up with zeros: 50 bytes for a length of 80 get
    // 30 more. The file must match its table, or the sections after this one would be read from
    // wrong offsets.
    image.resize(image.size() + (static_cast<std::size_t>(length) - have), std::byte{0});
  }
  t.position_of(unit) = 0;
  t.byte_count = static_cast<std::int32_t>(image.size());
  if (write_output_block(unit, image) != 0) {
    // The unit layer has shown message 6 with the file and cause; the
    // writer's own message 6 names them again.
    restore_taken_write_failure();
    return write_failed();
  }

  std::int32_t data_start = 0;
  if (kind == kRawDataKind) {
    data_start = d.data_start;
    t.data_start_of(unit) = data_start;
  } else {
    data_start = data_start_from_lengths(lengths, n);
  }
  // The image holds the header, the table and the sections only. For raw data the label blocks
  // belong between its end and this position, and they are not written here.
  t.position_of(unit) = data_start;
  status = kStatusWritten;
  // Called only after a successful write; the second buffer is passed along with the description.
  shell_hooks().report_saved_file(description, description_length, file_name, buffers[1]);
  return 0;
}

// Returns 0 if the width is the one in use. Otherwise it tells the user, takes over the new width
// and returns 1. The file offsets in the description are not worked out again here.
int check_value_width(int value_width) {
  DataDescription& d = data_description();
  if (d.value_width == value_width) return 0;
  sound_beep();
  static constexpr std::string_view kText = " Data Point length not common ";
  show_message_text(static_cast<int>(kText.size()), kText);
  d.value_width = static_cast<std::int16_t>(value_width);
  d.eight_byte_values = value_width == 8;
  return 1;
}

}  // namespace qta
