// GetLocalTime and SystemTimeToFileTime (kernel/system_time.h).
#include "kernel/system_time.h"

#include <sys/time.h>

#include <ctime>

#include "kernel/errors.h"

namespace {

// Whole days from 1601-01-01 to 1970-01-01; adding it to days_from_civil's result moves a date
// onto the FILETIME epoch.
constexpr long long kDaysFrom1601To1970 = 134774;

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // Years are counted from March so the leap day ends the year, and January and February belong to
  // the year before; for 1970-01-01 this gives y=1969, era=4, yoe=369, doy=306, doe=135080, and
  // 4*146097+135080-719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months are indexed from March (March 0, January 10, February 11), and (153*i+2)/5 is the
  // number of days before that month.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

extern "C" {

void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::time_t t = tv.tv_sec;
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, which is why the offsets below are added.
  localtime_r(&t, &tm);
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(tv.tv_usec / 1000);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* t, FILETIME* out) {
  // The day is checked against the real length of its month, so 29 February passes for 2000 but
  // fails for 1900.
  if (!t || !out || t->wYear < 1601 || t->wYear > 30827 || t->wMonth < 1 || t->wMonth > 12 || t->wDay < 1 ||
      t->wDay > days_in_month(t->wYear, t->wMonth) || t->wHour > 23 || t->wMinute > 59 || t->wSecond > 59 ||
      t->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const long long days = days_from_civil(t->wYear, t->wMonth, t->wDay) + kDaysFrom1601To1970;
  const long long seconds = days * 86400 + t->wHour * 3600LL + t->wMinute * 60LL + t->wSecond;
  // Seconds become 100-nanosecond ticks; for example, 1970-01-01 00:00:00 is 134774 days, or
  // 11644473600 seconds, or 116444736000000000 ticks.
  const unsigned long long ticks = static_cast<unsigned long long>(seconds) * 10000000ULL + t->wMilliseconds * 10000ULL;
  out->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

}  // extern "C"
