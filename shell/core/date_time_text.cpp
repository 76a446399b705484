// The date and time texts of report headers and the screen's title line.
#include "shell/core/date_time_text.h"

#include <cstdio>

#include "platform/dos_clock.h"
#include "shell/core/shared_settings.h"

namespace qta {

// Both texts are cleared first, so a part switched off stays empty and its clock call is skipped:
// option word 3 leaves both empty, 2 gives the date alone.
void format_date_time(FixedText<8>& date, FixedText<8>& time) {
  const int bits = shared_settings().word(kReportOptionBits);
  char text[16];
  date.clear();
  time.clear();
  if (!(bits & 1)) {
    int weekday, year, month, day;
    get_dos_date(weekday, year, month, day);
    // The remainders keep each field to two digits, so the text fills exactly eight characters;
    // year 1995 gives 95.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", month % 100, day % 100, year % 100);
    date.assign(text);
  }
  if (!(bits & 2)) {
    int hour, minute, second, hundredths;
    get_dos_time(hour, minute, second, hundredths);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour % 100, minute % 100, second % 100);
    time.assign(text);
  }
}

}  // namespace qta
