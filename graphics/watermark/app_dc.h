// The application's device context, which the interface module leaves for
// the graphics module in a per-process environment variable: the name is
// the printer handle formatted as "0x%p", the value the device context's
// handle formatted the same way.
#pragma once

#include "kernel/windef.h"

// "0x" and 16 upper-case hexadecimal digits, as "%p" writes a 64-bit handle.
void handle_env_text(const void* handle, char (&out)[19]);

// The device context named for `printer`, or null when the variable is
// missing, longer than 80 characters, not a number or 0.
HDC application_dc(HANDLE printer);
