// DrvQueryFontData for device faces: a glyph's advance and ink extent
// (QFD_GLYPHANDBITMAP; the printer draws the glyph, so no bitmap is ever
// supplied) and the realised font's extents (QFD_MAXEXTENTS). Metrics are
// the face's design units carried through the font's transform.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/fd_devicemetrics.h"
#include "engine/font_queries.h"
#include "engine/fontobj.h"
#include "entry/ddi.h"
#include "font/font_geometry.h"
#include "font/font_resource.h"
#include "font/realized_face.h"
#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

constexpr LONG kDeviceMetricsSize = sizeof(FD_DEVICEMETRICS);
// Design units added below the descender of scalable faces.
constexpr LONG kDescentAllowance = 180;
constexpr BYTE kFixedPitch = 0x1;
// Longest ascent vector (28.4) whose point size can be worked in 32 bits.
constexpr LONG kMaxAscentLength = 0x7FFFFFFF / 16;

// A signed length: the length of (0, v), negated when v is negative.
bool signed_height(XFORMOBJ* xo, LONG v, LONG* out) {
  POINTL p;
  if (!transform_fix(xo, 0, v, &p)) return false;
  *out = v < 0 ? -vector_length(p) : vector_length(p);
  return true;
}

LONG glyph_and_bitmap(const RealizedFace& f, HGLYPH hg, GLYPHDATA* gd) {
  if (hg > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FD_ERROR;
  }
  if (!gd) return 0;
  const IFIMETRICS* ifi = font_metrics(f.record);
  const LONGLONG w = font_header(f.record)->widths[hg];
  LONG bottom, top;
  POINTL t;
  if (!signed_height(f.xform, ifi->rclFontBox.bottom, &bottom) ||
      !signed_height(f.xform, ifi->rclFontBox.top, &top) || !transform_fix(f.xform, 4096, 0, &t))
    return FD_ERROR;
  const LONGLONG s = vector_length(t);
  gd->hg = hg;
  gd->fxInkBottom = round_to_pixel(bottom);
  gd->fxInkTop = round_to_pixel(top);
  gd->fxD = gd->fxAB = round_to_pixel((w * s) >> 12);
  gd->fxA = 0;
  gd->ptqD.x.u.LowPart = 0;
  gd->ptqD.x.u.HighPart = round_to_pixel((w * t.x) >> 12);
  gd->ptqD.y.u.LowPart = 0;
  gd->ptqD.y.u.HighPart = round_to_pixel((w * t.y) >> 12);
  return 0;
}

POINTE unit(const POINTL& v) {
  const LONG len = vector_length(v);
  if (len == 0) return {0, 0};
  return {static_cast<float>(v.x) / static_cast<float>(len),
          static_cast<float>(v.y) / static_cast<float>(len)};
}

// Points of the font in whole points, as the printer's size selection
// counts them, from the ascent vector's length c (28.4).
LONG point_size(LONG c, LONG resolution) {
  const LONG e = MulDiv(c * 16, 72, resolution);
  return MulDiv(MulDiv(MulDiv(e & 0xFF, 100, 256) + (e >> 8) * 100, 1, 100), 1, 10);
}

bool max_extents(const RealizedFace& f, FD_DEVICEMETRICS* dm) {
  const IFIMETRICS* ifi = font_metrics(f.record);
  XFORMOBJ* xo = f.xform;
  const LONG em = ifi->fwdUnitsPerEm, asc = ifi->fwdWinAscender, desc = ifi->fwdWinDescender;
  const LONG resolution = f.pdev->settings.dm.dmPrintQuality;
  const bool fixed = ifi->jWinPitchAndFamily & kFixedPitch;
  POINTL base, side, maxInc, ascent, descent;
  LONG descentUnits = std::abs(desc);
  if (!(ifi->flInfo & FM_INFO_INTEGER_WIDTH)) descentUnits += kDescentAllowance;
  if (!transform_fix(xo, em, 0, &base) || !transform_fix(xo, 0, -em, &side) ||
      !transform_whole(xo, ifi->fwdMaxCharInc, 0, &maxInc) || !transform_fix(xo, 0, asc, &ascent) ||
      !transform_fix(xo, 0, descentUnits, &descent) ||
      !transform_whole(xo, 0, -ifi->fwdUnderscorePosition, &dm->ptlUnderline1) ||
      !transform_whole(xo, 0, -ifi->fwdStrikeoutPosition, &dm->ptlStrikeOut) ||
      !transform_whole(xo, 0, ifi->fwdUnderscoreSize, &dm->ptlULThickness))
    return false;
  const LONG c = vector_length(side);
  if (c > kMaxAscentLength) return false;
  dm->flRealizedType = 0;
  dm->pteBase = unit(base);
  dm->pteSide = unit(side);
  const LONG p = point_size(c, resolution);
  const LONG internal = MulDiv(asc + desc - em, std::abs(c >> 4), em);
  const LONG external = (MulDiv(p, resolution, 72) - std::max<LONG>(internal, 0)) * 16;
  dm->lNonLinearExtLeading = (external < 0 || fixed) ? 0 : external;
  if (fixed) dm->lNonLinearIntLeading = 0;
  dm->cxMax = static_cast<ULONG>(vector_length(maxInc));
  dm->lD = fixed ? static_cast<LONG>(dm->cxMax) : 0;
  dm->fxMaxAscender = round_to_pixel(vector_length(ascent));
  dm->fxMaxDescender = round_to_pixel(vector_length(descent));
  dm->ptlSOThickness = dm->ptlULThickness;
  return true;
}

}  // namespace

KL_EXPORT LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg,
                                GLYPHDATA* pgd, PVOID pv, ULONG cjSize) {
  RealizedFace face;
  if (!realize_face(dhpdev, pfo, &face)) return FD_ERROR;
  if (iMode == QFD_GLYPHANDBITMAP) return glyph_and_bitmap(face, hg, pgd);
  if (iMode != QFD_MAXEXTENTS) return FD_ERROR;
  if (!pv) return kDeviceMetricsSize;
  if (cjSize < sizeof(FD_DEVICEMETRICS)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FD_ERROR;
  }
  // Worked in a copy, so a failing transform leaves GDI's buffer as it was;
  // the fields the face does not determine keep what GDI put there.
  FD_DEVICEMETRICS dm;
  std::memcpy(&dm, pv, sizeof dm);
  if (!max_extents(face, &dm)) return FD_ERROR;
  std::memcpy(pv, &dm, sizeof dm);
  return kDeviceMetricsSize;
}
