// Glyph bitmaps of a realised font: each glyph is loaded hinted for
// one-bit output, widened by a bold simulation, turned or slanted by the
// font's outline transform, rendered by FreeType without anti-aliasing,
// and kept with its GLYPHDATA for the font's life. FONTOBJ_cGetGlyphs and
// FONTOBJ_vGetInfo serve them to the driver; STROBJ_bEnum and EngTextOut
// use them too.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/font_private.h"
#include FT_OUTLINE_H
#include "kernel/errors.h"

namespace {

constexpr size_t kBitsHeader = offsetof(GLYPHBITS, aj);

// An empty glyph (a space) still has a bitmap: one blank pixel at its
// origin.
bool blank_bits(KlGlyph* g) {
  g->bits.reset(new (std::nothrow) BYTE[kBitsHeader + 1]());
  if (!g->bits) return false;
  auto* gb = reinterpret_cast<GLYPHBITS*>(g->bits.get());
  gb->ptlOrigin = {0, 0};
  gb->sizlBitmap = {1, 1};
  return true;
}

// Copies FreeType's one-bit bitmap into GLYPHBITS with byte-aligned rows.
bool copy_bits(const FT_GlyphSlot slot, KlGlyph* g) {
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_MONO) return blank_bits(g);
  size_t row_bytes = (bm.width + 7) / 8;
  g->bits.reset(new (std::nothrow) BYTE[kBitsHeader + row_bytes * bm.rows]);
  if (!g->bits) return false;
  auto* gb = reinterpret_cast<GLYPHBITS*>(g->bits.get());
  gb->ptlOrigin = {slot->bitmap_left, -slot->bitmap_top};
  gb->sizlBitmap = {static_cast<LONG>(bm.width), static_cast<LONG>(bm.rows)};
  BYTE* out = g->bits.get() + kBitsHeader;
  for (unsigned y = 0; y < bm.rows; ++y) {
    const BYTE* in = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    if (bm.pitch < 0) in = bm.buffer + static_cast<ptrdiff_t>(bm.rows - 1 - y) * -bm.pitch;
    std::memcpy(out + y * row_bytes, in, row_bytes);
  }
  return true;
}

// The GLYPHDATA numbers from the bitmap and the advance (26.6, along the
// baseline before the outline transform).
void fill_data(const KlFont& f, HGLYPH hg, FT_Pos advance, KlGlyph* g) {
  auto* gb = reinterpret_cast<GLYPHBITS*>(g->bits.get());
  GLYPHDATA& d = g->data;
  d.gdf.pgb = gb;
  d.hg = hg;
  d.fxD = static_cast<FIX>(advance >> 2);
  bool blank = gb->sizlBitmap.cx == 1 && gb->sizlBitmap.cy == 1 && gb->aj[0] == 0;
  if (!blank) {
    d.rclInk = {gb->ptlOrigin.x, gb->ptlOrigin.y, gb->ptlOrigin.x + gb->sizlBitmap.cx,
                gb->ptlOrigin.y + gb->sizlBitmap.cy};
    d.fxA = gb->ptlOrigin.x * 16;
    d.fxAB = d.rclInk.right * 16;
    d.fxInkTop = -gb->ptlOrigin.y * 16;
    d.fxInkBottom = -d.rclInk.bottom * 16;
  }
  // The advance vector in device space (y down), 26.6 to 28.36.
  double ax = f.shape.xx / 65536.0 * advance, ay = f.shape.yx / 65536.0 * advance;
  d.ptqD.x.QuadPart = static_cast<LONGLONG>(std::llround(ax)) * (LONGLONG{1} << 30);
  d.ptqD.y.QuadPart = static_cast<LONGLONG>(-std::llround(ay)) * (LONGLONG{1} << 30);
}

bool render(KlFont& f, HGLYPH hg, KlGlyph* g) {
  FT_Pos advance = 0;
  bool drawn = false;
  if (FT_Load_Glyph(f.face, hg, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0) {
    FT_GlyphSlot slot = f.face->glyph;
    advance = ((slot->advance.x + 32) & ~63) + f.bold_extra * 64L;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (f.bold_extra > 0) {
        FT_Outline_EmboldenXY(&slot->outline, f.bold_extra * 64L, 0);
        FT_Outline_Translate(&slot->outline, f.bold_extra * 32L, 0);
      }
      if (f.shaped) FT_Outline_Transform(&slot->outline, &f.shape);
      drawn = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0;
    }
  }
  bool ok = drawn ? copy_bits(f.face->glyph, g) : blank_bits(g);
  if (!ok) return false;
  fill_data(f, hg, std::max<FT_Pos>(0, advance), g);
  return true;
}

}  // namespace

const KlGlyph* kl_font_glyph(KlFont* font, HGLYPH glyph) {
  std::lock_guard<std::mutex> lock(font->mutex);
  if (glyph >= font->info.glyph_count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto hit = font->glyphs.find(glyph);
  if (hit != font->glyphs.end()) return hit->second.get();
  std::unique_ptr<KlGlyph> g(new (std::nothrow) KlGlyph);
  if (!g || !render(*font, glyph, g.get())) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  try {
    return font->glyphs.emplace(glyph, std::move(g)).first->second.get();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

extern "C" ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG, HGLYPH* phg, PVOID* ppvGlyph) {
  KlFont* font = kl_font_of(pfo);
  if (!font || iMode != FO_GLYPHBITS || !phg || !ppvGlyph) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const KlGlyph* g = kl_font_glyph(font, *phg);
  if (!g) return 0;
  *ppvGlyph = const_cast<GLYPHDATA*>(&g->data);
  return 1;
}

extern "C" void FONTOBJ_vGetInfo(FONTOBJ* pfo, ULONG cjSize, FONTINFO* pfi) {
  KlFont* font = kl_font_of(pfo);
  if (!font || !pfi) return;
  FONTINFO info{};
  info.cjThis = sizeof(FONTINFO);
  info.flCaps = FO_OUTLINE_CAPABLE;
  info.cGlyphsSupported = font->info.glyph_count;
  auto w = static_cast<ULONG>(font->max_box_w), h = static_cast<ULONG>(font->max_box_h);
  auto bits = [&](ULONG bpp) { return static_cast<ULONG>(kBitsHeader) + (w * bpp + 7) / 8 * h; };
  info.cjMaxGlyph1 = bits(1);
  info.cjMaxGlyph4 = bits(4);
  info.cjMaxGlyph8 = bits(8);
  info.cjMaxGlyph32 = bits(32);
  std::memcpy(pfi, &info, std::min<size_t>(cjSize, sizeof info));
}
