// One case at a time from the data file, with selection and weight.
#include "shell/data/case_reader.h"

#include <algorithm>
#include <array>

#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/data/compiled_condition.h"
#include "shell/data/selection_condition.h"
#include "shell/core/units.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

int width() { return data_description().eight_byte_values ? 8 : 4; }

// Byte range of slot i in a record, or an empty span when it does not fit.
std::span<const std::byte> slot_bytes(std::span<const std::byte> record, int slot) {
  const int w = width();
  // Worked out in 64 bits so that a large slot cannot overflow: slot 3 with w = 4 gives offset 8,
  // bytes 8 to 11. A slot below 1 is refused before its negative offset is used.
  const std::int64_t at = static_cast<std::int64_t>(slot - 1) * w;
  if (slot < 1 || at + w > static_cast<std::int64_t>(record.size())) return {};
  return record.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(w));
}

std::span<std::byte> slot_bytes(std::span<std::byte> record, int slot) {
  const int w = width();
  const std::int64_t at = static_cast<std::int64_t>(slot - 1) * w;
  if (slot < 1 || at + w > static_cast<std::int64_t>(record.size())) return {};
  return record.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(w));
}

// The global records read on every case, looked up once: each accessor
// hands out the same record for the whole run.
struct ReaderRecords {
  SharedSettings& settings = shared_settings();
  UnitTable& units = unit_table();
  const DataDescription& description = data_description();
  const ProgressBarState& bar = progress_bar_state();
  std::int16_t& io_error = io_error_word();
  std::uint8_t& selection = selection_active();
  WeightState& weight = weight_state();
};

// Bound on the first call. The members are references, so later changes to the global records are
// seen here.
const ReaderRecords& reader_records() {
  static const ReaderRecords r;
  return r;
}

// Gives read_next_case its stop code; a failure on unit 3 also sets the input file's state word.
int read_failed(int unit) {
  if (unit == 3) shared_settings().word(kInputFileState) = 1;
  return kCaseStop;
}

}  // namespace

WeightState& weight_state() {
  static WeightState w;
  return w;
}

