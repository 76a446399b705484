// Save Series: the screen, the name rules and the two writers. Both files
// go through the shell's header writer and block writer, on a unit that
// replaces the target only when every record is on disk.
#include "modules/timeseries/save_series.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>

#include "modules/timeseries/series_store.h"
#include "modules/timeseries/timeseries_messages.h"
#include "platform/dos_files.h"
#include "platform/host_path.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/byte_codec.h"
#include "shell/core/key_codes.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/data_file_writer.h"
#include "shell/data/positioned_write.h"
#include "shell/data/file_entry.h"
#include "shell/data/report_file_dialog.h"
#include "shell/data/value_entry.h"
#include "shell/data/variable_lists.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// The unit through which the open current data file is read.
constexpr int kInputUnit = 3;
constexpr std::int32_t kCopyPiece = 8000;
// The fill at which BlockOutput reports itself full, and about the amount of case records
// write_current reads at a time.
constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::string_view kSeparateDescription = " SEPARATE DATA ";
constexpr std::string_view kCurrentDescription = " CURRENT DATA FILE ";
constexpr std::string_view kFilePrompt = " Enter name of data file for series";
// Both writers store this pair as the words of every series they add.
constexpr std::array<std::uint8_t, 2> kSeriesWords{8, 3};

// The values of one chosen series and its places.
struct SavedSeries {
  std::span<const float> values;  // element 0 is place 1
  int first = 0;
  int last = 0;
};

// The spans view the series store without copying it, so the store must stay unchanged until the
// file is written. The order of the choice is kept and becomes the order of the new variables,
// which is why choice.names must run parallel to it. Any number other than 1 means Y.
std::vector<SavedSeries> chosen_series(const SeriesSaveChoice& choice) {
  SeriesStore& s = series_store();
  const SeriesDescriptor& d = series_descriptor();
  std::vector<SavedSeries> out;
  for (int n : choice.series) {
    if (n == 1) out.push_back({s.x(), d.x_first, d.x_last});
    else out.push_back({s.y().first(kHalfSeriesCapacity), d.y_first, d.y_last});
  }
  return out;
}

// One value in the file's width; the missing value has every bit set.
void put_series_value(std::span<std::byte> out, std::size_t at, int width, const float* value) {
  // A null value stands for a missing one. Width 8 widens the float to a double; any other width
  // is written as 4 bytes, so the caller must have that much room at the offset.
  if (width == 8) {
    put_u64le(out, at, value ? std::bit_cast<std::uint64_t>(static_cast<double>(*value)) : ~std::uint64_t{0});
  } else {
    put_u32le(out, at, value ? std::bit_cast<std::uint32_t>(*value) : kSeriesMissingBits);
  }
}

// Collects records and hands them to the unit's block writer in blocks.
class BlockOutput {
 public:
  explicit BlockOutput(int unit) : unit_(unit) { buffer_.reserve(kBlockBytes); }
  // The span points into the buffer, which a later call may move. A record must therefore be
  // filled in before the next one is asked for, and before flush.
  std::span<std::byte> extend(std::size_t bytes) {
    buffer_.resize(buffer_.size() + bytes);
    return std::span(buffer_).last(bytes);
  }
  bool full() const { return buffer_.size() >= kBlockBytes; }
  // 0 written, 1 a write error (message 6 shown) or a break.
  int flush() {
    if (buffer_.empty()) return 0;
    // The unit table's byte count is set to the block's size before the write, as in
    // copy_file_range.
    unit_table().byte_count = static_cast<std::int32_t>(buffer_.size());
    const int failed = write_output_block(unit_, buffer_);
    // The buffer is emptied after a failed write too, so those records are gone and the caller has
    // to stop.
    buffer_.clear();
    return failed;
  }

 private:
  int unit_;
  std::vector<std::byte> buffer_;
};

// Reads count bytes at the position of the input; 1 after message 5.
int read_input_bytes(DosHandle handle, std::int64_t position, std::span<std::byte> out) {
  if (out.empty()) return 0;
  // A short read counts as a failure, so the callers do not go on with a partly filled buffer.
  if (read_file_at(handle, static_cast<std::uint32_t>(position), out) != static_cast<std::int32_t>(out.size())) {
    io_error_word() = 0;
    sound_beep();
    show_message(5);
    return 1;
  }
  return 0;
}

