// EngQueryLocalTime on the POSIX local time, or on a time fixed by
// kl_engine_set_local_time. The fixed time is process-wide, as the clock is.
#include <ctime>
#include <mutex>
#include <optional>

#include "engine/clock_control.h"
#include "engine/eng_time.h"
#include "kernel/errors.h"

namespace {

std::mutex g_clock_mutex;
std::optional<ENG_TIME_FIELDS> g_fixed_time;

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

// Day of the week, 0 = Sunday (Zeller's congruence in its Gregorian form).
USHORT weekday(int y, int m, int d) {
  if (m < 3) {
    m += 12;
    y -= 1;
  }
  int k = y % 100;
  int j = y / 100;
  int h = (d + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 = Saturday
  return static_cast<USHORT>((h + 6) % 7);
}

bool valid(const ENG_TIME_FIELDS& t) {
  return t.usYear >= 1601 && t.usYear <= 30827 && t.usMonth >= 1 && t.usMonth <= 12 &&
         t.usDay >= 1 && t.usDay <= days_in_month(t.usYear, t.usMonth) && t.usHour < 24 &&
         t.usMinute < 60 && t.usSecond < 60 && t.usMilliseconds < 1000;
}

ENG_TIME_FIELDS real_local_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  ENG_TIME_FIELDS t{};
  t.usYear = static_cast<USHORT>(local.tm_year + 1900);
  t.usMonth = static_cast<USHORT>(local.tm_mon + 1);
  t.usDay = static_cast<USHORT>(local.tm_mday);
  t.usHour = static_cast<USHORT>(local.tm_hour);
  t.usMinute = static_cast<USHORT>(local.tm_min);
  // A leap second is reported as the last second of its minute.
  t.usSecond = static_cast<USHORT>(local.tm_sec > 59 ? 59 : local.tm_sec);
  t.usMilliseconds = static_cast<USHORT>(now.tv_nsec / 1000000);
  t.usWeekday = static_cast<USHORT>(local.tm_wday);
  return t;
}

}  // namespace

extern "C" void EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
  if (!ptf) return;
  {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    if (g_fixed_time) {
      *ptf = *g_fixed_time;
      return;
    }
  }
  *ptf = real_local_time();
}

bool kl_engine_set_local_time(const ENG_TIME_FIELDS* fields) {
  std::lock_guard<std::mutex> lock(g_clock_mutex);
  if (!fields) {
    g_fixed_time.reset();
    return true;
  }
  if (!valid(*fields)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  ENG_TIME_FIELDS t = *fields;
  t.usWeekday = weekday(t.usYear, t.usMonth, t.usDay);
  g_fixed_time = t;
  return true;
}
