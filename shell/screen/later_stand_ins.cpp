// Least stand-ins (see the header).
#include "shell/screen/later_stand_ins.h"

#include <cstdio>

#include "platform/dos_clock.h"
#include "platform/video_memory.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"

namespace qta::stand_in {

int browse_directory() {
  if (input_context().file_name_field.empty()) return 0;
  sound_beep();
  const std::span<char> field = input_context().file_name_field;
  input_context().file_name_field = {};
  constexpr std::string_view kText = " No specified files or invalid path";
  show_message_and_wait(static_cast<int>(kText.size()), kText, false);
  input_context().file_name_field = field;
  return 2;
}

void show_utility_panel() { show_message_and_wait(31, message_text(9), false); }

void show_macro_list() { show_message_and_wait(31, message_text(9), false); }


int edit_case_selection(int, std::span<const std::byte>, bool) {
  show_message_and_wait(31, message_text(9), false);
  return 1;
}

void show_count(std::int32_t cases) {
  char text[16];
  if (cases > 99999) std::snprintf(text, sizeof text, "%7ldc*", static_cast<long>(cases));
  else std::snprintf(text, sizeof text, "%6ldc *", static_cast<long>(cases));
  put_text(static_cast<int>(std::string_view(text).size()), text);
}

std::string report_date_time_text() {
  int weekday = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  get_dos_date(weekday, year, month, day);
  get_dos_time(hour, minute, second, hundredths);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d  %02d:%02d:%02d", month, day, year % 100, hour, minute, second);
  std::string out(text);
  out.resize(23, ' ');
  return out;
}

}  // namespace qta::stand_in