// Keeps the shell's "saved in" line until the file is in place.
class SavedFileReportHeld {
 public:
  // The hook is swapped for one that does nothing while the writers run, and the original is kept
  // for report. The destructor puts it back however the scope is left; copying is barred because
  // each copy would restore the hook as well.
  SavedFileReportHeld() : report_(shell_hooks().report_saved_file) {
    shell_hooks().report_saved_file = [](std::string_view, int, const FixedText<40>&, std::span<const std::byte>) {};
  }
  ~SavedFileReportHeld() { shell_hooks().report_saved_file = report_; }
  SavedFileReportHeld(const SavedFileReportHeld&) = delete;
  SavedFileReportHeld& operator=(const SavedFileReportHeld&) = delete;
  void report(std::string_view description, const FixedText<40>& name, std::span<const std::byte> header) const {
    report_(description, static_cast<int>(description.size()), name, header);
  }

 private:
  decltype(ShellHooks::report_saved_file) report_;
};

std::array<std::byte, kHeaderTextBytes> header_bytes(const FixedText<79>& header) {
  std::array<std::byte, kHeaderTextBytes> out{};
  // Bytes beyond the 79 characters of the header stay blank.
  out.fill(std::byte{' '});
  for (std::size_t i = 0; i < std::min<std::size_t>(79, kHeaderTextBytes); ++i) out[i] = static_cast<std::byte>(header[i]);
  return out;
}

int write_separate(std::span<const SavedSeries> series, std::span<const FixedText<8>> names, std::int32_t first_place,
                   std::int32_t last_place, const InputFileTables& input, const UnitName& file_name,
                   const std::array<std::byte, kHeaderTextBytes>& header) {
  // Values are written in the width of the input file, so that the new file matches it.
  const int w = input.description.value_width;
  InputFileTables plain;
  plain.description = input.description;
  // The description is copied from the input, but the new file has neither labels nor case names.
  // Their sizes must be zero, or the layout would count sections that are not written.
  plain.description.variable_label_bytes = 0;
  plain.description.value_label_bytes = 0;
  plain.description.long_label_bytes = 0;
  plain.description.case_name_length = 0;
  plain.description.has_case_names = false;
  plain.header_text = header;
  ScoreVariables vars;
  for (const FixedText<8>& name : names) {
    vars.names.push_back(name);
    vars.words.push_back(kSeriesWords);
    // For 8-byte values the declared missing value is the same all-ones pattern that
    // put_series_value writes.
    vars.missing_values.push_back(w == 8 ? std::bit_cast<double>(~std::uint64_t{0})
                                         : static_cast<double>(series_missing_value()));
  }
  // Both ends count: places 11 to 20 make 10 cases.
  const std::int32_t cases = last_place - first_place + 1;
  // The status starts as a failure, so only a call that sets it to 0 lets the records follow.
  int status = -1;
  write_data_file_tables(kSavedSeriesUnit, {}, plain, vars, file_name, kSeparateDescription, status, cases);
  if (status != 0) return 1;
  BlockOutput out(kSavedSeriesUnit);
  open_progress_bar(cases);
  for (std::int32_t place = first_place; place <= last_place; ++place) {
    std::span<std::byte> record = out.extend(series.size() * static_cast<std::size_t>(w));
    for (std::size_t k = 0; k < series.size(); ++k) {
      const SavedSeries& s = series[k];
      // Every series gets a value in every record. A series over places 5 to 100 in a file of
      // places 1 to 120 has missing values in records 1 to 4 and 101 to 120.
      const bool inside = place >= s.first && place <= s.last;
      put_series_value(record, k * static_cast<std::size_t>(w), w,
                       inside ? &s.values[static_cast<std::size_t>(place - 1)] : nullptr);
    }
    // The progress bar moves only when a block is written, which keeps screen output out of the
    // inner loop.
    if (out.full()) {
      if (out.flush() != 0) {
        finish_progress_bar();
        return 1;
      }
      update_progress_bar(place - first_place + 1);
    }
  }
  finish_progress_bar();
  // The last, partly filled block is still in the buffer here, and a failure to write it fails the
  // whole file.
  return out.flush();
}

