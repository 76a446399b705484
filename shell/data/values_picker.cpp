// Collecting the distinct values of a variable and picking one.
//
// Values go into a batch behind the distinct values found so far; a full
// batch is sorted and reduced in place, so the block only has to hold the
// distinct values plus one batch. Collection goes on while the reduced list
// leaves more than 100 bytes free.
#include "shell/data/values_picker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/pc_keys.h"
#include "platform/video_memory.h"
#include "shell/core/byte_codec.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/selection_condition.h"
#include "shell/core/units.h"
#include "shell/data/value_labels.h"
#include "shell/data/value_order.h"
#include "shell/core/number_fields.h"
#include "shell/core/report_state.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

constexpr std::int32_t kRefillReserve = 100;  // bytes that must stay free to go on collecting
// The 23 columns inside the frame are exactly 12 for the value, 3 for " = " and 8 for the label.
constexpr int kPickWidth = 25;
constexpr int kValueColumns = 12;
constexpr int kValueDecimals = 4;

// The collection last made in a block, for a later call with values ready.
struct LastCollection {
  // A collection is recognised by block address and variable alone; the bytes are not compared. A
  // caller that says its values are ready must have left the block untouched since.
  const std::byte* block = nullptr;
  int variable = 0;
  ValueCollection collection;
};
// There is a single memory for all calls, so collecting into another block or for another variable
// forgets the earlier collection.
LastCollection& last_collection() {
  static LastCollection last;
  return last;
}

// Reads value `variable` of every case into the collector; false on a read
// error (message shown).
class ValueCollector {
 public:
  // The capacity counts values, not bytes, and covers the distinct values together with the batch
  // behind them.
  ValueCollector(int capacity) : capacity_(capacity) { values_.reserve(static_cast<std::size_t>(capacity)); }

  // False when the block has no room left for another batch.
  bool add(float value) {
    // The value is stored before the room is tested, so a false result never means that it was
    // lost. With a capacity of 1000, 970 distinct values leave 120 bytes and collecting goes on,
    // while 980 leave 80 and it stops. A capacity of 25 or less stops at its first full batch,
    // however few values differ.
    values_.push_back(value);
    if (static_cast<int>(values_.size()) < capacity_) return true;
    reduce();
    return (capacity_ - static_cast<int>(values_.size())) * 4 > kRefillReserve;
  }
  void reduce() {
    const int n = static_cast<int>(values_.size());
    // The argument sorted(n) is evaluated before unique_values runs, which needs equal values side
    // by side. The division turns its byte count back into a number of values.
    const int distinct = static_cast<int>(unique_values(n, sorted(n)) / 4);
    values_.resize(static_cast<std::size_t>(distinct));
  }
  std::vector<float>& values() { return values_; }

 private:
  std::span<float> sorted(int n) {
    sort_values(n, values_);
    return values_;
  }
  int capacity_;
  std::vector<float> values_;
};

float value_of_width(std::span<const std::byte> bytes, int width) {
  // Wide values go through narrow_to_real4 so that special codes survive; 4-byte values are taken
  // over bit by bit and need no conversion.
  if (width == 8) return narrow_to_real4(std::bit_cast<double>(get_u64le(bytes, 0)));
  return std::bit_cast<float>(get_u32le(bytes, 0));
}

std::string value_text(float value) {
  std::string text(kValueColumns, ' ');
  TextFormatParams& p = text_format_params();
  // The format parameters are shared state, so they are saved here and put back after the call;
  // other number output would otherwise inherit this width and these decimals.
  const TextFormatParams saved = p;
  p = TextFormatParams{1, kValueColumns, kValueDecimals};
  format_real4_to_text(value, text);
  p = saved;
  return text;
}

