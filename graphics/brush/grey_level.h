// The grey level of a colour, as the printer's black and white renders it:
// green weighs most, blue least.
#pragma once

#include "kernel/windef.h"

// rgb is 0x00BBGGRR; 0 is black, 255 white.
inline BYTE grey_level(ULONG rgb) {
  const ULONG r = rgb & 0xFF;
  const ULONG g = (rgb >> 8) & 0xFF;
  const ULONG b = (rgb >> 16) & 0xFF;
  return static_cast<BYTE>((g * 59 + b * 11 + r * 30) / 100);
}