// Copies a byte range between two units in pieces of at most 8000 bytes: 1
// on a read or write failure.
int copy_file_range(int in_unit, std::int32_t in_position, std::int32_t length, int out_unit,
                    std::int32_t out_position) {
  // An absent label section has length 0 and counts as copied.
  if (length <= 0) return 0;
  // A copy that fits into a single piece shows no bar.
  const bool bar = length > kCopyPiece;
  if (bar) open_progress_bar(length);
  std::array<std::byte, kCopyPiece> buffer{};
  const DosHandle in = unit_table().handle_of(in_unit);
  int failed = 0;
  for (std::int32_t done = 0; done < length && failed == 0; done += kCopyPiece) {
    // 20000 bytes go in pieces of 8000, 8000 and 4000.
    const auto piece = static_cast<std::size_t>(std::min(length - done, kCopyPiece));
    const std::span<std::byte> part = std::span(buffer).first(piece);
    failed = read_input_bytes(in, in_position + done, part);
    if (failed == 0) {
      // The output position is set anew for each piece, so the copy does not depend on where the
      // unit stood before.
      unit_table().position_of(out_unit) = out_position + done;
      unit_table().byte_count = static_cast<std::int32_t>(piece);
      failed = write_output_block(out_unit, part);
    }
    if (bar) update_progress_bar(done);
  }
  if (bar) finish_progress_bar();
  return failed;
}

// The label blocks of the current file, unchanged, into the new copy.
int copy_label_sections(const DataDescription& in, const DataDescription& out) {
  // The lengths come from the input and the start positions from each file's own description,
  // because the longer header moves the sections in the new file. The header must have been
  // created first, since it settles those positions.
  if (copy_file_range(kInputUnit, in.header_end, in.variable_label_bytes, kSavedSeriesUnit, out.header_end) != 0)
    return 1;
  if (copy_file_range(kInputUnit, in.value_label_start, in.value_label_bytes, kSavedSeriesUnit,
                      out.value_label_start) != 0)
    return 1;
  return copy_file_range(kInputUnit, in.long_label_start, in.long_label_bytes, kSavedSeriesUnit,
                         out.long_label_start);
}

void add_bytes(std::vector<std::byte>& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::byte>(c));
}
// The vector grows by two bytes first and the value is then put into the new end; add32 does the
// same with four.
void add16(std::vector<std::byte>& out, int value) {
  out.resize(out.size() + 2);
  put_i16le(out, out.size() - 2, static_cast<std::int16_t>(value));
}
void add32(std::vector<std::byte>& out, std::int32_t value) {
  out.resize(out.size() + 4);
  put_i32le(out, out.size() - 4, value);
}