// The values are read whole and the unit moved past them before selection and weight are tried, so
// a case left out still leaves the unit ready for the next one. A pass must number its cases from
// 1, since number 1 makes the condition compile anew.
int read_next_case(std::int32_t case_number, std::span<std::byte> case_buffer) {
  if (poll_user_break()) return kCaseStop;
  const ReaderRecords& r = reader_records();
  // The bar moves a step in a hundred: most cases need only this test.
  if (r.bar.active && case_number >= r.bar.next_threshold) update_progress_bar(case_number);
  SharedSettings& settings = r.settings;
  const int unit = settings.data_file_unit;
  if (unit < 1 || unit > kUnitCount) return kCaseStop;
  UnitTable& t = r.units;
  const DataDescription& d = r.description;
  const int w = d.eight_byte_values ? 8 : 4;

  if (d.case_name_length > 0) {
    // The case name goes into the work line at the output position; what
    // would fall past the line's end is read and dropped.
    std::array<std::byte, kMaxCaseNameLength> name{};
    const auto length = static_cast<std::size_t>(std::min<int>(d.case_name_length, kMaxCaseNameLength));
    t.byte_count = static_cast<std::int32_t>(length);
    if (read_unit_block(unit, std::span(name).first(length)) != 0) return read_failed(unit);
    TextWorkBuffer& line = text_work_buffer();
    const int first = std::max<int>(output_field().position, 1);
    for (std::size_t k = 0; k < length && first + static_cast<int>(k) <= kReportLineColumns; ++k)
      line.at(first + static_cast<int>(k)) = static_cast<char>(name[k]);
  }

  const auto values = static_cast<std::size_t>(std::max<int>(settings.variable_count, 0) * w);
  // Checked before the subspan calls, which need their range to lie inside the buffer: 10
  // variables with w = 4 need 8 + 40 = 48 bytes.
  if (case_buffer.size() < kCaseNumberBytes + values) {
    sound_beep();
    show_message(5);
    return read_failed(unit);
  }
  std::int32_t& position = t.position_of(unit);
  const std::int32_t n = read_file_at(t.handle_of(unit), static_cast<std::uint32_t>(position),
                                      case_buffer.subspan(kCaseNumberBytes, values));
  std::int16_t& io_error = r.io_error;
  // A short count fails as well, so the end of the file also leaves here. The error word is
  // cleared, or it would make the next read look failed.
  if (n != static_cast<std::int32_t>(values) || io_error != 0) {
    io_error = 0;
    sound_beep();
    show_message(5);
    return read_failed(unit);
  }
  position += static_cast<std::int32_t>(values);

  if (r.selection) {
    // The number sits right before the values, at offset 4 with w = 4 and offset 0 with w = 8. The
    // span runs on to the buffer's end, so the condition finds variable j at j times w from its
    // start.
    const std::span<std::byte> slot = case_buffer.subspan(static_cast<std::size_t>(kCaseNumberBytes - w));
    if (w == 8) put_f64le(slot, 0, static_cast<double>(case_number));
    else put_f32le(slot, 0, static_cast<float>(case_number));
    if (evaluate_compiled_condition(slot, case_number == 1) != 0) {
      io_error = 0;
      return kCaseLeftOut;
    }
  }

  WeightState& weight = r.weight;
  if (weight.on) {
    const std::span<const std::byte> value = slot_bytes(case_buffer, variable_slot(weight.variable));
    // The range test is needed besides the empty one: variable 0 would land on the case number,
    // and a variable past the count could pick up leftover bytes of a larger buffer.
    if (value.empty() || weight.variable < 1 || weight.variable > settings.variable_count) {
      io_error = 0;
      return kCaseLeftOut;
    }
    if (w == 8) {
      weight.weight8 = get_f64le(value, 0);
      weight.weight4 = static_cast<float>(weight.weight8);
    } else {
      weight.weight4 = get_f32le(value, 0);
      // Widened by widen_real4 and not by a cast, so that a missing-data code keeps its number.
      weight.weight8 = widen_real4(weight.weight4);
    }
    // Zero, negative and missing weights leave the case out.
    if (special_value_kind(weight.weight4) != 0 || !(weight.weight4 > 0.0f)) {
      io_error = 0;
      return kCaseLeftOut;
    }
  }
  return kCaseUsed;
}

void put_case_value(std::span<const std::byte> value, std::span<std::byte> record, int slot) {
  const std::span<std::byte> target = slot_bytes(record, slot);
  // A slot outside the record or a value shorter than w writes nothing; bytes of the value beyond
  // w are ignored.
  if (target.empty() || value.size() < target.size()) return;
  std::copy_n(value.begin(), target.size(), target.begin());
}

void get_case_value(std::span<std::byte> value, std::span<const std::byte> record, int slot) {
  const std::span<const std::byte> source = slot_bytes(record, slot);
  // The value keeps its old content here, and the caller is not told.
  if (source.empty() || value.size() < source.size()) return;
  std::copy(source.begin(), source.end(), value.begin());
}

void copy_case_value(std::span<const std::byte> source, int slot, std::span<std::byte> target, int target_slot) {
  const std::span<const std::byte> from = slot_bytes(source, slot);
  const std::span<std::byte> to = slot_bytes(target, target_slot);
  if (from.empty() || to.empty()) return;
  std::copy(from.begin(), from.end(), to.begin());
}

// Slot 3 with w = 4 gives 9. The slot is not checked, so one below 1 gives a position below 1.
int get_case_value_position(int slot) { return (slot - 1) * width() + 1; }

// Variable 1 is slot 2 with w = 8 and slot 3 with w = 4; both start at byte 9, just past the case
// number.
int variable_slot(int variable) { return variable + (width() == 8 ? 1 : 2); }

void set_data_ready_flag() {
  DataDescription& d = data_description();
  // Only bit 0 is set and the other state bits are kept; without an address for the names nothing
  // changes.
  if (d.names_address != nullptr) d.data_state |= 1;
}

void clear_data_ready_flag() { data_description().data_state &= static_cast<std::uint8_t>(~1u); }

}  // namespace qta
