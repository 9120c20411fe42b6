// PCL raster compression method 2 (PackBits). Leading zero bytes go out as
// repeat runs of 0 (control -127 for each 128, then 1 - n for the rest),
// then a byte followed by an equal byte starts a repeat run of up to 128
// (control -(n - 1), the byte), anything else a literal run of up to 128
// bytes (control n - 1, the bytes) that ends before three equal bytes.
#pragma once

#include "kernel/windef.h"

// Worst case of packbits_encode for `length` bytes.
constexpr LONG packbits_bound(LONG length) { return length + (length + 127) / 128 + 2; }

// Codes `length` bytes of `row` into `out`; the coded length, or -1 when
// `out` is too small.
LONG packbits_encode(const BYTE* row, LONG length, BYTE* out, LONG outSize);
