// Private to the engine: what a HALFTONE stretch does to a colour once it
// is averaged: the COLORADJUSTMENT (gamma, reference black and white,
// contrast, brightness, negative), and the ordered dither that reduces a
// grey level to black or white on a one-bit target.
#pragma once

#include <array>

#include "engine/wingdi.h"
#include "kernel/windef.h"

class KlColourAdjust {
 public:
  // Unchanged colours for a null adjustment or one of the wrong size;
  // fields out of their documented range take their neutral value.
  explicit KlColourAdjust(const COLORADJUSTMENT* ca);
  ULONG apply(ULONG colour) const;

 private:
  std::array<std::array<BYTE, 256>, 3> curve_{};  // red, green, blue
};

// True when grey level `level` (0..255) dithers to white at (x, y), the
// position relative to the halftone origin: level 0 is all black, 255
// all white, and the white dots in a 16 x 16 cell grow with the level.
bool kl_dither_white(ULONG level, LONG x, LONG y);
