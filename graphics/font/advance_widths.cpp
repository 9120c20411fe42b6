// DrvQueryAdvanceWidths for device faces: each glyph's advance from the
// face's width table through the font's transform, rounded to a whole
// pixel in 28.4.
#include "engine/font_queries.h"
#include "entry/ddi.h"
#include "font/font_geometry.h"
#include "font/font_resource.h"
#include "font/realized_face.h"
#include "kernel/errors.h"

// A bad face fails before the mode is checked; both modes give the same widths.
KL_EXPORT BOOL DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg,
                                     PVOID pvWidths, ULONG cGlyphs) {
  RealizedFace face;
  if (!realize_face(dhpdev, pfo, &face)) return FALSE;
  if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (cGlyphs == 0) return TRUE;
  if (!phg || !pvWidths) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Every handle is checked before any width is written, so a handle past 255, which would index
  // beyond widths[256], leaves pvWidths untouched.
  for (ULONG i = 0; i < cGlyphs; ++i) {
    if (phg[i] > 255) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  POINTL t;
  // s is the 28.4 length of 4096 design units along x, and a width times s shifted right by 12 is
  // its 28.4 advance: s = 819 and width 600 give 119, rounded to 112 (7 pixels).
  if (!transform_fix(face.xform, 4096, 0, &t)) return FALSE;
  const LONGLONG s = vector_length(t);
  const WORD* widths = font_header(face.record)->widths;
  auto* out = static_cast<USHORT*>(pvWidths);
  for (ULONG i = 0; i < cGlyphs; ++i)
    out[i] = static_cast<USHORT>(round_to_pixel((widths[phg[i]] * s) >> 12));
  return TRUE;
}
