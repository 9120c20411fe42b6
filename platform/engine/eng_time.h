// EngQueryLocalTime: the local date and time as the engine reports it.
// Tests fix the clock through engine/clock_control.h.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct ENG_TIME_FIELDS {
  USHORT usYear;
  USHORT usMonth;         // 1 to 12
  USHORT usDay;           // 1 to 31
  USHORT usHour;
  USHORT usMinute;
  USHORT usSecond;
  USHORT usMilliseconds;
  USHORT usWeekday;       // 0 = Sunday
};
using PENG_TIME_FIELDS = ENG_TIME_FIELDS*;
static_assert(offsetof(ENG_TIME_FIELDS, usYear) == 0);
static_assert(offsetof(ENG_TIME_FIELDS, usMonth) == 2);
static_assert(offsetof(ENG_TIME_FIELDS, usDay) == 4);
static_assert(offsetof(ENG_TIME_FIELDS, usHour) == 6);
static_assert(offsetof(ENG_TIME_FIELDS, usMinute) == 8);
static_assert(offsetof(ENG_TIME_FIELDS, usSecond) == 10);
static_assert(offsetof(ENG_TIME_FIELDS, usMilliseconds) == 12);
static_assert(offsetof(ENG_TIME_FIELDS, usWeekday) == 14);
static_assert(sizeof(ENG_TIME_FIELDS) == 16);

extern "C" {
// Fills *ptf with the local time (a null ptf is ignored).
void EngQueryLocalTime(PENG_TIME_FIELDS ptf);
}