int write_current(const SeriesSaveChoice& choice, const InputFileTables& input, const UnitName& file_name,
                  const std::array<std::byte, kHeaderTextBytes>& header) {
  // The work has a fixed order: build the extended header sections, create the header, copy the
  // labels, then copy the case records with the series values appended. The later steps need the
  // positions that creating the header sets.
  const std::vector<SavedSeries> series = chosen_series(choice);
  const DataDescription in = input.description;
  const int w = in.value_width;
  const int old_v = input.variables;
  const int v = old_v + static_cast<int>(series.size());

  // The sections of the current file, each extended by one entry per series.
  std::vector<std::byte> names, words, missing, counts, offsets, bases;
  for (int j = 0; j < old_v; ++j) {
    const auto i = static_cast<std::size_t>(j);
    add_bytes(names, input.names[i].view());
    words.insert(words.end(), input.words[i].begin(), input.words[i].end());
    missing.insert(missing.end(), input.missing_bytes[i].begin(), input.missing_bytes[i].end());
  }
  for (const FixedText<8>& name : choice.names) {
    add_bytes(names, name.view());
    words.push_back(static_cast<std::byte>(kSeriesWords[0]));
    words.push_back(static_cast<std::byte>(kSeriesWords[1]));
    const std::size_t at = missing.size();
    missing.resize(at + static_cast<std::size_t>(w));
    // The declared missing value comes from the same function that fills the records, so the two
    // agree bit for bit.
    put_series_value(missing, at, w, nullptr);
  }
  // Label tables are extended only if the input has them, and long labels only together with
  // ordinary ones.
  const bool labels = !input.label_counts.empty();
  const bool long_labels = labels && !input.long_label_bases.empty();
  if (labels) {
    for (int j = 0; j < old_v; ++j) {
      add16(counts, input.label_counts[static_cast<std::size_t>(j)]);
      add32(offsets, input.label_offsets[static_cast<std::size_t>(j)]);
    }
    for (std::size_t k = 0; k < series.size(); ++k) {
      // A count of 0 marks a new variable as having no value labels, so its offset of 0 points to
      // nothing.
      add16(counts, 0);
      add32(offsets, 0);
    }
  }
  if (long_labels) {
    // The table has one closing entry more than there are variables. Bases 0, 40, 100 for two
    // variables become 0, 40, 100, 100 with one series added: 0 and 40 here, then the old end
    // twice.
    for (int j = 0; j < old_v; ++j) add32(bases, input.long_label_bases[static_cast<std::size_t>(j)]);
    // The new variables have no long labels: every base is the old end.
    for (std::size_t k = 0; k <= series.size(); ++k) add32(bases, input.long_label_bases.back());
  }

  // The shared description starts as the input's and holds the new file's layout once the header
  // is created; out keeps a copy of that. write_replacing restores the shared one afterwards.
  DataDescription& d = data_description();
  d = in;
  const RawHeaderSections sections{.text = header,
                                   .names = names,
                                   .words = words,
                                   .missing = missing,
                                   .label_counts = counts,
                                   .label_offsets = offsets,
                                   .long_label_bases = bases,
                                   .value_labels = labels,
                                   .long_labels = long_labels};
  if (create_raw_data_file_header(kSavedSeriesUnit, input.cases, v, w, file_name, kCurrentDescription, sections) != 0)
    return 1;
  const DataDescription out = d;
  if (copy_label_sections(in, out) != 0) return 1;

  // The place of every case, as the series input recorded it.
  const SeriesDescriptor& sd = series_descriptor();
  const SeriesStore& store = series_store();
  // This turns the store's table round: if place 3 holds case 17, entry 17 becomes 3. Entry 0 is
  // unused, and a 0 elsewhere means that the case is not in the series.
  std::vector<std::int32_t> place_of_case(static_cast<std::size_t>(std::max(input.cases, 0)) + 1, 0);
  for (int p = 1; p <= std::min<int>(sd.count, kSeriesCapacity); ++p) {
    const std::int32_t c = store.case_of_place[static_cast<std::size_t>(p - 1)];
    // Case numbers outside the file are skipped, since they would index past the table. If a case
    // occurs at two places, the later one stays.
    if (c >= 1 && c <= input.cases) place_of_case[static_cast<std::size_t>(c)] = p;
  }

  // A case name of 10 bytes and 5 variables of 4 bytes make 30 bytes; two series lengthen the
  // output record to 38.
  const auto in_record = static_cast<std::size_t>(in.case_name_length + old_v * w);
  const std::size_t out_record = in_record + series.size() * static_cast<std::size_t>(w);
  // Only whole records are read: 65536 / 30 gives 2184 at a time. A record larger than a block is
  // still read, one by one.
  const std::size_t per_read = std::max<std::size_t>(1, kBlockBytes / std::max<std::size_t>(in_record, 1));
  std::vector<std::byte> block(per_read * in_record);
  const DosHandle handle = unit_table().handle_of(kInputUnit);
  // The label copies may have left the unit elsewhere, so it is moved to the start of the data
  // before the first record.
  unit_table().position_of(kSavedSeriesUnit) = out.data_start;
  BlockOutput output(kSavedSeriesUnit);
  open_progress_bar(input.cases);
  int failed = 0;
  // The case number is advanced by the inner loop over the records, which is why this header has
  // no step.
  for (std::int32_t c = 1; c <= input.cases && failed == 0;) {
    const std::size_t n = std::min<std::size_t>(per_read, static_cast<std::size_t>(input.cases - c + 1));
    const std::span<std::byte> part = std::span(block).first(n * in_record);
    // The product is formed in 64 bits because case number times record length can exceed 32 bits.
    failed = read_input_bytes(handle, static_cast<std::int64_t>(in.data_start) +
                                          static_cast<std::int64_t>(c - 1) * static_cast<std::int64_t>(in_record),
                              part);
    if (failed != 0) break;
    std::span<std::byte> records = output.extend(n * out_record);
    for (std::size_t r = 0; r < n; ++r, ++c) {
      std::span<std::byte> record = records.subspan(r * out_record, out_record);
      std::copy_n(part.begin() + static_cast<std::ptrdiff_t>(r * in_record), in_record, record.begin());
      const std::int32_t place = place_of_case[static_cast<std::size_t>(c)];
      // The limits are compared with the place in the series, not with the case number c. A case
      // without a place gets missing values even when all cases are chosen.
      const bool chosen = place > 0 && (choice.all_cases || (place >= choice.first_case && place <= choice.last_case));
      for (std::size_t k = 0; k < series.size(); ++k) {
        const SavedSeries& s = series[k];
        const bool inside = chosen && place >= s.first && place <= s.last;
        // The old record is kept byte for byte, and the new values go behind it.
        put_series_value(record, in_record + k * static_cast<std::size_t>(w), w,
                         inside ? &s.values[static_cast<std::size_t>(place - 1)] : nullptr);
      }
    }
    // Writing after each read keeps no more than one batch in memory, and c - 1 is then the number
    // of cases done.
    failed = output.flush();
    update_progress_bar(c - 1);
  }
  // Failures leave the loop rather than the function, so the bar is closed on that path too.
  finish_progress_bar();
  return failed;
}

}  // namespace