// The label slots of the values from the variable's value-label records.
// The variable whose run was used comes back in `variable`.
void attach_labels(std::vector<float>& values, int& variable, std::vector<FixedText<8>>& labels,
                   std::vector<std::int16_t>& long_offsets) {
  // Both lists get one slot per value before anything can fail. Each early exit therefore leaves
  // blank labels and -1 references that the caller can store as they are.
  labels.assign(values.size(), FixedText<8>());
  long_offsets.assign(values.size(), -1);
  const int v = shared_settings().variable_count;
  const DosHandle handle = unit_table().handle_of(shared_settings().data_file_unit);
  // The window is no larger than the file's value-label bytes and at most one chunk. If not even
  // one record fits, or no memory is to be had, the values simply stay without labels.
  const std::int32_t capacity = std::min<std::int32_t>(data_description().value_label_bytes, kBlockChunk);
  LinearAddress window = 0;
  if (v < 1 || capacity < kValueLabelRecordBytes || allocate_data_block(capacity, window) != 0) return;
  // The global window is lent to this block only for the lookup.
  const ValueLabelWindow kept = value_label_window();
  std::vector<std::int16_t> counts(static_cast<std::size_t>(v));
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(v));
  // A copy, because locate_value_labels may replace the number by that of the variable whose
  // labels are shared. The caller's number changes only when the lookup succeeds.
  int located = variable;
  if (load_value_label_index(handle, v, counts, offsets, window, capacity) == 0 &&
      locate_value_labels(located, counts, offsets) == 0) {
    const int records = value_label_window().current_count;
    for (int k = 1; k <= records; ++k) {
      float code = 0.0f;
      FixedText<8> label;
      int length = 0;
      std::int16_t long_offset = -1;
      get_value_label(k, code, label, length, long_offset);
      bool failed = false;
      // Needs the sorted, reduced list. With values 1, 2 and 5, a record for code 5 is found at 3
      // and fills slot 2, while one for code 4 gives 0 and is skipped. If two records carry the
      // same code, the later one stays.
      const int at = find_sorted_value(values, static_cast<int>(values.size()), code, failed);
      if (at < 1) continue;  // a label of a code that does not occur
      labels[static_cast<std::size_t>(at - 1)] = label;
      long_offsets[static_cast<std::size_t>(at - 1)] = long_offset;
    }
    variable = located;
  }
  // Restored before the block is freed, so the global window does not go on pointing into released
  // memory.
  value_label_window() = kept;
  free_data_block(true);
}

bool variable_has_labels(int variable) {
  const DataDescription& d = data_description();
  if (!d.has_value_labels) return false;
  // A count of the variable's labels is not kept in memory: one lookup tells.
  const DosHandle handle = unit_table().handle_of(shared_settings().data_file_unit);
  if (handle == kClosedHandle) return false;
  std::array<std::byte, 2> count{};
  // Counts are 2 bytes each, so variable 3 has its count 4 bytes into section 6.
  const std::int32_t at = d.section6_offset + 2 * (variable - 1);
  if (read_file_at(handle, static_cast<std::uint32_t>(at), count) != 2) {
    // A failed read passes for "no labels" without a message. The error word is still cleared,
    // since later reads test it.
    io_error_word() = 0;
    return false;
  }
  // Tests for nonzero rather than positive, because a negative count refers to the labels of
  // another variable.
  return get_i16le(count, 0) != 0;
}

// The long label of a picked value: 0 read, 1 none or a read error.
int read_picked_long_label(int variable, std::int16_t offset, FixedText<kLabelTextBytes>& text) {
  const DataDescription& d = data_description();
  // `variable` has to be the one whose run supplied the label, as `offset` counts from that
  // variable's base in the long labels.
  if (offset < 0 || !d.has_long_labels || variable < 1) return 1;
  // With 10 variables, the counts take 20 bytes and the run offsets 40, so section 8 starts 60
  // bytes on and the base of variable 3 lies at 68.
  const DosHandle handle = unit_table().handle_of(shared_settings().data_file_unit);
  // Section 8 follows the counts (2v) and run offsets (4v) of sections 6 and 7.
  const std::int32_t at = d.section6_offset + 6 * shared_settings().variable_count + 4 * (variable - 1);
  std::array<std::byte, 4> base{};
  if (read_file_at(handle, static_cast<std::uint32_t>(at), base) != 4) {
    io_error_word() = 0;
    return 1;
  }
  int length = 0;
  return read_value_long_label(handle, get_i32le(base, 0), offset, length, text);
}

}  // namespace

