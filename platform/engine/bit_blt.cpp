// EngBitBlt and EngCopyBits: every ROP4 between bitmaps of any depth.
//
// The target rectangle is cut down to the target surface, the part the
// source and the mask can supply, and each rectangle of the clip. Common
// cases take whole rows or bytes: a source copy between bitmaps of one
// depth without translation, and fills (BLACKNESS, WHITENESS, a solid
// PATCOPY or its inverse). Everything else goes pixel by pixel through the
// ROP3 formula, except a source copy from a source of at most 8 bits, which
// translates each source value once and then writes rows from that table
// (a one-bit picture onto a grey band expands a source byte at a time),
// and a source copy from a deeper source, translated pixel by pixel. A
// source sharing the target's memory is read before it is
// overwritten: row order and a scratch row for the row copy, a snapshot
// of the source for the other paths.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/bit_rows.h"
#include "engine/brush_private.h"
#include "engine/clip_private.h"
#include "engine/eng_blt.h"
#include "engine/pixel_access.h"
#include "engine/rop3.h"
#include "engine/surface_format.h"
#include "engine/xlate_private.h"
#include "kernel/errors.h"

namespace {

struct Span {
  LONGLONG left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
  void clip(LONGLONG l, LONGLONG t, LONGLONG r, LONGLONG b) {
    left = std::max(left, l);
    top = std::max(top, t);
    right = std::min(right, r);
    bottom = std::min(bottom, b);
  }
};

// Everything one call draws with, resolved once.
struct Blt {
  KlPixelPlane dst{}, src{}, mask{};
  BYTE fg = 0, bg = 0;
  bool use_src = false, use_mask = false, use_pat = false;
  LONGLONG sdx = 0, sdy = 0;  // source pixel = target pixel + (sdx, sdy)
  LONGLONG mdx = 0, mdy = 0;  // likewise for the mask
  XLATEOBJ* xlate = nullptr;
  bool solid = false;
  ULONG solid_value = 0;
  std::vector<ULONG> pattern;  // target values, row after row
  LONG pw = 0, ph = 0;
  POINTL brush_origin{0, 0};
  bool shared = false;  // the source lies in the target's memory
};

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

bool memory_overlaps(const SURFOBJ* a, const SURFOBJ* b) {
  if (!a->pvBits || !b->pvBits) return a->pvScan0 == b->pvScan0;
  auto a0 = reinterpret_cast<ULONG_PTR>(a->pvBits), b0 = reinterpret_cast<ULONG_PTR>(b->pvBits);
  return a0 < b0 + b->cjBits && b0 < a0 + a->cjBits;
}

LONG positive_mod(LONGLONG v, LONG m) {
  auto r = static_cast<LONG>(v % m);
  return r < 0 ? r + m : r;
}

// The brush as target values: a solid index or the translated pattern.
bool resolve_brush(Blt& b, BRUSHOBJ* pbo, const POINTL* origin) {
  if (!pbo) return fail(ERROR_INVALID_PARAMETER);
  if (origin) b.brush_origin = *origin;
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    b.solid = true;
    b.solid_value = pbo->iSolidColor & kl_pixel_mask(b.dst.bits);
    return true;
  }
  KlBrushPattern bp{};
  KlPixelPlane plane{};
  if (!kl_brush_pattern(pbo, &bp) || !kl_pixel_plane(bp.pattern, &plane))
    return fail(ERROR_INVALID_PARAMETER);
  KlTranslation tr(bp.xlate, plane.bits, b.dst.bits);
  b.pw = plane.width;
  b.ph = plane.height;
  try {
    b.pattern.resize(static_cast<size_t>(b.pw) * static_cast<size_t>(b.ph));
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  for (LONG y = 0; y < b.ph; ++y)
    for (LONG x = 0; x < b.pw; ++x)
      b.pattern[static_cast<size_t>(y) * b.pw + x] = tr.value(kl_get_pixel(plane, x, y));
  return true;
}

ULONG pattern_at(const Blt& b, LONG x, LONG y) {
  if (b.solid) return b.solid_value;
  LONG px = positive_mod(static_cast<LONGLONG>(x) - b.brush_origin.x, b.pw);
  LONG py = positive_mod(static_cast<LONGLONG>(y) - b.brush_origin.y, b.ph);
  return b.pattern[static_cast<size_t>(py) * b.pw + px];
}

// Checks the arguments the ROP4 needs and resolves them into `b`.
bool prepare(Blt& b, SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, XLATEOBJ* pxlo,
             const RECTL* rect, const POINTL* src_at, const POINTL* mask_at, BRUSHOBJ* pbo,
             const POINTL* brush_at, ROP4 rop4) {
  if (!rect || !kl_pixel_plane(trg, &b.dst)) return fail(ERROR_INVALID_PARAMETER);
  b.fg = static_cast<BYTE>(rop4 & 0xFF);
  b.bg = static_cast<BYTE>((rop4 >> 8) & 0xFF);
  b.use_src = kl_rop3_uses_source(b.fg) || kl_rop3_uses_source(b.bg);
  b.use_pat = kl_rop3_uses_pattern(b.fg) || kl_rop3_uses_pattern(b.bg);
  b.use_mask = b.fg != b.bg;
  if (b.use_src) {
    if (!src_at || !kl_pixel_plane(src, &b.src)) return fail(ERROR_INVALID_PARAMETER);
    b.sdx = static_cast<LONGLONG>(src_at->x) - rect->left;
    b.sdy = static_cast<LONGLONG>(src_at->y) - rect->top;
    b.xlate = pxlo;
    b.shared = memory_overlaps(trg, src);
  }
  if (b.use_mask) {
    if (!kl_pixel_plane(mask, &b.mask) || b.mask.bits != 1) return fail(ERROR_INVALID_PARAMETER);
    POINTL at = mask_at ? *mask_at : POINTL{0, 0};
    b.mdx = static_cast<LONGLONG>(at.x) - rect->left;
    b.mdy = static_cast<LONGLONG>(at.y) - rect->top;
  }
  return !b.use_pat || resolve_brush(b, pbo, brush_at);
}

// The part of the target rectangle every input covers.
Span reachable(const Blt& b, const RECTL& rect) {
  Span s{rect.left, rect.top, rect.right, rect.bottom};
  s.clip(0, 0, b.dst.width, b.dst.height);
  if (b.use_src) s.clip(-b.sdx, -b.sdy, b.src.width - b.sdx, b.src.height - b.sdy);
  if (b.use_mask) s.clip(-b.mdx, -b.mdy, b.mask.width - b.mdx, b.mask.height - b.mdy);
  return s;
}

// The spans to draw: `whole` cut by each clip rectangle.
bool clipped_spans(const CLIPOBJ* pco, const Span& whole, std::vector<Span>* out) {
  std::vector<RECTL> rects;
  if (!kl_clip_rectangles(pco, &rects)) return false;
  try {
    if (!pco || pco->iDComplexity == DC_TRIVIAL) {
      if (!whole.empty()) out->push_back(whole);
      return true;
    }
    for (const RECTL& r : rects) {
      Span s = whole;
      s.clip(r.left, r.top, r.right, r.bottom);
      if (!s.empty()) out->push_back(s);
    }
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return true;
}

bool copy_rows(const Blt& b, const Span& s) {
  size_t bits = b.dst.bits;
  size_t count = static_cast<size_t>(s.right - s.left) * bits;
  size_t dst_bit = static_cast<size_t>(s.left) * bits;
  size_t src_bit = static_cast<size_t>(s.left + b.sdx) * bits;
  std::vector<BYTE> scratch;
  if (b.shared) {
    try {
      scratch.resize((count + 7) / 8 + 1);
    } catch (const std::bad_alloc&) {
      return fail(ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  // Copying downwards reads rows below the ones written: go bottom-up.
  bool upward = b.shared && b.sdy < 0;
  auto rows = static_cast<LONG>(s.bottom - s.top);
  for (LONG i = 0; i < rows; ++i) {
    auto y = static_cast<LONG>(upward ? s.bottom - 1 - i : s.top + i);
    BYTE* to = b.dst.row(y);
    const BYTE* from = b.src.row(static_cast<LONG>(y + b.sdy));
    if (b.shared) {
      kl_copy_bits(scratch.data(), 0, from, src_bit, count);
      kl_copy_bits(to, dst_bit, scratch.data(), 0, count);
    } else {
      kl_copy_bits(to, dst_bit, from, src_bit, count);
    }
  }
  return true;
}

// The one value a fill ROP writes everywhere, when the ROP4 is one.
bool fill_value(const Blt& b, ULONG* value) {
  if (b.use_mask || b.use_src) return false;
  ULONG ones = kl_pixel_mask(b.dst.bits);
  switch (b.fg) {
    case 0x00: *value = 0; return true;
    case 0xFF: *value = ones; return true;
    case 0xF0: if (b.solid) { *value = b.solid_value; return true; } return false;
    case 0x0F: if (b.solid) { *value = ~b.solid_value & ones; return true; } return false;
    default: return false;
  }
}

// Translated source values of `whole`, taken before anything is written.
bool snapshot(const Blt& b, const Span& whole, std::vector<ULONG>* out) {
  try {
    out->resize(static_cast<size_t>(whole.right - whole.left) *
                static_cast<size_t>(whole.bottom - whole.top));
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  KlTranslation tr(b.xlate, b.src.bits, b.dst.bits);
  size_t i = 0;
  for (LONGLONG y = whole.top; y < whole.bottom; ++y)
    for (LONGLONG x = whole.left; x < whole.right; ++x)
      (*out)[i++] = tr.value(kl_get_pixel(b.src, static_cast<LONG>(x + b.sdx),
                                          static_cast<LONG>(y + b.sdy)));
  return true;
}

void draw_pixels(const Blt& b, const Span& s, const Span& whole, const std::vector<ULONG>& snap) {
  KlTranslation tr(b.xlate, b.use_src ? b.src.bits : b.dst.bits, b.dst.bits);
  ULONG ones = kl_pixel_mask(b.dst.bits);
  auto width = static_cast<size_t>(whole.right - whole.left);
  for (auto y = static_cast<LONG>(s.top); y < s.bottom; ++y)
    for (auto x = static_cast<LONG>(s.left); x < s.right; ++x) {
      BYTE rop = b.fg;
      if (b.use_mask && !kl_get_pixel(b.mask, static_cast<LONG>(x + b.mdx), static_cast<LONG>(y + b.mdy)))
        rop = b.bg;
      ULONG sv = 0;
      if (b.use_src) {
        sv = !snap.empty()
                 ? snap[static_cast<size_t>(y - whole.top) * width + static_cast<size_t>(x - whole.left)]
                 : tr.value(kl_get_pixel(b.src, static_cast<LONG>(x + b.sdx), static_cast<LONG>(y + b.sdy)));
      }
      ULONG pv = b.use_pat ? pattern_at(b, x, y) : 0;
      ULONG dv = kl_get_pixel(b.dst, x, y);
      kl_put_pixel(b.dst, x, y, kl_rop3(rop, pv, sv, dv) & ones);
    }
}

bool plain_copy(const Blt& b, size_t spans) {
  return b.fg == 0xCC && b.bg == 0xCC && b.src.bits == b.dst.bits &&
         (!b.xlate || (b.xlate->flXlate & XO_TRIVIAL)) && !(b.shared && spans > 1);
}

// A source copy through a translation, from a source of at most 8 bits
// that does not share the target's memory.
bool table_copy_applies(const Blt& b) {
  return b.fg == 0xCC && b.bg == 0xCC && b.src.bits <= 8 && !b.shared;
}

// Every source value's target value, looked up once.
std::vector<ULONG> value_table(const Blt& b) {
  KlTranslation tr(b.xlate, b.src.bits, b.dst.bits);
  const ULONG ones = kl_pixel_mask(b.dst.bits);
  std::vector<ULONG> table(size_t{1} << b.src.bits);
  for (ULONG v = 0; v < table.size(); ++v) table[v] = tr.value(v) & ones;
  return table;
}

inline bool source_bit(const BYTE* row, LONG x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// One-bit source bytes onto 8-bit target pixels: 8 bytes per source byte
// once the source is at a byte boundary.
void expand_bits_to_bytes(const BYTE* from, LONG sx, BYTE* to, LONG count, const ULONG* table) {
  const BYTE zero = static_cast<BYTE>(table[0]), one = static_cast<BYTE>(table[1]);
  LONG i = 0;
  for (; i < count && ((sx + i) & 7) != 0; ++i) to[i] = source_bit(from, sx + i) ? one : zero;
  for (; i + 8 <= count; i += 8) {
    const BYTE bits = from[(sx + i) >> 3];
    for (int k = 0; k < 8; ++k) to[i + k] = (bits & (0x80 >> k)) ? one : zero;
  }
  for (; i < count; ++i) to[i] = source_bit(from, sx + i) ? one : zero;
}

void table_copy(const Blt& b, const Span& s, const std::vector<ULONG>& table) {
  const auto left = static_cast<LONG>(s.left), right = static_cast<LONG>(s.right);
  const auto sx = static_cast<LONG>(s.left + b.sdx);
  for (auto y = static_cast<LONG>(s.top); y < s.bottom; ++y) {
    const auto sy = static_cast<LONG>(y + b.sdy);
    if (b.src.bits == 1 && b.dst.bits == 8) {
      expand_bits_to_bytes(b.src.row(sy), sx, b.dst.row(y) + left, right - left, table.data());
      continue;
    }
    if (b.src.bits == 8 && b.dst.bits == 8) {
      const BYTE* from = b.src.row(sy) + sx;
      BYTE* to = b.dst.row(y) + left;
      for (LONG i = 0; i < right - left; ++i) to[i] = static_cast<BYTE>(table[from[i]]);
      continue;
    }
    for (LONG x = left; x < right; ++x)
      kl_put_pixel(b.dst, x, y, table[kl_get_pixel(b.src, sx + (x - left), sy)]);
  }
}

// A source copy through a translation from a source of more than 8 bits:
// each pixel's translated value, without the ROP3 formula's reads of the
// target and pattern.
void translated_copy(const Blt& b, const Span& s) {
  KlTranslation tr(b.xlate, b.src.bits, b.dst.bits);
  const ULONG ones = kl_pixel_mask(b.dst.bits);
  const auto left = static_cast<LONG>(s.left), right = static_cast<LONG>(s.right);
  for (auto y = static_cast<LONG>(s.top); y < s.bottom; ++y) {
    const auto sy = static_cast<LONG>(y + b.sdy);
    const auto sx = static_cast<LONG>(s.left + b.sdx);
    if (b.dst.bits == 8) {
      BYTE* to = b.dst.row(y) + left;
      for (LONG i = 0; i < right - left; ++i)
        to[i] = static_cast<BYTE>(tr.value(kl_get_pixel(b.src, sx + i, sy)) & ones);
      continue;
    }
    for (LONG x = left; x < right; ++x)
      kl_put_pixel(b.dst, x, y, tr.value(kl_get_pixel(b.src, sx + (x - left), sy)) & ones);
  }
}

bool draw(const Blt& b, const std::vector<Span>& spans, const Span& whole) {
  ULONG value = 0;
  if (fill_value(b, &value)) {
    for (const Span& s : spans)
      for (auto y = static_cast<LONG>(s.top); y < s.bottom; ++y)
        kl_fill_span(b.dst.row(y), static_cast<LONG>(s.left), static_cast<LONG>(s.right), value,
                     b.dst.bits);
    return true;
  }
  if (b.use_src && plain_copy(b, spans.size())) {
    for (const Span& s : spans)
      if (!copy_rows(b, s)) return false;
    return true;
  }
  if (b.use_src && table_copy_applies(b)) {
    std::vector<ULONG> table;
    try {
      table = value_table(b);
    } catch (const std::bad_alloc&) {
      return fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    for (const Span& s : spans) table_copy(b, s, table);
    return true;
  }
  if (b.use_src && b.fg == 0xCC && b.bg == 0xCC && !b.shared) {
    for (const Span& s : spans) translated_copy(b, s);
    return true;
  }
  std::vector<ULONG> snap;
  if (b.use_src && b.shared && !snapshot(b, whole, &snap)) return false;
  for (const Span& s : spans) draw_pixels(b, s, whole, snap);
  return true;
}

}  // namespace

extern "C" BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                          XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                          BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  Blt b;
  if (!prepare(b, psoTrg, psoSrc, psoMask, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4))
    return FALSE;
  Span whole = reachable(b, *prclTrg);
  std::vector<Span> spans;
  if (!clipped_spans(pco, whole, &spans)) return FALSE;
  if (spans.empty()) return TRUE;
  if (!draw(b, spans, whole)) return FALSE;
  ++psoTrg->iUniq;
  return TRUE;
}

extern "C" BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            RECTL* prclDest, POINTL* pptlSrc) {
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr,
                   nullptr, ROP4_SRCCOPY);
}