bool validate_series_name(FixedText<8>& name, std::span<const FixedText<8>> names, int count, int own_index) {
  std::size_t first = 0;
  // Only trailing blanks are left out of this length; leading ones are counted and stay blank in
  // the result.
  const std::size_t n = name.used_length();
  while (first < n && name[first] == ' ') ++first;
  // A blank name is refused and left as it was.
  if (first == n) return false;
  const std::string used(name.bytes.begin(), name.bytes.begin() + static_cast<std::ptrdiff_t>(n));
  FixedText<8> aligned;
  // The name is moved to the right end and its inner blanks become underscores: "MY VAR" turns
  // into "MY_VAR" with two blanks in front.
  std::copy(used.begin(), used.end(), aligned.bytes.end() - static_cast<std::ptrdiff_t>(n));
  bool seen = false;
  for (char& c : aligned.bytes) {
    if (c != ' ') seen = true;
    else if (seen) c = '_';
  }
  // The name is rewritten before the comparison, so a duplicate that is refused comes back in its
  // aligned form.
  name = aligned;
  // All eight characters are compared, so names match only in the same alignment. own_index leaves
  // out the entry being edited, which would otherwise match itself.
  for (int k = 0; k < count && k < static_cast<int>(names.size()); ++k)
    if (k != own_index && names[static_cast<std::size_t>(k)] == name) return false;
  return true;
}

int check_not_input_file(const FixedText<40>& name) {
  const SharedSettings& s = shared_settings();
  // Either match is enough to refuse the name: the input file's name in the settings, or a name
  // that leads to the open input file.
  if (!same_name_case_blind(name.trimmed(), s.input_file_name.trimmed()) && !names_open_input_file(name)) return 0;
  sound_beep();
  show_message(kInputFileMessage);
  return 1;
}

namespace {

// Runs the writer on the unit, which puts the file in place of an old one
// when it is complete; the input's description is kept.
template <typename Writer>
int write_replacing(const FixedText<40>& file_name, const FixedText<79>& header, std::string_view description,
                             Writer writer) {
  // The shared description and the two counts are saved here because creating the new file changes
  // shared values, while the rest of the program goes on with the input file.
  const DataDescription saved = data_description();
  const SharedSettings before = shared_settings();
  InputFileTables input;
  if (read_input_file_tables(input) != 0) {
    data_description() = saved;
    return 1;
  }
  const std::array<std::byte, kHeaderTextBytes> text = header_bytes(header);
  int failed = 0;
  {
    SavedFileReportHeld held;
    // This has to come before the writer runs, because it applies to the next file created on the
    // unit.
    replace_on_next_create(kSavedSeriesUnit);
    failed = writer(input, file_name, text);
    // Only a complete file is committed. After a failure the unit is closed without a commit, so
    // the old target stays.
    if (failed == 0 && commit_unit(kSavedSeriesUnit) != 0) {
      report_write_error();
      failed = 1;
    }
    close_unit(kSavedSeriesUnit);
    // The message goes out after the commit and while held still exists, since it has the real
    // hook.
    if (failed == 0) held.report(description, file_name, text);
  }
  data_description() = saved;
  shared_settings().case_count = before.case_count;
  shared_settings().variable_count = before.variable_count;
  return failed;
}

}  // namespace

