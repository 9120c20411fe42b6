// A bounded text buffer for printer-language lines built before they are
// written: the PJL job header and end of job are composed here as plain
// text, so their rules can be checked without a device context. Appends
// that do not fit are cut and remembered as an overflow.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

inline constexpr DWORD kPjlTextCapacity = 4096;

struct PjlText {
  char data[kPjlTextCapacity];
  DWORD length;
  bool overflow;
};

void pjl_clear(PjlText* t);
void pjl_append(PjlText* t, const char* text);
void pjl_append_bytes(PjlText* t, const void* bytes, DWORD length);
// printf-style through the output formatter (output/command_format.h).
void pjl_appendf(PjlText* t, const char* format, ...);
