// For tests and the host: the clock behind EngQueryLocalTime. By default it
// is the machine's local time; a fixed time makes dated output (job logs,
// date stamps) reproducible. Not part of the driver interface.
#pragma once

#include "engine/eng_time.h"

// Fixes the clock at `fields` (usWeekday is computed from the date; the
// value given is ignored), or with null goes back to the real local time.
// False with ERROR_INVALID_PARAMETER for a date or time that does not exist
// (years 1601 to 30827, as Windows times allow).
bool kl_engine_set_local_time(const ENG_TIME_FIELDS* fields);