int write_saved_series(const SeriesSaveChoice& choice, const FixedText<40>& file_name, const FixedText<79>& header) {
  return write_replacing(
      file_name, header, choice.separate ? kSeparateDescription : kCurrentDescription,
      [&](const InputFileTables& input, const UnitName& target, const std::array<std::byte, kHeaderTextBytes>& text) {
        if (!choice.separate) return write_current(choice, input, target, text);
        const std::vector<SavedSeries> series = chosen_series(choice);
        // The case limits are used directly as places and all_cases is not looked at here, so the
        // caller must have set the limits to the full range for ALL.
        return write_separate(series, choice.names, choice.first_case, choice.last_case, input, target, text);
      });
}

int write_separate_series_file(std::span<const SeparateSeries> series, std::span<const FixedText<8>> names,
                               std::int32_t cases, const FixedText<40>& file_name, const FixedText<79>& header) {
  std::vector<SavedSeries> saved;
  // Only the views are collected; the caller's values must last until the file is written.
  for (const SeparateSeries& s : series) saved.push_back({s.values, s.first, s.last});
  return write_replacing(
      file_name, header, kSeparateDescription,
      [&](const InputFileTables& input, const UnitName& target, const std::array<std::byte, kHeaderTextBytes>& text) {
        // Record 1 is place 1 of every series, and a series that starts later or ends earlier is
        // filled up with missing values.
        return write_separate(saved, names, 1, cases, input, target, text);
      });
}

