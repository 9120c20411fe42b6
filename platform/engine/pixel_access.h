// Private to the engine: single pixels and filled runs of a pixel plane,
// for the drawing paths that work pixel by pixel and for fills. Pixels of
// 16, 24 and 32 bits are little-endian; those of 1 and 4 bits start at the
// most significant bit of their byte.
#pragma once

#include "engine/surface_format.h"
#include "kernel/windef.h"

inline ULONG kl_get_pixel(const KlPixelPlane& p, LONG x, LONG y) {
  const BYTE* row = p.row(y);
  switch (p.bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8: return row[x];
    case 16: return row[2 * x] | static_cast<ULONG>(row[2 * x + 1]) << 8;
    case 24: {
      const BYTE* q = row + 3 * static_cast<LONG_PTR>(x);
      return q[0] | static_cast<ULONG>(q[1]) << 8 | static_cast<ULONG>(q[2]) << 16;
    }
    default: {
      const BYTE* q = row + 4 * static_cast<LONG_PTR>(x);
      return q[0] | static_cast<ULONG>(q[1]) << 8 | static_cast<ULONG>(q[2]) << 16 |
             static_cast<ULONG>(q[3]) << 24;
    }
  }
}

inline void kl_put_pixel(const KlPixelPlane& p, LONG x, LONG y, ULONG v) {
  BYTE* row = p.row(y);
  switch (p.bits) {
    case 1: {
      auto bit = static_cast<BYTE>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<BYTE>((v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      return;
    }
    case 4: {
      BYTE& b = row[x >> 1];
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (v & 0xF))
                  : static_cast<BYTE>((b & 0x0F) | (v & 0xF) << 4);
      return;
    }
    case 8: row[x] = static_cast<BYTE>(v); return;
    default: {
      BYTE* q = row + static_cast<LONG_PTR>(p.bits / 8) * x;
      for (ULONG i = 0; i < p.bits / 8; ++i) q[i] = static_cast<BYTE>(v >> (8 * i));
      return;
    }
  }
}

// The value with every bit of a `bits`-deep pixel set.
inline ULONG kl_pixel_mask(ULONG bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// Sets pixels left..right-1 of `row` to `value`, whole bytes at a time.
void kl_fill_span(BYTE* row, LONG left, LONG right, ULONG value, ULONG bits);
