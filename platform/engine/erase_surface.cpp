// EngEraseSurface: a rectangle of a bitmap set to one colour index.
#include <algorithm>

#include "engine/bit_rows.h"
#include "engine/eng_blt.h"
#include "engine/surface_format.h"
#include "kernel/errors.h"

namespace {

// The byte that repeats a colour of 1, 4 or 8 bits.
BYTE repeated(ULONG color, ULONG bits) {
  switch (bits) {
    case 1: return (color & 1) ? 0xFF : 0x00;
    case 4: return static_cast<BYTE>((color & 0xF) * 0x11);
    default: return static_cast<BYTE>(color);
  }
}

void fill_row(BYTE* row, LONG left, LONG right, ULONG color, ULONG bits) {
  if (bits <= 8) {
    kl_fill_bits(row, static_cast<size_t>(left) * bits, static_cast<size_t>(right - left) * bits,
                 repeated(color, bits));
    return;
  }
  // 16, 24 and 32 bits: little-endian pixels.
  size_t bytes = bits / 8;
  for (LONG x = left; x < right; ++x)
    for (size_t b = 0; b < bytes; ++b) row[x * bytes + b] = static_cast<BYTE>(color >> (8 * b));
}

}  // namespace

extern "C" BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  KlPixelPlane plane{};
  if (!prcl || !kl_pixel_plane(pso, &plane)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONG left = std::max<LONG>(prcl->left, 0);
  LONG top = std::max<LONG>(prcl->top, 0);
  LONG right = std::min<LONG>(prcl->right, plane.width);
  LONG bottom = std::min<LONG>(prcl->bottom, plane.height);
  for (LONG y = top; y < bottom && left < right; ++y)
    fill_row(plane.row(y), left, right, iColor, plane.bits);
  ++pso->iUniq;
  return TRUE;
}
