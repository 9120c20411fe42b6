// EngTextOut on bitmap surfaces: the opaque rectangle, then the glyphs,
// then the extra rectangles, each clipped by the clip object. The glyphs
// of the string are gathered into one one-bit mask over the part of the
// surface they can reach, and the mask selects where the foreground
// brush is combined with the surface (EngBitBlt with the background ROP3
// leaving the target alone), so every surface depth, brush and clip
// EngBitBlt knows works for text too. The common case, glyphs that set
// one value (a solid brush copied, black or white), writes the glyphs'
// pixels straight into each clip rectangle instead.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/eng_blt.h"
#include "engine/eng_surface.h"
#include "engine/eng_text.h"
#include "engine/clip_private.h"
#include "engine/font_private.h"
#include "engine/pixel_access.h"
#include "engine/surface_format.h"
#include "kernel/errors.h"

namespace {

// ROP2 codes (taken modulo 16) as ROP3 codes of pattern and target.
constexpr BYTE kRop2ToRop3[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                  0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
constexpr BYTE kLeaveTarget = 0xAA;

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool empty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }

RECTL intersect(const RECTL& a, const RECTL& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

RECTL glyph_box(const GLYPHPOS& gp) {
  const GLYPHBITS* gb = gp.pgdf->pgb;
  LONG x = gp.ptl.x + gb->ptlOrigin.x, y = gp.ptl.y + gb->ptlOrigin.y;
  return {x, y, x + gb->sizlBitmap.cx, y + gb->sizlBitmap.cy};
}

// Every glyph with its bitmap; false when the string cannot be enumerated.
bool gather(STROBJ* pstro, std::vector<GLYPHPOS>* out) {
  STROBJ_vEnumStart(pstro);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(pstro, &count, &batch);
    if (more == static_cast<BOOL>(DDI_ERROR)) return false;
    out->insert(out->end(), batch, batch + count);
  }
  return true;
}

// The glyphs' set pixels inside `box`, into the top-down one-bit `mask`
// whose top left pixel is box's.
void draw_mask(const std::vector<GLYPHPOS>& glyphs, const RECTL& box, SURFOBJ* mask) {
  auto* scan0 = static_cast<BYTE*>(mask->pvScan0);
  for (const GLYPHPOS& gp : glyphs) {
    RECTL g = glyph_box(gp);
    RECTL part = intersect(g, box);
    if (empty(part)) continue;
    const GLYPHBITS* gb = gp.pgdf->pgb;
    LONG row_bytes = (gb->sizlBitmap.cx + 7) / 8;
    for (LONG y = part.top; y < part.bottom; ++y) {
      const BYTE* src = gb->aj + static_cast<size_t>(y - g.top) * row_bytes;
      BYTE* dst = scan0 + static_cast<LONG_PTR>(y - box.top) * mask->lDelta;
      for (LONG x = part.left; x < part.right; ++x) {
        LONG sx = x - g.left, dx = x - box.left;
        if (src[sx >> 3] & (0x80 >> (sx & 7))) dst[dx >> 3] = static_cast<BYTE>(dst[dx >> 3] | (0x80 >> (dx & 7)));
      }
    }
  }
}

// The one value the glyphs' pixels take whatever lies under them, when
// there is one.
bool single_value(BYTE rop3, const BRUSHOBJ* brush, ULONG bits, ULONG* value) {
  ULONG ones = kl_pixel_mask(bits);
  if (rop3 == 0x00 || rop3 == 0xFF) {
    *value = rop3 == 0xFF ? ones : 0;
    return true;
  }
  if (rop3 != 0xF0 || !brush || brush->iSolidColor == 0xFFFFFFFF) return false;
  *value = brush->iSolidColor & ones;
  return true;
}

// Writes `value` at the glyphs' set pixels inside `box` and the clip.
bool draw_direct(SURFOBJ* pso, const std::vector<GLYPHPOS>& glyphs, const RECTL& box, CLIPOBJ* pco,
                 ULONG value) {
  std::vector<RECTL> rects;
  if (!kl_clip_rectangles(pco, &rects)) return false;
  if (!pco || pco->iDComplexity == DC_TRIVIAL) rects.assign(1, box);
  KlPixelPlane plane{};
  kl_pixel_plane(pso, &plane);
  for (const GLYPHPOS& gp : glyphs) {
    RECTL g = glyph_box(gp);
    const GLYPHBITS* gb = gp.pgdf->pgb;
    LONG row_bytes = (gb->sizlBitmap.cx + 7) / 8;
    for (const RECTL& r : rects) {
      RECTL part = intersect(g, intersect(r, box));
      for (LONG y = part.top; y < part.bottom; ++y) {
        const BYTE* src = gb->aj + static_cast<size_t>(y - g.top) * row_bytes;
        for (LONG x = part.left; x < part.right; ++x) {
          LONG sx = x - g.left;
          if (src[sx >> 3] & (0x80 >> (sx & 7))) kl_put_pixel(plane, x, y, value);
        }
      }
    }
  }
  ++pso->iUniq;
  return true;
}

bool draw_glyphs(SURFOBJ* pso, STROBJ* pstro, CLIPOBJ* pco, BRUSHOBJ* brush, POINTL* origin, BYTE rop3) {
  std::vector<GLYPHPOS> glyphs;
  try {
    if (!gather(pstro, &glyphs)) return false;
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (glyphs.empty() || rop3 == kLeaveTarget) return true;
  RECTL box = glyph_box(glyphs[0]);
  for (const GLYPHPOS& gp : glyphs) {
    RECTL g = glyph_box(gp);
    box = {std::min(box.left, g.left), std::min(box.top, g.top), std::max(box.right, g.right), std::max(box.bottom, g.bottom)};
  }
  box = intersect(box, RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy});
  if (pco && pco->iDComplexity != DC_TRIVIAL) box = intersect(box, pco->rclBounds);
  if (empty(box)) return true;
  ULONG value = 0;
  if (single_value(rop3, brush, kl_format_bits(pso->iBitmapFormat), &value)) {
    try {
      return draw_direct(pso, glyphs, box, pco, value);
    } catch (const std::bad_alloc&) {
      return fail(ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  HSURF handle = reinterpret_cast<HSURF>(
      EngCreateBitmap({box.right - box.left, box.bottom - box.top}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* mask = handle ? EngLockSurface(handle) : nullptr;
  bool ok = mask != nullptr;
  if (ok) {
    draw_mask(glyphs, box, mask);
    POINTL at{0, 0};
    ok = EngBitBlt(pso, nullptr, mask, pco, nullptr, &box, nullptr, &at, brush, origin,
                   static_cast<ROP4>(rop3) | static_cast<ROP4>(kLeaveTarget) << 8);
  }
  if (mask) EngUnlockSurface(mask);
  if (handle) EngDeleteSurface(handle);
  return ok;
}

bool draw_extra(SURFOBJ* pso, CLIPOBJ* pco, RECTL* extra, BRUSHOBJ* brush, POINTL* origin, BYTE rop3) {
  ROP4 rop4 = static_cast<ROP4>(rop3) * 0x101;
  for (RECTL* r = extra; r && !(r->left == 0 && r->top == 0 && r->right == 0 && r->bottom == 0); ++r) {
    if (rop3 == kLeaveTarget || empty(*r)) continue;
    if (!EngBitBlt(pso, nullptr, nullptr, pco, nullptr, r, nullptr, nullptr, brush, origin, rop4)) return false;
  }
  return true;
}

}  // namespace

extern "C" BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                           RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                           MIX mix) {
  KlPixelPlane plane{};
  if (!pso || !pstro || !pfo || !kl_pixel_plane(pso, &plane) || !kl_font_of(pfo))
    return fail(ERROR_INVALID_PARAMETER);
  if (prclOpaque && !EngBitBlt(pso, nullptr, nullptr, pco, nullptr, prclOpaque, nullptr, nullptr, pboOpaque,
                               pptlOrg, ROP4_PATCOPY))
    return FALSE;
  BYTE rop3 = kRop2ToRop3[mix & 0x0F];
  if (!draw_glyphs(pso, pstro, pco, pboFore, pptlOrg, rop3)) return FALSE;
  return draw_extra(pso, pco, prclExtra, pboFore, pptlOrg, rop3) ? TRUE : FALSE;
}
