// EngStretchBlt and EngStretchBltROP.
//
// The visible part of the target rectangle (cut to the surface and the
// clip's bounds) is first drawn into a scratch bitmap of the target's
// format: each target pixel maps back to a span of the source rectangle
// (mirrored when the target rectangle is inverted), which the mode turns
// into one value: its nearest pixel (COLORONCOLOR, and every mode where the
// image grows), the AND or OR of its pixels (BLACKONWHITE, WHITEONBLACK),
// or its area-weighted average colour, adjusted and, on a one-bit target,
// dithered (HALFTONE). A mask is stretched the same way into a second
// scratch bitmap. EngBitBlt then lays the scratch on the target with the
// ROP4, the clip and the brush.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/eng_blt.h"
#include "engine/eng_surface.h"
#include "engine/halftone.h"
#include "engine/pixel_access.h"
#include "engine/surface_format.h"
#include "engine/xlate_private.h"
#include "kernel/errors.h"

namespace {

// One axis of the stretch: target position u (0..dst_len-1 from the
// normalised target start) covers source positions [u * src_len / dst_len,
// (u + 1) * src_len / dst_len) from the source start.
struct Axis {
  LONGLONG src_start, src_len, dst_len;
  bool mirror;
  LONG limit;  // source surface size: reads stay inside it

  LONGLONG flip(LONGLONG u) const { return mirror ? dst_len - 1 - u : u; }
  LONG clamp(LONGLONG s) const { return static_cast<LONG>(std::clamp<LONGLONG>(s, 0, limit - 1)); }
  LONGLONG nearest(LONGLONG u) const {
    return src_start + (2 * flip(u) + 1) * src_len / (2 * dst_len);
  }
  // [first, last) source positions of u, at least one.
  void span(LONGLONG u, LONGLONG* first, LONGLONG* last) const {
    LONGLONG v = flip(u);
    *first = src_start + v * src_len / dst_len;
    *last = std::max(*first + 1, src_start + (v + 1) * src_len / dst_len);
  }
};

struct Scratch {
  HSURF hsurf = nullptr;
  SURFOBJ* so = nullptr;
  KlPixelPlane plane{};
  bool make(LONG cx, LONG cy, ULONG format) {
    hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({cx, cy}, 0, format, BMF_TOPDOWN, nullptr));
    so = hsurf ? EngLockSurface(hsurf) : nullptr;
    return so && kl_pixel_plane(so, &plane);
  }
  ~Scratch() {
    if (so) EngUnlockSurface(so);
    if (hsurf) EngDeleteSurface(hsurf);
  }
};

struct Stretch {
  KlPixelPlane src{};
  KlPixelPlane dst{};
  Axis ax{}, ay{};
  RECTL vis{};   // visible target part
  RECTL norm{};  // normalised target rectangle
  ULONG mode = COLORONCOLOR;
  XLATEOBJ* xlate = nullptr;
  POINTL ht_origin{0, 0};
};

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// COLORONCOLOR, BLACKONWHITE, WHITEONBLACK into the scratch.
void stretch_values(const Stretch& s, const KlPixelPlane& out) {
  KlTranslation tr(s.xlate, s.src.bits, s.dst.bits);
  for (LONG y = s.vis.top; y < s.vis.bottom; ++y) {
    LONGLONG v = y - s.norm.top, y0, y1;
    s.ay.span(v, &y0, &y1);
    for (LONG x = s.vis.left; x < s.vis.right; ++x) {
      LONGLONG u = x - s.norm.left, x0, x1;
      s.ax.span(u, &x0, &x1);
      ULONG value;
      if (s.mode == COLORONCOLOR || (y1 - y0 == 1 && x1 - x0 == 1)) {
        value = kl_get_pixel(s.src, s.ax.clamp(s.ax.nearest(u)), s.ay.clamp(s.ay.nearest(v)));
      } else {
        bool and_mode = s.mode == BLACKONWHITE;
        value = and_mode ? 0xFFFFFFFF : 0;
        for (LONGLONG sy = y0; sy < y1; ++sy)
          for (LONGLONG sx = x0; sx < x1; ++sx) {
            ULONG p = kl_get_pixel(s.src, s.ax.clamp(sx), s.ay.clamp(sy));
            value = and_mode ? value & p : value | p;
          }
      }
      kl_put_pixel(out, x - s.vis.left, y - s.vis.top, tr.value(value));
    }
  }
}

