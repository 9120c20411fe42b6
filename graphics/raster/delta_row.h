// PCL raster compression method 9 (replacement delta row), in the byte
// layout of the public PCL 5 description of the method: a command byte,
// then extension bytes, then the replacement data.
//  - unencoded replacement: bit 7 clear, bits 6..3 the offset (15: an
//    offset extension follows), bits 2..0 the count - 1 (7: a count
//    extension follows); then `count` bytes;
//  - encoded replacement: bit 7 set, bits 6..5 the offset (3: extension),
//    bits 4..0 the count - 2 (31: extension); then the byte to repeat.
// An extension is the rest of the field in bytes of 255 and a final byte
// below 255; offset extensions come before count extensions. The offset
// counts from the byte after the last one replaced (the row start at
// first).
//
// Changed bytes are found against the seed; each changed span is split into
// runs of two or more equal bytes (encoded) and literal stretches between
// them. After 253 commands the rest of the changed span goes out as one
// literal command, so a row never needs more than 254.
#pragma once

#include "kernel/windef.h"

constexpr int kDeltaCommandLimit = 253;

struct DeltaResult {
  LONG length;   // bytes written, -1 when `out` was too small
  int commands;  // at most 254
};

// Codes the change from `seed` to `row` over `length` bytes. From
// `allChangedFrom` on (when >= 0) every byte counts as changed, so that a
// key row is sent whole.
DeltaResult delta_row_encode(const BYTE* row, const BYTE* seed, LONG length,
                             LONG allChangedFrom, BYTE* out, LONG outSize);

// Worst case of delta_row_encode for `length` bytes: every byte once, and
// for each of at most 254 commands its byte and two extensions (whose
// 255s add up to at most 2 * length / 255).
constexpr LONG delta_row_bound(LONG length) { return length + length / 64 + 1024; }
