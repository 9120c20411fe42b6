// Drawing a recorded transfer on a band or a bitmap.
#include "gdi/blt_command.h"

#include <algorithm>

#include "kernel/errors.h"

namespace {

// A driver that hooks a call but has not built it refuses it with
// ERROR_CALL_NOT_IMPLEMENTED; the engine then does the work.
bool punted(BOOL ok) { return !ok && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED; }

// True only when the target has a driver table, its hooks include this bit and the driver supplies
// the function; callers test the function pointer with their own null check because that argument
// is evaluated before this test runs.
bool hooked(const DrawTarget& t, FLONG hook, bool present) { return t.ddi && (t.hooks & hook) && present; }

// Puts the smaller coordinate first on each axis, so a mirrored destination such as {200,0,100,50}
// clips as {100,0,200,50}.
RECTL ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

BOOL copy_bits(const DrawTarget& t, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point) {
  // Cleared first so punted() sees only an error the driver set during this call. When CopyBits is
  // hooked but punts, the BitBlt hook is not tried; the engine copies instead.
  SetLastError(ERROR_SUCCESS);
  if (hooked(t, HOOK_COPYBITS, t.ddi && t.ddi->CopyBits)) {
    const BOOL ok = t.ddi->CopyBits(t.so, src, clip, xlate, rect, point);
    if (!punted(ok)) return ok;
  } else if (hooked(t, HOOK_BITBLT, t.ddi && t.ddi->BitBlt)) {
    const BOOL ok = t.ddi->BitBlt(t.so, src, nullptr, clip, xlate, rect, point, nullptr, nullptr, nullptr, ROP4_SRCCOPY);
    if (!punted(ok)) return ok;
  }
  return EngCopyBits(t.so, src, clip, xlate, rect, point);
}

BOOL bit_blt(const DrawTarget& t, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point,
             BRUSHOBJ* brush, POINTL* brush_org, ROP4 rop) {
  SetLastError(ERROR_SUCCESS);
  if (hooked(t, HOOK_BITBLT, t.ddi && t.ddi->BitBlt)) {
    const BOOL ok = t.ddi->BitBlt(t.so, src, nullptr, clip, xlate, rect, point, nullptr, brush, brush_org, rop);
    if (!punted(ok)) return ok;
  }
  return EngBitBlt(t.so, src, nullptr, clip, xlate, rect, point, nullptr, brush, brush_org, rop);
}

BOOL stretch_blt(const DrawTarget& t, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                 POINTL* ht_origin, RECTL* to, RECTL* from, ULONG mode) {
  SetLastError(ERROR_SUCCESS);
  if (hooked(t, HOOK_STRETCHBLT, t.ddi && t.ddi->StretchBlt)) {
    const BOOL ok = t.ddi->StretchBlt(t.so, src, nullptr, clip, xlate, ca, ht_origin, to, from, nullptr, mode);
    if (!punted(ok)) return ok;
  }
  return EngStretchBlt(t.so, src, nullptr, clip, xlate, ca, ht_origin, to, from, nullptr, mode);
}

}  // namespace

// Tests the ROP byte in each half: a byte reads the source when swapping source bits changes its
// result. For 0xCC, (0x33 ^ 0xCC) & 0x33 is 0x33, so yes; for 0xF0, (0x3C ^ 0xF0) & 0x33 is 0, so
// no.
bool rop_uses_source(ROP4 rop) {
  const ULONG fore = rop & 0xFF, back = (rop >> 8) & 0xFF;
  return (((fore >> 2) ^ fore) & 0x33) != 0 || (((back >> 2) ^ back) & 0x33) != 0;
}

// The same test on the pattern bit: 0xF0 gives (0x0F ^ 0xF0) & 0x0F = 0x0F, so it reads the
// pattern; 0xCC gives (0x0C ^ 0xCC) & 0x0F = 0, so it does not.
bool rop_uses_pattern(ROP4 rop) {
  const ULONG fore = rop & 0xFF, back = (rop >> 8) & 0xFF;
  return (((fore >> 4) ^ fore) & 0x0F) != 0 || (((back >> 4) ^ back) & 0x0F) != 0;
}

bool BlitCommand::draw(const DrawTarget& t) const {
  CallObjects o(t);
  // A false here carries the last error; clipping uses the ordered rectangle, while the transfer
  // below keeps the signed one.
  if (!o.make_clip(c_.clip.get(), ordered(c_.dest))) return false;
  if (!o.clip()) return true;  // nothing of it here
  const bool pattern = rop_uses_pattern(c_.rop4);
  if (pattern) {
    if (c_.brush.style == BS_NULL) return true;  // a null brush paints nothing
    if (!o.make_brush(c_.brush, c_.text, c_.back)) return false;
  }
  if (c_.source && !o.make_source(*c_.source, c_.back)) return false;
  // Device to surface coordinates: the target's origin is the corner of the band or bitmap, so
  // with origin {0,1000} a destination top of 1050 lands on row 50.
  const RECTL d{c_.dest.left - t.origin.x, c_.dest.top - t.origin.y, c_.dest.right - t.origin.x,
                c_.dest.bottom - t.origin.y};
  POINTL brush_org{c_.brush_org.x - t.origin.x, c_.brush_org.y - t.origin.y};
  // Signed extents are compared, so a mirrored destination of the source's size still takes the
  // stretch path; a call without a source always takes the same-size path.
  const bool same_size = !c_.source || (d.right - d.left == c_.src.right - c_.src.left &&
                                        d.bottom - d.top == c_.src.bottom - c_.src.top);
  if (same_size) {
    RECTL rect = o.shown();
    // The shown part may start inside the destination, so the source point moves by the same
    // amount: d.left 100, shown left 120 and src.left 0 give from.x 20.
    POINTL from{c_.src.left + rect.left - d.left, c_.src.top + rect.top - d.top};
    if (c_.source && c_.rop4 == ROP4_SRCCOPY) return copy_bits(t, o.source(), o.clip(), o.xlate(), &rect, &from);
    return bit_blt(t, o.source(), o.clip(), o.xlate(), &rect, c_.source ? &from : nullptr, o.brush(), &brush_org,
                   c_.rop4);
  }
  // Local copies because the engine calls take non-const pointers; this path always has a source,
  // since same_size holds whenever there is none.
  RECTL to = d, from = c_.src;
  COLORADJUSTMENT ca = c_.color_adjustment;
  const ULONG mode = static_cast<ULONG>(c_.stretch_mode);
  // Only SRCCOPY goes through the driver's stretch hook, with the brush origin as the halftone
  // origin; any other ROP goes straight to EngStretchBltROP with the brush.
  if (c_.rop4 == ROP4_SRCCOPY) return stretch_blt(t, o.source(), o.clip(), o.xlate(), &ca, &brush_org, &to, &from, mode);
  return EngStretchBltROP(t.so, o.source(), nullptr, o.clip(), o.xlate(), &ca, &brush_org, &to, &from, nullptr, mode,
                          o.brush(), c_.rop4);
}