namespace {

constexpr int kTopRow = 3;

void clear_inner_rows(int row, int count) {
  // The span leaves out columns 1 and 80, where the frame runs.
  for (int r = row; r < row + count; ++r) clear_span_at(r, 2, 78);
}

struct ScreenState {
  SeriesSaveChoice choice;
};

void draw_series_list() {
  const SeriesDescriptor& d = series_descriptor();
  clear_rows(1, module_screen_rows());
  draw_frame(kTopRow, 1, 80, 18, 2);
  put_text_at(kTopRow, 34, 13, " Save Series ");
  constexpr std::string_view kList = "series in memory:   [no, NAME, cases (from:to)]";
  put_text_at(kTopRow + 2, 4, static_cast<int>(kList.size()), kList);
  char line[64];
  // The precision of 8 is needed because the name is a fixed field without a closing zero. The
  // numbers 1 and 2 are the ones chosen_series understands.
  std::snprintf(line, sizeof line, "1  %.8s  (%d:%d)", d.x_name.view().data(), d.x_first, d.x_last);
  put_text_at(kTopRow + 3, 24, static_cast<int>(std::string_view(line).size()), line);
  if (d.y_present != 0) {
    std::snprintf(line, sizeof line, "2  %.8s  (%d:%d)", d.y_name.view().data(), d.y_first, d.y_last);
    put_text_at(kTopRow + 4, 24, static_cast<int>(std::string_view(line).size()), line);
  }
}

void draw_choices(const SeriesSaveChoice& c) {
  const int row = kTopRow + 7;
  // The area is cleared first, so that ALL leaves nothing behind of the longer SELECTED lines.
  clear_rectangle(row, 2, 78, 9);
  put_hot_key_text_at(row, 4, 1, 25, "s - select Series to save");
  std::string chosen;
  for (std::size_t k = 0; k < c.series.size(); ++k) chosen += std::to_string(c.series[k]) + " " + c.names[k].str() + "  ";
  // The list is cut at 46 characters, which ends it at column 77, inside the frame.
  put_text_at(row, 32, static_cast<int>(std::min<std::size_t>(chosen.size(), 46)), chosen);
  put_hot_key_text_at(row + 2, 4, 1, 12, "f - in File:");
  const std::string_view file = c.separate ? "SEPARATE" : "CURRENT";
  put_text_at(row + 2, 32, static_cast<int>(file.size()), file);
  put_hot_key_text_at(row + 4, 4, 1, 10, "c - Cases:");
  if (c.all_cases) {
    put_text_at(row + 4, 32, 3, "ALL");
  } else {
    put_text_at(row + 4, 32, 25, "SELECTED from case number");
    put_text_at(row + 5, 32, 14, "to case number");
    const std::string first = std::to_string(c.first_case), last = std::to_string(c.last_case);
    put_text_at(row + 4, 59, static_cast<int>(first.size()), first);
    put_text_at(row + 5, 59, static_cast<int>(last.size()), last);
  }
  // The hint appears on the same condition under which save_series accepts Enter.
  if (!c.series.empty()) put_hot_key_text_at(row + 7, 4, 4, 13, "<cr> execute");
}

// With CURRENT, more than 300 variables switch the choice to SEPARATE.
void check_current_variables(SeriesSaveChoice& c) {
  if (c.separate) return;
  // A CURRENT file holds the old variables plus the series, so 299 variables and 2 series are too
  // many. A SEPARATE file holds the series alone and needs no such test.
  if (shared_settings().variable_count + static_cast<int>(c.series.size()) <= kMostCurrentVariables) return;
  sound_beep();
  show_message(kTooManyVariablesInCurrentMessage);
  c.separate = true;
}

bool enter_series_list(SeriesSaveChoice& c) {
  const SeriesDescriptor& d = series_descriptor();
  const int highest = d.y_present != 0 ? 2 : 1;
  const int row = kTopRow + 14;
  clear_inner_rows(row, 2);
  constexpr std::string_view kPrompt = "Enter list (eg:2 4-6 1 <cr>) series: ";
  put_text_at(row, 4, static_cast<int>(kPrompt.size()), kPrompt);
  std::array<std::int16_t, 2> list{};
  int count = 0;
  std::array<char, 20> text{};
  text.fill(' ');
  int cursor = 1;
  const int column = 4 + static_cast<int>(kPrompt.size());
  if (parse_variable_list(cursor, 20, row, column, 20, list, count, highest, highest, text) == kListEscape ||
      count == 0) {
    clear_inner_rows(row, 3);
    return false;
  }
  // All changes go into a copy, so Escape at any later name leaves the earlier choice whole.
  SeriesSaveChoice next = c;
  next.series.clear();
  next.names.clear();
  for (int k = 0; k < count; ++k) {
    const int n = list[static_cast<std::size_t>(k)];
    // A number typed twice is taken once; otherwise the order typed is kept, so "2 1" puts Y
    // first.
    if (std::find(next.series.begin(), next.series.end(), n) != next.series.end()) continue;
    next.series.push_back(n);
    next.names.push_back(n == 1 ? d.x_name : d.y_name);
  }
  for (std::size_t k = 0; k < next.series.size(); ++k) {
    constexpr std::string_view kName = "Enter series name: ";
    for (;;) {
      clear_inner_rows(row + 1, 1);
      put_text_at(row + 1, 4, static_cast<int>(kName.size()), kName);
      FixedText<8>& name = next.names[k];
      int key = 0, at = 1, used = 1;
      do {
        edit_line(0, key, row + 1, 4 + static_cast<int>(kName.size()), name.span(), 8, 8, at, used);
      } while (key != key_code::kEnter && key != key_code::kEscape);
      if (key == key_code::kEscape) {
        clear_inner_rows(row, 3);
        return false;
      }
      // A refused name stays in the field for correction, and the loop asks for the same series
      // again.
      if (validate_series_name(name, next.names, static_cast<int>(next.names.size()), static_cast<int>(k))) break;
      sound_beep();
    }
  }
  clear_inner_rows(row, 3);
  c = next;
  return true;
}

// The new file's name, refused while it is the input file, then its header
// text; an existing file is replaced only after the question. 0 chosen, 1 Esc.
}  // namespace

