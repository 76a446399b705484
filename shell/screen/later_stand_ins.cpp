// Least stand-ins (see the header).
#include "shell/screen/later_stand_ins.h"

#include <cstdio>

#include "platform/dos_clock.h"
#include "platform/video_memory.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"

namespace qta::stand_in {

int save_file_as(int, int) {
  show_message_and_wait(14, message_text(10), false);
  return 1;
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
