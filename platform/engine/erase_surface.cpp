// EngEraseSurface: a rectangle of a bitmap set to one colour index.
#include <algorithm>

#include "engine/eng_blt.h"
#include "engine/pixel_access.h"
#include "engine/surface_format.h"
#include "kernel/errors.h"

extern "C" BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  KlPixelPlane plane{};
  // A null rectangle, or a surface that kl_pixel_plane gives no plane for, fails before anything
  // is drawn.
  if (!prcl || !kl_pixel_plane(pso, &plane)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The rectangle is clamped to the plane. For example, (-5, 0, 10, 4) on an 8-pixel-wide plane
  // fills x 0 to 7, and an empty result fills nothing.
  LONG left = std::max<LONG>(prcl->left, 0);
  LONG top = std::max<LONG>(prcl->top, 0);
  LONG right = std::min<LONG>(prcl->right, plane.width);
  LONG bottom = std::min<LONG>(prcl->bottom, plane.height);
  for (LONG y = top; y < bottom && left < right; ++y)
    kl_fill_span(plane.row(y), left, right, iColor, plane.bits);
  // iUniq advances even when the clamped rectangle was empty.
  ++pso->iUniq;
  return TRUE;
}