int ask_series_file_name(std::string_view prompt, FixedText<40>& name, FixedText<79>& header) {
  for (;;) {
    if (enter_file_name(prompt, static_cast<int>(prompt.size()), FileName{"noname"}, name, "") != 0) return 1;
    if (check_not_input_file(name) != 0) continue;
    // The header is edited in a copy, so leaving the editor returns to the file name with the old
    // text unchanged.
    FixedText<79> edited = header;
    if (edit_job_header(screen_rows() - 3, header.span(), edited, name) != 0) continue;
    header = edited;
    const bool exists = file_exists(name.trimmed()) == 1;
    // The lookup may leave an error behind when the file does not exist, which is the normal case
    // here, so the word is cleared.
    io_error_word() = 0;
    if (!exists) return 0;
    int answer = 0;
    confirm_overwrite(name, answer);
    // Any other answer returns to the file name, with the edited header kept.
    if (answer == 1) return 0;
  }
}

namespace {

bool enter_case_number(int row, std::int32_t low, std::int32_t high, std::int32_t& value) {
  for (;;) {
    ValueFieldSpec field{.row = row, .column = 59, .width = 5, .length = 5, .real = false, .variable = 0,
                         .error_row = row, .error_column = 66, .decimals = 0};
    int cursor = 1;
    // The field takes 16 bits, so a larger value is limited instead of wrapping: 40000 is shown as
    // 32767.
    std::int16_t entered = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32767, 32767));
    if (enter_value(field, cursor, entered) == 1) return false;
    if (check_value_range(row, 66, entered, low, high) == 0) {
      value = entered;
      return true;
    }
  }
}

}  // namespace

int save_series(int) {
  ScreenState state;
  SeriesSaveChoice& c = state.choice;
  const std::int32_t cases = shared_settings().case_count;
  c.first_case = 1;
  // An empty file still gives the range 1 to 1, so the limits are never reversed.
  c.last_case = std::max<std::int32_t>(1, cases);
  draw_series_list();
  for (;;) {
    draw_choices(c);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 0;
    if (kind == 1) continue;
    // Setting this bit turns capitals into small letters, so S and s do the same. Enter is
    // compared with the unchanged key further down.
    const char k = static_cast<char>(key | 0x20);
    if (k == 's') {
      enter_series_list(c);
      check_current_variables(c);
    } else if (k == 'f') {
      c.separate = !c.separate;
      check_current_variables(c);
    } else if (k == 'c') {
      // The key works as a switch: from SELECTED it returns to ALL at once, and only from ALL does
      // it ask for limits.
      if (!c.all_cases) {
        c.all_cases = true;
        continue;
      }
      c.all_cases = false;
      // The labels for the two numbers must be on the screen before the fields beside them are
      // opened.
      draw_choices(c);
      const int row = kTopRow + 11;
      std::int32_t first = c.first_case, last = c.last_case;
      // The first number is the lower limit for the second, so the order of the two entries
      // matters. Escape at either goes back to ALL and leaves the stored limits as they were.
      if (!enter_case_number(row, 1, std::max<std::int32_t>(cases, 1), first) ||
          !enter_case_number(row + 1, first, std::max<std::int32_t>(cases, 1), last)) {
        c.all_cases = true;
        continue;
      }
      c.first_case = first;
      c.last_case = last;
    } else if (key == key_code::kEnter && !c.series.empty()) {
      FixedText<40> name;
      FixedText<79> header;
      // Escape is turned into a blank name, so both lead to the redraw below without writing.
      if (ask_series_file_name(kFilePrompt, name, header) != 0) name.clear();
      if (name.is_blank()) {
        draw_series_list();
        continue;
      }
      // The full range for ALL is set in a copy, so limits entered earlier stay in the menu's
      // choice.
      SeriesSaveChoice run = c;
      if (run.all_cases) {
        run.first_case = 1;
        run.last_case = cases;
      }
      if (write_saved_series(run, name, header) != 0) return 1;
      // After a successful save the series must be chosen again, while the file kind and the case
      // limits stay for the next one.
      c.series.clear();
      c.names.clear();
      draw_series_list();
    }
  }
}

}  // namespace qta
