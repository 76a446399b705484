// Clock readings, real or fixed by QTA_CLOCK.
#include "platform/dos_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace qta {
namespace {

struct Reading {
  std::tm tm{};
  int hundredths = 0;
  bool fixed = false;
};

Reading now() {
  Reading r;
  if (const char* fixed = std::getenv("QTA_CLOCK")) {
    int y, mo, d, h, mi, s;
    if (std::sscanf(fixed, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6) {
      r.tm.tm_year = y - 1900;
      r.tm.tm_mon = mo - 1;
      r.tm.tm_mday = d;
      r.tm.tm_hour = h;
      r.tm.tm_min = mi;
      r.tm.tm_sec = s;
      r.tm.tm_isdst = -1;
      std::tm copy = r.tm;
      timegm(&copy);  // fills the weekday
      r.tm.tm_wday = copy.tm_wday;
      r.fixed = true;
      return r;
    }
  }
  std::timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  localtime_r(&ts.tv_sec, &r.tm);
  r.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return r;
}

}  // namespace

void get_dos_date(int& weekday, int& year, int& month, int& day) {
  Reading r = now();
  weekday = r.tm.tm_wday;
  year = r.tm.tm_year + 1900;
  month = r.tm.tm_mon + 1;
  day = r.tm.tm_mday;
}

void get_dos_time(int& hour, int& minute, int& second, int& hundredths) {
  Reading r = now();
  hour = r.tm.tm_hour;
  minute = r.tm.tm_min;
  second = r.tm.tm_sec;
  hundredths = r.hundredths;
}

float read_clock_seconds(float divisor) {
  Reading r = now();
  // Wait out the last seconds before midnight so that two readings taken
  // close together never straddle it (a fixed clock never moves on).
  while (!r.fixed && r.tm.tm_hour == 23 && r.tm.tm_min == 59 && r.tm.tm_sec >= 57) {
    std::timespec pause{0, 50000000};
    nanosleep(&pause, nullptr);
    r = now();
  }
  return static_cast<float>(r.tm.tm_hour) * 3600.0f + static_cast<float>(r.tm.tm_min) * 60.0f +
         static_cast<float>(r.tm.tm_sec) + static_cast<float>(r.hundredths) / divisor;
}

}  // namespace qta