// Values gather in the collector's own memory, and the block is written only after everything has
// succeeded; a call that returns kPickNone leaves the block as it was. On success the block holds
// the sorted values, followed by one label slot per value if the variable is labelled.
int collect_variable_values(std::span<std::byte> block, int variable, int limit, ValueCollection& collection) {
  collection = ValueCollection{};
  SharedSettings& s = shared_settings();
  const DataDescription& d = data_description();
  const int w = d.value_width == 8 ? 8 : 4;
  const int v = s.variable_count;
  const std::int32_t cases = s.case_count;
  const int unit = s.data_file_unit;
  const DosHandle handle = unit_table().handle_of(unit);
  int capacity = static_cast<int>(block.size() / 4);
  if (limit > 0) capacity = std::min(capacity, limit);
  // Returns without a message and before the progress bar is opened, so there is nothing to undo.
  if (variable < 1 || variable > v || handle == kClosedHandle || capacity < 1) return kPickNone;

  // The row is shared state and is put back after the loop. Failures inside the loop therefore set
  // `failed` and break instead of returning, so that the bar is finished and the row restored in
  // every case.
  const std::int16_t kept_row = s.progress_row;
  s.progress_row = 15;
  open_progress_bar(cases);
  ValueCollector collector(capacity);
  // With a selection, whole cases must go through the case reader, in order and from the start of
  // the data, hence the rewinds before and after. Without one, only the wanted value of each case
  // is read by its position.
  const bool selecting = selection_active() == 1;
  if (selecting) rewind_data_file();
  std::vector<std::byte> record(static_cast<std::size_t>(kCaseNumberBytes + v * w));
  std::array<std::byte, 8> item{};
  bool failed = false;
  std::int32_t c = 1;
  for (; c <= cases; ++c) {
    float value = 0.0f;
    if (selecting) {
      const int r = read_next_case(c, record);
      if (r == kCaseStop) {
        failed = true;
        break;
      }
      // Comes before the test for left-out cases, so the bar also advances over cases the
      // selection skips.
      update_progress_bar(c);
      if (r == kCaseLeftOut) continue;
      get_case_value(std::span(item).first(static_cast<std::size_t>(w)), record, variable_slot(variable));
    } else {
      // With data start 200, 8-byte names and 5 variables of 8 bytes, a row takes 48 bytes;
      // variable 2 of case 3 lies at 200 + 96 + 8 + 8 = 312. The products are formed in 64 bits so
      // that large files do not overflow them.
      const std::int64_t at = std::int64_t{d.data_start} +
                              std::int64_t{c - 1} * (d.case_name_length + std::int64_t{v} * w) +
                              d.case_name_length + std::int64_t{variable - 1} * w;
      // A break stops the collection as quietly as the case reader does.
      if (poll_user_break()) {
        failed = true;
        break;
      }
      if (read_file_at(handle, static_cast<std::uint32_t>(at), std::span(item).first(static_cast<std::size_t>(w))) != w) {
        io_error_word() = 0;
        sound_beep();
        show_message(5);
        failed = true;
        break;
      }
      update_progress_bar(c);
    }
    value = value_of_width(item, w);
    if (!collector.add(value)) {
      // The current case has been used, so c moves on to the first unread one. If the block fills
      // on the very last case, c becomes cases + 1 and the collection still counts as complete.
      ++c;
      break;
    }
  }
  finish_progress_bar();
  if (selecting) rewind_data_file();
  s.progress_row = kept_row;
  if (failed) return kPickNone;
  collection.incomplete = c <= cases;
  // The last batch is usually only partly filled and has not been sorted yet. The label search and
  // the display both depend on the order this call sets up.
  collector.reduce();
  std::vector<float>& values = collector.values();
  // Happens when the file has no cases or the selection leaves out every one.
  if (values.empty()) {
    sound_beep();
    show_message(24);
    return kPickNone;
  }

  std::vector<FixedText<8>> labels;
  std::vector<std::int16_t> long_offsets;
  if (variable_has_labels(variable)) {
    // A labelled value also needs a slot, so fewer values may fit than were collected. The cut
    // takes them from the end of the order, special codes first, and must come before
    // attach_labels because slots go by position.
    const std::size_t room = block.size() / (4 + kValueLabelSlotBytes);
    if (values.size() > room) {
      values.resize(room);
      collection.incomplete = true;
    }
    int located = variable;
    attach_labels(values, located, labels, long_offsets);
    // Set even if no label could be read. The slots are then blank but still written, so the block
    // has the same shape either way.
    collection.labelled = true;
    collection.label_variable = located;
  }
  collection.count = static_cast<int>(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) put_u32le(block, 4 * k, std::bit_cast<std::uint32_t>(values[k]));
  if (collection.labelled) {
    // The slots start right behind the last value, at byte 12 for 3 values. collected_label finds
    // them again from collection.count, so that count must not be changed once the block is
    // written.
    const std::size_t base = 4 * values.size();
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::size_t at = base + kValueLabelSlotBytes * k;
      for (std::size_t i = 0; i < 8; ++i) block[at + i] = static_cast<std::byte>(labels[k][i]);
      put_i16le(block, at + 8, long_offsets[k]);
    }
  }
  return 0;
}

