// Composing the date/time stamp's text from the job time, the stamp flags'
// date style (bits 13-15) and time style (bits 8-12), and the language
// module's strings: a template string per style, else the built-in
// formats of the styles that have one.
//
// A template is "comment\nformat\ncodes": the format's conversions take
// the values the code letters name, in order (at most four). Templates
// come from a file anyone may replace, so the format is never handed to a
// printf: only "%%", "%d" and "%s" with an optional '0' flag and a width
// of one digit are conversions, "%d" must meet a number and "%s" a name,
// and there must be a value for each. A template that breaks these rules
// counts as missing (the built-in format of its style applies).
#pragma once

#include "engine/eng_time.h"
#include "kernel/windef.h"

inline constexpr int kStampTextChars = 64;  // with the terminator

// A string of the language module; its length, 0 when missing.
struct StampStrings {
  void* context;
  int (*load)(void* context, UINT id, WCHAR* buffer, int cap);
};

// False when there is no stamp: a name string missing, or nothing to print.
[[nodiscard]] bool compose_stamp_text(DWORD stampFlags, const ENG_TIME_FIELDS& time, const StampStrings& strings,
                                      WCHAR (&out)[kStampTextChars]);
