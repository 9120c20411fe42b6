// Helpers of the engine tests: pixel access through the SURFOBJ layout
// (row y at pvScan0 + y * lDelta, 1-bit pixels most significant bit
// first), and a fixture that leaves no fault point armed.
#pragma once

#include <gtest/gtest.h>

#include "engine/eng_surface.h"
#include "engine/winddi.h"
#include "kernel/fault.h"

namespace engine_test {

constexpr DWORD kJunkError = 0xDEADBEEF;

inline BYTE* row_of(const SURFOBJ* so, LONG y) {
  return static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
}

inline int bits_of(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    default: return 32;
  }
}

// Pixels of 8 bits and more are whole little-endian bytes; 1 and 4 bits
// start at the most significant bit of their byte.
inline ULONG pixel(const SURFOBJ* so, LONG x, LONG y) {
  const BYTE* row = row_of(so, y);
  int bits = bits_of(so->iBitmapFormat);
  if (bits < 8) {
    int shift = 8 - bits - (x * bits) % 8;
    return (row[x * bits / 8] >> shift) & ((1u << bits) - 1);
  }
  ULONG v = 0;
  for (int b = bits / 8 - 1; b >= 0; --b) v = v << 8 | row[x * (bits / 8) + b];
  return v;
}

inline void set_pixel(SURFOBJ* so, LONG x, LONG y, ULONG value) {
  BYTE* row = row_of(so, y);
  int bits = bits_of(so->iBitmapFormat);
  if (bits == 1) value = value ? 1 : 0;
  if (bits < 8) {
    int shift = 8 - bits - (x * bits) % 8;
    BYTE m = static_cast<BYTE>(((1u << bits) - 1) << shift);
    BYTE& b = row[x * bits / 8];
    b = static_cast<BYTE>((b & ~m) | ((value << shift) & m));
    return;
  }
  for (int b = 0; b < bits / 8; ++b) row[x * (bits / 8) + b] = static_cast<BYTE>(value >> (8 * b));
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { KlFaultDisarmAll(); }
  ~EngineTest() override { KlFaultDisarmAll(); }
};

// An engine bitmap locked for the test's length.
struct Bitmap {
  Bitmap(LONG w, LONG h, ULONG format, FLONG flags = BMF_TOPDOWN) {
    handle = reinterpret_cast<HSURF>(EngCreateBitmap({w, h}, 0, format, flags, nullptr));
    so = EngLockSurface(handle);
  }
  ~Bitmap() {
    EngUnlockSurface(so);
    EngDeleteSurface(handle);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  void fill(LONG x0, LONG y0, LONG x1, LONG y1, ULONG value) {
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) set_pixel(so, x, y, value);
  }
  HSURF handle;
  SURFOBJ* so;
};

}  // namespace engine_test
