// Positioned reads of single case values.
#include "shell/data/value_of_case.h"

#include <array>
#include <span>

#include "platform/io_error.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/data_file_format.h"
#include "shell/screen/messages.h"

namespace qta {
namespace {

constexpr int kInputUnit = 3;

// The error word is cleared because read_row_value tests it after each read; a value left over
// would make the next good read look failed.
void report_read_error() {
  io_error_word() = 0;
  sound_beep();
  show_message(5);
}

}  // namespace

CaseRowLayout data_file_row_layout() {
  const DataDescription& d = data_description();
  CaseRowLayout l;
  l.handle = unit_table().handle_of(kInputUnit);
  l.data_start = d.data_start;
  l.cases = shared_settings().case_count;
  l.variables = shared_settings().variable_count;
  l.width = d.value_width;
  // Without case names the length must count as 0, or row_start would add a name to every row.
  l.name_length = d.has_case_names ? d.case_name_length : 0;
  return l;
}

int read_row_value(const CaseRowLayout& l, std::int32_t case_number, std::int16_t variable, double& value,
                   double default_value) {
  // Set before the checks, so every failing return hands out the default.
  value = default_value;
  if (case_number < 1 || case_number > l.cases || variable < 1 || variable > l.variables) {
    rewind_data_file();
    return 1;
  }
  // With data start 100, 3 variables of 4 bytes and 8-byte names, case 2 starts at 120 and its
  // variable 3 lies at 120 + 8 + 8 = 136.
  const std::int64_t at =
      l.row_start(case_number) + l.name_length + static_cast<std::int64_t>(variable - 1) * l.width;
  std::array<std::byte, 8> bytes{};
  const auto w = static_cast<std::size_t>(l.width == 8 ? 8 : 4);
  const std::int32_t got = read_file_at(l.handle, static_cast<std::uint32_t>(at), std::span(bytes).first(w));
  // A short read counts as a failure even when no error was flagged.
  if (got != static_cast<std::int32_t>(w) || io_error_word() != 0) {
    report_read_error();
    rewind_data_file();
    return 1;
  }
  value = w == 8 ? real8_from_bytes(std::span<const std::byte, 8>(bytes.data(), 8))
                 : widen_real4(real4_from_bytes(std::span<const std::byte, 4>(bytes.data(), 4)));
  return 0;
}

int read_value_of_case(std::int32_t case_number, std::int16_t variable, double& value, double default_value) {
  return read_row_value(data_file_row_layout(), case_number, variable, value, default_value);
}

}  // namespace qta