// k is 1-based and not checked; it must lie within 1 to the collection's count.
float collected_value(std::span<const std::byte> block, int k) {
  return std::bit_cast<float>(get_u32le(block, 4 * static_cast<std::size_t>(k - 1)));
}

void collected_label(std::span<const std::byte> block, const ValueCollection& collection, int k,
                     FixedText<8>& label, std::int16_t& long_label_offset) {
  // The outputs are set first, so an unlabelled collection or a k outside the list gives a blank
  // label and -1.
  label.clear();
  long_label_offset = -1;
  if (!collection.labelled || k < 1 || k > collection.count) return;
  const std::size_t at = 4 * static_cast<std::size_t>(collection.count) + kValueLabelSlotBytes * static_cast<std::size_t>(k - 1);
  for (std::size_t i = 0; i < 8; ++i) label[i] = static_cast<char>(block[at + i]);
  long_label_offset = get_i16le(block, at + 8);
}

void report_no_room_for_values(const FixedText<8>& name) {
  const std::string text = "  Insufficient DOS work space to review ALL values of variable " + std::string(name.view());
  show_message_text(static_cast<int>(text.size()), text);
}

void pick_variable_value(int& result, LinearAddress block_address, std::int32_t block_size, int variable,
                         bool values_ready, int row, int column, int height, const FixedText<8>& name, int limit,
                         float& value, FixedText<8>& label) {
  // Leaving the list without choosing keeps this result. `value` and `label` are written only when
  // Enter is pressed and otherwise keep what the caller had in them.
  result = kPickEscape;
  const std::span<std::byte> block = linear_span(block_address, static_cast<std::size_t>(block_size));
  LastCollection& last = last_collection();
  if (!values_ready || last.block != block.data() || last.variable != variable) {
    ValueCollection collection;
    if (collect_variable_values(block, variable, limit, collection) != 0) {
      // Forgets the earlier collection as well, so a later call with values_ready set collects
      // afresh instead of relying on it.
      last = LastCollection{};
      result = kPickNone;
      return;
    }
    last = LastCollection{block.data(), variable, collection};
    // Reported only after a fresh collection; reusing a ready one does not repeat the message.
    if (collection.incomplete) report_no_room_for_values(name);
  }
  const ValueCollection& collection = last.collection;
  const int count = collection.count;

  // A height of 3 is the least that leaves a list row between the borders. The upper bound puts
  // the bottom border on the last screen row: at row 5 of 25 it is 21.
  height = std::clamp(height, 3, module_screen_rows() - row + 1);
  const int rows = height - 2;
  open_window(row, column, kPickWidth, height, 1);
  char number[16];
  std::snprintf(number, sizeof number, "%3d", variable);
  const std::string title = " V" + std::string(number) + " " + std::string(name.trimmed()) + " ";
  set_input_field_colour();
  put_text_at(row, column + 1, std::min(kPickWidth - 2, static_cast<int>(title.size())), title);
  set_normal_colour();

  int current = 1, top = 1;
  for (;;) {
    // Moves the visible part just far enough to hold the current value. With 10 rows and top 1,
    // moving down to value 11 makes top 2, so values 2 to 11 show.
    if (current < top) top = current;
    if (current >= top + rows) top = current - rows + 1;
    for (int r = 0; r < rows; ++r) {
      const int k = top + r;
      std::string line;
      if (k <= count) {
        line = value_text(collected_value(block, k));
        if (collection.labelled) {
          FixedText<8> l;
          std::int16_t offset = -1;
          collected_label(block, collection, k, l, offset);
          line += " = " + std::string(l.view());
        }
      }
      // Pads each line to the full inner width, which also wipes older text from rows behind the
      // end of the list.
      line.resize(kPickWidth - 2, ' ');
      if (k == current) set_input_field_colour();
      else set_normal_colour();
      put_text_at(row + 1 + r, column + 1, kPickWidth - 2, line);
    }
    set_normal_colour();
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) break;
    if (kind == 0 && key == key_code::kEnter) {
      value = collected_value(block, current);
      std::int16_t offset = -1;
      collected_label(block, collection, current, label, offset);
      // The pick also goes into the shared work buffer: value in columns 1 to 4, label in 5 to 12,
      // long-label reference in 13 and 14, long label in 15 to 54. The last part is written only
      // if a long label was read.
      TextWorkBuffer& line = text_work_buffer();
      put_u32le(std::as_writable_bytes(line.columns(1, 4)), 0, std::bit_cast<std::uint32_t>(value));
      std::copy_n(label.bytes.begin(), 8, line.columns(5, 8).begin());
      put_i16le(std::as_writable_bytes(line.columns(13, 2)), 0, offset);
      // Built up as a sum: 1 for a pick, plus one amount for a label that is not blank and another
      // for a long label. Columns 15 to 54 of the buffer belong to this pick only if the latter
      // was added.
      result = 1 + (label.is_blank() ? 0 : kPickHasLabel);
      FixedText<kLabelTextBytes> long_label;
      if (read_picked_long_label(collection.label_variable, offset, long_label) == 0) {
        std::copy_n(long_label.bytes.begin(), kLabelTextBytes, line.columns(15, kLabelTextBytes).begin());
        result += kPickHasLongLabel;
      }
      break;
    }
    if (kind != 1) continue;
    switch (key) {
      // Each movement is held within 1 to count, so the ends of the list stop the bar and do not
      // wrap.
      case scan_key::kUp: current = std::max(1, current - 1); break;
      case scan_key::kDown: current = std::min(count, current + 1); break;
      case scan_key::kPgUp: current = std::max(1, current - rows); break;
      case scan_key::kPgDn: current = std::min(count, current + rows); break;
      case scan_key::kHome: current = 1; break;
      case scan_key::kEnd: current = count; break;
      default: break;
    }
  }
  // Both ways out of the loop pass here, matching the one open_window above. The early return
  // after a failed collection comes before the window is opened and has nothing to take down.
  pop_screen_area();
}

}  // namespace qta
