// Turning a 1-bit band (set bits white) for an N-up sheet: a quarter turn
// counter-clockwise into another bitmap, a slice of columns at a time, and
// a half turn in place.
#pragma once

#include "kernel/windef.h"

struct BitRows {
  BYTE* scan0;  // the top row
  LONG delta;   // bytes to the row below (negative bottom-up)
  LONG width;
  LONG height;
};

// Columns [x0, x1) of `src` turned a quarter counter-clockwise into `dst`,
// which is (x1 - x0) rows of src.height pixels and white beforehand: row j
// of dst is column x1 - 1 - j of src, read from the top.
void turn_quarter(const BitRows& src, LONG x0, LONG x1, const BitRows& dst);

// Rows mirrored and their order reversed; pixels past the width stay white.
// False when no row buffer can be had (the band is left as it was).
bool turn_half(const BitRows& band);
