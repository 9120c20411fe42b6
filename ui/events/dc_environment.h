// The process environment variable that tells the graphics module which
// device context the application drew on: its name is the printer handle
// and its value the device context, each written "0x" and 16 upper-case
// hexadecimal digits (as "0x%p" prints a 64-bit pointer). Set at
// CREATEDCPOST, removed at DELETEDC.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// "0x" and 16 upper-case hexadecimal digits of `value`; `out` holds 19.
void dc_environment_text(const void* value, WCHAR* out, std::size_t cap);
void dc_environment_set(HANDLE printer, HDC dc);
void dc_environment_remove(HANDLE printer);