// Per target position, the source positions it covers and their weights
// (overlap in units of 1/dst_len source pixels; they add up to src_len),
// kept flat: position p has count[p] weights from weight[start[p]], for
// source positions first[p], first[p] + 1, ... (clamped to the surface).
struct Weights {
  std::vector<LONG> first, count;
  std::vector<size_t> start;
  std::vector<LONGLONG> weight;
};

Weights axis_weights(const Axis& a, LONG from, LONG to, LONG norm_start) {
  Weights w;
  for (LONG p = from; p < to; ++p) {
    LONGLONG v = a.flip(p - norm_start);
    LONGLONG lo = v * a.src_len, hi = lo + a.src_len;  // in 1/dst_len units
    LONGLONG i0 = lo / a.dst_len, i1 = (hi + a.dst_len - 1) / a.dst_len;
    w.first.push_back(static_cast<LONG>(a.src_start + i0));
    w.count.push_back(static_cast<LONG>(i1 - i0));
    w.start.push_back(w.weight.size());
    for (LONGLONG i = i0; i < i1; ++i)
      w.weight.push_back(std::min(hi, (i + 1) * a.dst_len) - std::max(lo, i * a.dst_len));
  }
  return w;
}

// The colours of one source row, converted once per row.
class ColourRow {
 public:
  ColourRow(const KlPixelPlane& src, const KlTranslation& tr) : src_(src), tr_(tr) {
    colours_.resize(static_cast<size_t>(src.width));
  }
  const std::vector<ULONG>& get(LONG y) {
    if (y != row_) {
      for (LONG x = 0; x < src_.width; ++x) colours_[x] = tr_.source_colour(kl_get_pixel(src_, x, y));
      row_ = y;
    }
    return colours_;
  }

 private:
  const KlPixelPlane& src_;
  const KlTranslation& tr_;
  std::vector<ULONG> colours_;
  LONG row_ = -1;
};

// HALFTONE into the scratch: weighted average colour, adjusted, then
// dithered (one-bit target) or translated.
void stretch_halftone(const Stretch& s, const KlPixelPlane& out, const COLORADJUSTMENT* pca) {
  KlTranslation tr(s.xlate, s.src.bits, s.dst.bits);
  KlColourAdjust adjust(pca);
  Weights wx = axis_weights(s.ax, s.vis.left, s.vis.right, s.norm.left);
  Weights wy = axis_weights(s.ay, s.vis.top, s.vis.bottom, s.norm.top);
  ULONG white = tr.target_value(0xFFFFFF), black = tr.target_value(0);
  LONG w = s.vis.right - s.vis.left;
  ColourRow source(s.src, tr);
  std::vector<LONGLONG> acc(static_cast<size_t>(w) * 3);
  double scale = 1.0 / static_cast<double>(s.ax.src_len * s.ay.src_len);
  for (LONG y = s.vis.top; y < s.vis.bottom; ++y) {
    size_t iy = static_cast<size_t>(y - s.vis.top);
    std::fill(acc.begin(), acc.end(), 0);
    for (LONG j = 0; j < wy.count[iy]; ++j) {
      const std::vector<ULONG>& colours = source.get(s.ay.clamp(wy.first[iy] + j));
      LONGLONG fy = wy.weight[wy.start[iy] + static_cast<size_t>(j)];
      for (LONG ix = 0; ix < w; ++ix) {
        LONGLONG r = 0, g = 0, b = 0;
        const LONGLONG* weight = &wx.weight[wx.start[ix]];
        for (LONG i = 0; i < wx.count[ix]; ++i) {
          ULONG c = colours[s.ax.clamp(wx.first[ix] + static_cast<LONGLONG>(i))];
          r += weight[i] * (c & 0xFF);
          g += weight[i] * ((c >> 8) & 0xFF);
          b += weight[i] * ((c >> 16) & 0xFF);
        }
        acc[3 * ix] += fy * r;
        acc[3 * ix + 1] += fy * g;
        acc[3 * ix + 2] += fy * b;
      }
    }
    for (LONG ix = 0; ix < w; ++ix) {
      auto channel = [&](int k) {
        return static_cast<ULONG>(static_cast<double>(acc[3 * ix + k]) * scale + 0.5);
      };
      ULONG colour = adjust.apply(channel(0) | channel(1) << 8 | channel(2) << 16);
      LONG x = s.vis.left + ix;
      ULONG value = s.dst.bits == 1 ? (kl_dither_white(kl_grey_level(colour), x - s.ht_origin.x,
                                                       y - s.ht_origin.y)
                                           ? white
                                           : black)
                                    : tr.target_value(colour);
      kl_put_pixel(out, ix, static_cast<LONG>(iy), value);
    }
  }
}

