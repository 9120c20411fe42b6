// Numbers and lists in the driver's defaults files (the installed defaults
// and the model defaults, INI files of the driver package).
//
// Two readings exist, and each file key says which one applies:
//   read_defaults_number  the installation's reading: optional '-', decimal
//                         digits; an 'x' or 'X' restarts the number in
//                         hexadecimal (digits and 'a'..'f' only); every other
//                         character is skipped.
//   read_saved_hex        the saved settings' reading of "x%04x" values: the
//                         text is upper-cased and every character shifts the
//                         value by four bits, adding the value of '0'..'9'
//                         and 'A'..'F' (so the leading 'X' adds nothing).
//   read_saved_decimal    "%d" values: blanks, an optional sign, decimal
//                         digits; 0 without digits.
// Values wrap as 32-bit unsigned numbers, so no input overflows.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

LONG read_defaults_number(LPCWSTR text, size_t length);
LONG read_defaults_number(LPCWSTR text);
DWORD read_saved_hex(LPCWSTR text, size_t length);
LONG read_saved_decimal(LPCWSTR text, size_t length);

// Element `n` (from 0) of a comma-separated list: the text after n commas up
// to the next comma or the end. FALSE when the list has fewer elements.
BOOL defaults_list_element(LPCWSTR list, int n, LPCWSTR* start, size_t* length);
