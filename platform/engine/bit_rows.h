// Private to the engine: moving and filling runs of bits inside one row of
// a bitmap. Bits are numbered from the most significant bit of the first
// byte, which is how a row of 1-bit (and 4-bit) pixels is laid out; a pixel
// x of b bits starts at bit x * b.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// Copies `count` bits starting at bit `src_bit` of `src` to bit `dst_bit`
// of `dst`; bits of `dst` outside the run keep their values. Reads no byte
// of `src` outside the run. The runs must not overlap.
void kl_copy_bits(BYTE* dst, size_t dst_bit, const BYTE* src, size_t src_bit, size_t count);
// Sets `count` bits from `dst_bit` to the bits of `pattern` at the same
// positions within their byte (0x00 or 0xFF for 1-bit pixels).
void kl_fill_bits(BYTE* dst, size_t dst_bit, size_t count, BYTE pattern);
