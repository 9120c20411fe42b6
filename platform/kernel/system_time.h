// The clock as Windows programs read it: the local time as a SYSTEMTIME
// and the conversion to FILETIME (100-nanosecond units since 1601).
#pragma once

#include "kernel/windef.h"

extern "C" {
void GetLocalTime(SYSTEMTIME* time);
// FALSE with ERROR_INVALID_PARAMETER for fields that name no moment
// (month 13, day 31 of a 30-day month, years outside 1601..30827).
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);
}
