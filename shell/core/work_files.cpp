// Work files at exit.
#include "shell/core/work_files.h"

#include <string_view>

#include "platform/dos_files.h"
#include "shell/core/units.h"

namespace qta {

namespace {
// The directory or drive is cut off before the compare, so C:\TMP\~qta.2 counts as ~qta.2.
bool is_work_file_of(int unit, const UnitName& name) {
  std::string_view n = name.trimmed();
  const auto cut = n.find_last_of("\\/:");
  const std::string_view base = cut == std::string_view::npos ? n : n.substr(cut + 1);
  // The unit is written as one character, which holds for a single digit; the caller passes 2 and
  // 4.
  const char own[6] = {'~', 'q', 't', 'a', '.', static_cast<char>('0' + unit)};
  return base == std::string_view(own, 6);
}
}  // namespace

std::int16_t& work_file_flag_word() {
  static std::int16_t flag = 0;
  return flag;
}

void delete_work_files() {
  for (const int unit : {2, 4}) {
    // A closed unit is passed over, and its file stays whatever its name.
    if (unit_table().handle_of(unit) == kClosedHandle) continue;
    close_unit(unit);
    const UnitName& name = unit_name_table().of(unit);
    if (is_work_file_of(unit, name)) delete_file(name.trimmed());
  }
  work_file_flag_word() = 0;
}

}  // namespace qta