// The mask, stretched with the source by nearest pixel; 0 outside it.
void stretch_mask(const Stretch& s, const KlPixelPlane& mask, POINTL at, const KlPixelPlane& out) {
  for (LONG y = s.vis.top; y < s.vis.bottom; ++y) {
    LONGLONG my = at.y + s.ay.nearest(y - s.norm.top) - s.ay.src_start;
    for (LONG x = s.vis.left; x < s.vis.right; ++x) {
      LONGLONG mx = at.x + s.ax.nearest(x - s.norm.left) - s.ax.src_start;
      bool inside = mx >= 0 && my >= 0 && mx < mask.width && my < mask.height;
      ULONG bit = inside ? kl_get_pixel(mask, static_cast<LONG>(mx), static_cast<LONG>(my)) : 0;
      kl_put_pixel(out, x - s.vis.left, y - s.vis.top, bit);
    }
  }
}

// Fills in the axes and the visible part; false when nothing is visible.
bool lay_out(Stretch& s, const RECTL& dst, const RECTL& src, const CLIPOBJ* pco) {
  bool flip_x = (dst.left > dst.right) != (src.left > src.right);
  bool flip_y = (dst.top > dst.bottom) != (src.top > src.bottom);
  s.norm = {std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
            std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)};
  LONGLONG sl = std::min(src.left, src.right), st = std::min(src.top, src.bottom);
  s.ax = {sl, static_cast<LONGLONG>(std::max(src.left, src.right)) - sl,
          static_cast<LONGLONG>(s.norm.right) - s.norm.left, flip_x, s.src.width};
  s.ay = {st, static_cast<LONGLONG>(std::max(src.top, src.bottom)) - st,
          static_cast<LONGLONG>(s.norm.bottom) - s.norm.top, flip_y, s.src.height};
  s.vis = {std::max<LONG>(s.norm.left, 0), std::max<LONG>(s.norm.top, 0),
           std::min<LONG>(s.norm.right, s.dst.width), std::min<LONG>(s.norm.bottom, s.dst.height)};
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    const RECTL& c = pco->rclBounds;
    s.vis = {std::max(s.vis.left, c.left), std::max(s.vis.top, c.top),
             std::min(s.vis.right, c.right), std::min(s.vis.bottom, c.bottom)};
  }
  return s.vis.left < s.vis.right && s.vis.top < s.vis.bottom;
}

}  // namespace

extern "C" BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                 RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                 BRUSHOBJ* pbo, ROP4 rop4) {
  Stretch s;
  KlPixelPlane mask{};
  if (!prclDest || !prclSrc || !kl_pixel_plane(psoDest, &s.dst) ||
      !kl_pixel_plane(psoSrc, &s.src) || iMode < BLACKONWHITE || iMode > HALFTONE ||
      prclSrc->left == prclSrc->right || prclSrc->top == prclSrc->bottom ||
      (psoMask && (!kl_pixel_plane(psoMask, &mask) || mask.bits != 1)))
    return fail(ERROR_INVALID_PARAMETER);
  s.mode = iMode;
  s.xlate = pxlo;
  if (pptlHTOrg) s.ht_origin = *pptlHTOrg;
  if (!lay_out(s, *prclDest, *prclSrc, pco)) return TRUE;
  LONG w = s.vis.right - s.vis.left, h = s.vis.bottom - s.vis.top;
  Scratch image, stretched_mask;
  if (!image.make(w, h, psoDest->iBitmapFormat) ||
      (psoMask && !stretched_mask.make(w, h, BMF_1BPP)))
    return FALSE;
  try {
    if (iMode == HALFTONE)
      stretch_halftone(s, image.plane, pca);
    else
      stretch_values(s, image.plane);
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (psoMask) stretch_mask(s, mask, pptlMask ? *pptlMask : POINTL{0, 0}, stretched_mask.plane);
  POINTL origin{0, 0};
  return EngBitBlt(psoDest, image.so, psoMask ? stretched_mask.so : nullptr, pco, nullptr, &s.vis,
                   &origin, &origin, pbo, &s.ht_origin, rop4);
}

extern "C" BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                              XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                              RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                          pptlMask, iMode, nullptr, psoMask ? ROP4_MASKSRCCOPY : ROP4_SRCCOPY);
}
