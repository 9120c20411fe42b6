// Runs of pixels painted with a brush through a ROP2, cut by the clip
// rectangles. A solid brush copied (R2_COPYPEN) fills whole runs at once;
// anything else goes pixel by pixel through the ROP3 formula.
#include "engine/span_paint.h"

#include <algorithm>
#include <new>

#include "engine/brush_private.h"
#include "engine/clip_private.h"
#include "engine/pixel_access.h"
#include "engine/rop3.h"
#include "engine/xlate_private.h"
#include "kernel/errors.h"

namespace {

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// The result always lies in 0..m-1 for m > 0; for example, v = -3 and m = 8 gives 5.
LONG positive_mod(LONGLONG v, LONG m) {
  auto r = static_cast<LONG>(v % m);
  return r < 0 ? r + m : r;
}

}  // namespace

// A ROP2 code minus one is a 4-bit table indexed by (P << 1 | D). Each of the eight ROP3 cases
// copies the entry for its P and D and ignores S. For example, R2_COPYPEN (13) gives table 12,
// whose bits are set wherever P = 1, which yields 0xF0.
bool kl_rop2_to_rop3(ULONG rop2, BYTE* rop3) {
  if (rop2 < 1 || rop2 > 16) return false;
  ULONG table = rop2 - 1;  // bit (P << 1 | D)
  BYTE r = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((table >> (p << 1 | d)) & 1) r = static_cast<BYTE>(r | 1 << i);
  }
  *rop3 = r;
  return true;
}

bool KlSpanPainter::init(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* origin, MIX mix) {
  if (!kl_pixel_plane(pso, &plane_) || !pbo) return fail(ERROR_INVALID_PARAMETER);
  // The low byte of the mix is the foreground ROP2 and the next byte is the background ROP2. A
  // zero background reuses the foreground.
  ULONG fore = mix & 0xFF, back = (mix >> 8) & 0xFF;
  if (back == 0) back = fore;
  if (!kl_rop2_to_rop3(fore, &fg_) || !kl_rop2_to_rop3(back, &bg_))
    return fail(ERROR_INVALID_PARAMETER);
  paint_gaps_ = back != fore;
  if (origin) origin_ = *origin;
  if (!kl_clip_rectangles(pco, &clip_)) return false;
  // Only a non-trivial clip object limits the bounds and makes span walk the clip rectangles.
  clipped_ = pco && pco->iDComplexity != DC_TRIVIAL;
  bounds_ = {0, 0, plane_.width, plane_.height};
  if (clipped_) {
    bounds_.left = std::max(bounds_.left, pco->rclBounds.left);
    bounds_.top = std::max(bounds_.top, pco->rclBounds.top);
    bounds_.right = std::min(bounds_.right, pco->rclBounds.right);
    bounds_.bottom = std::min(bounds_.bottom, pco->rclBounds.bottom);
  }
  ULONG ones = kl_pixel_mask(plane_.bits);
  // A solid colour of 0xFFFFFFFF marks a pattern brush. Any other value is masked to the pixel
  // depth.
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    solid_value_ = pbo->iSolidColor & ones;
    return true;
  }
  KlBrushPattern bp{};
  KlPixelPlane pat{};
  if (!kl_brush_pattern(pbo, &bp) || !kl_pixel_plane(bp.pattern, &pat))
    return fail(ERROR_INVALID_PARAMETER);
  solid_ = false;
  pw_ = pat.width;
  ph_ = pat.height;
  KlTranslation tr(bp.xlate, pat.bits, plane_.bits);
  try {
    pattern_.resize(static_cast<size_t>(pw_) * static_cast<size_t>(ph_));
    pattern_back_.assign(pattern_.size(), 0);
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  // Pattern pixels are translated to the target format once, here. A set pixel of a 1-bit pattern
  // is marked so run paints it with the background ROP.
  for (LONG y = 0; y < ph_; ++y)
    for (LONG x = 0; x < pw_; ++x) {
      ULONG raw = kl_get_pixel(pat, x, y);
      size_t i = static_cast<size_t>(y) * pw_ + x;
      pattern_[i] = tr.value(raw) & ones;
      pattern_back_[i] = pat.bits == 1 && raw == 1;
    }
  return true;
}

void KlSpanPainter::run(LONG y, LONG x0, LONG x1, bool gap) {
  BYTE rop = gap ? bg_ : fg_;
  // With a solid brush these ROPs give one value for the whole run: P (0xF0), not P (0x0F), all
  // zeros or all ones. The run is then filled at once.
  if (solid_ && (rop == 0xF0 || rop == 0x00 || rop == 0xFF || rop == 0x0F)) {
    ULONG ones = kl_pixel_mask(plane_.bits);
    ULONG v = rop == 0xF0 ? solid_value_ : rop == 0x0F ? ~solid_value_ & ones : rop ? ones : 0;
    kl_fill_span(plane_.row(y), x0, x1, v, plane_.bits);
    return;
  }
  // 0xAA returns D unchanged, so there is nothing to write.
  if (rop == 0xAA) return;
  ULONG ones = kl_pixel_mask(plane_.bits);
  // The pattern row wraps relative to the brush origin. With a height of 8, origin.y of 3 and y of
  // 1, the row is 6.
  LONG py = solid_ ? 0 : positive_mod(static_cast<LONGLONG>(y) - origin_.y, ph_);
  for (LONG x = x0; x < x1; ++x) {
    ULONG p = solid_value_;
    BYTE r = rop;
    if (!solid_) {
      size_t i = static_cast<size_t>(py) * pw_ + positive_mod(static_cast<LONGLONG>(x) - origin_.x, pw_);
      p = pattern_[i];
      if (pattern_back_[i]) r = bg_;
    }
    // There is no source, so S is 0, and the result is masked to the pixel depth.
    kl_put_pixel(plane_, x, y, kl_rop3(r, p, 0, kl_get_pixel(plane_, x, y)) & ones);
  }
}

void KlSpanPainter::span(LONG y, LONG x0, LONG x1, bool gap) {
  // The run is half-open (x1 excluded). It is cut first to the bounds and then to each clip
  // rectangle that covers row y.
  if (y < bounds_.top || y >= bounds_.bottom) return;
  x0 = std::max(x0, bounds_.left);
  x1 = std::min(x1, bounds_.right);
  if (x1 <= x0) return;
  if (!clipped_) {
    run(y, x0, x1, gap);
    return;
  }
  for (const RECTL& r : clip_) {
    if (y < r.top || y >= r.bottom) continue;
    LONG a = std::max(x0, r.left), b = std::min(x1, r.right);
    if (a < b) run(y, a, b, gap);
  }
}
