// Brush fills of the polygon in the printer. A solid brush becomes a
// shading of its colour; of realised brushes, standard hatches become
// HP-GL/2 hatching in the hatch colour's shade, one-bit patterns a
// downloaded raster fill (sent once while it stays the same), and a
// pattern-style brush without pattern bits a shading of its second colour.
// Deeper patterns are not described to the printer.
//
// Shades are HP-GL/2 shading levels, the percentage of black: a colour of
// lightness p percent is level 100 - p.
#include <cstring>
#include <string>

#include "brush/realized_brush.h"
#include "hpgl/hpgl.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "pdev/driver_pdev.h"
#include "pdev/pdev_pool.h"

struct HpglPattern {
  LONG width;
  LONG height;
  DWORD length;
  char text[1];  // `length` characters and a terminator
};

namespace {

constexpr ULONG kSolidStyle = HS_DDI_MAX;
constexpr ULONG kWhiteIndex = 1;  // a device colour index, not a colour
// Hatch patterns draw their lines with the clear bits, whose colour is the
// table's first entry; the second is the background, which hatching
// leaves alone.
constexpr ULONG kHatchColourEntry = 0;
constexpr ULONG kSolidColourEntry = 1;
constexpr ULONG kPatternBrush = 0xFFFFFFFF;

// Fill types of the standard hatches HS_HORIZONTAL .. HS_DIAGCROSS.
constexpr const char* kHatchFill[] = {"FT3,20,0", "FT3,20,90", "FT3,20,135", "FT3,20,45", "FT4,20,0", "FT4,20,45"};

LONG lightness_percent(ULONG c) {
  const ULONG r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  const ULONG l = (g * 155 + b * 27 + r * 74) >> 8;
  return static_cast<LONG>(l * 100 / 255);
}

enum class Shade { White, Black, Grey };

Shade shade_of(ULONG colour, LONG* level) {
  const LONG p = lightness_percent(colour);
  *level = 100 - p;
  if (colour == kWhiteIndex || p == 100) return Shade::White;
  if (colour == 0 || p == 0) return Shade::Black;
  return Shade::Grey;
}

BOOL hatch_fill(DriverPdev* pdev, ULONG style, ULONG colour) {
  LONG level = 0;
  BOOL ok = FALSE;
  switch (shade_of(colour, &level)) {
    case Shade::White: ok = hpgl_printf(pdev, "SV1,0"); break;
    case Shade::Black: ok = hpgl_printf(pdev, "SV"); break;
    case Shade::Grey: ok = hpgl_printf(pdev, "SV1,%d", level); break;
  }
  return ok && hpgl_printf(pdev, "%s", kHatchFill[style]);
}

BOOL solid_fill(DriverPdev* pdev, ULONG colour) {
  LONG level = 0;
  switch (shade_of(colour, &level)) {
    case Shade::White: return hpgl_printf(pdev, "FT10,0");
    case Shade::Black: return hpgl_printf(pdev, "FT");
    case Shade::Grey: return hpgl_printf(pdev, "FT10,%d", level);
  }
  return FALSE;
}

// The pattern as HP-GL/2 pens, row by row from the row and column that
// the brush origin selects, wrapping around: pen 0 for a set (white) bit,
// pen 1 for a clear one.
struct PatternText {
  std::string text;
  bool white = false;
  bool black = false;
};

PatternText pattern_text(const RealizedBrush* rb, const POINTL* origin) {
  const LONG w = rb->width, h = rb->height;
  const ULONG stride = brush_row_bytes(rb->format, w);
  const LONG ox = origin ? origin->x : 0, oy = origin ? origin->y : 0;
  const LONG startX = (w + ox % w) % w, startY = (h + oy % h) % h;
  const bool topDown = (rb->layoutFlags & BMF_TOPDOWN) != 0;
  PatternText out;
  out.text.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 2);
  for (LONG i = 0; i < h; ++i) {
    const LONG v = (startY + i) % h;
    const LONG stored = topDown ? v : h - 1 - v;
    const BYTE* row = brush_bits(rb) + static_cast<std::size_t>(stored) * stride;
    for (LONG j = 0; j < w; ++j) {
      const LONG x = (startX + j) % w;
      const bool set = (row[x / 8] >> (7 - x % 8)) & 1;
      out.text += set ? ",0" : ",1";
      (set ? out.white : out.black) = true;
    }
  }
  return out;
}

bool same_pattern(const HpglPattern* p, LONG w, LONG h, const std::string& text) {
  return p && p->width == w && p->height == h && p->length == text.size() &&
         std::memcmp(p->text, text.data(), text.size()) == 0;
}

// Remembers the pattern just sent; without memory it is simply sent again.
void remember_pattern(DriverPdev* pdev, LONG w, LONG h, const std::string& text) {
  pool_free(pdev->pool, pdev->hpgl.pattern);
  pdev->hpgl.pattern = nullptr;
  auto* p = static_cast<HpglPattern*>(pool_alloc(pdev->pool, sizeof(HpglPattern) + text.size()));
  if (!p) return;
  p->width = w;
  p->height = h;
  p->length = static_cast<DWORD>(text.size());
  std::memcpy(p->text, text.data(), text.size());
  pdev->hpgl.pattern = p;
}

BOOL raster_fill(DriverPdev* pdev, const RealizedBrush* rb, const POINTL* origin) {
  const PatternText t = pattern_text(rb, origin);
  if (!t.black) return hpgl_printf(pdev, "FT10,0");
  if (!t.white) return hpgl_printf(pdev, "FT");
  if (!same_pattern(pdev->hpgl.pattern, rb->width, rb->height, t.text)) {
    if (!hpgl_printf(pdev, "RF8,%d,%d", rb->width, rb->height) || !hpgl_printf(pdev, "%s", t.text.c_str()))
      return FALSE;
    remember_pattern(pdev, rb->width, rb->height, t.text);
  }
  return hpgl_printf(pdev, "FT11,8");
}

bool one_bit_pattern(const RealizedBrush* rb) {
  return rb->format == BMF_1BPP && rb->width > 0 && rb->height > 0;
}

}  // namespace

BOOL hpgl_fill(DriverPdev* pdev, BRUSHOBJ* pbo, const POINTL* brushOrigin, MIX, FLONG fillFlags) {
  if (!hpgl_vectors(pdev)) return TRUE;
  if (!pdev->hpgl.polygonCurrent) return FALSE;
  if (!pbo) return FALSE;
  BOOL ok = TRUE;
  if (pbo->iSolidColor != kPatternBrush) {
    ok = solid_fill(pdev, BRUSHOBJ_ulGetBrushColor(pbo));
  } else {
    const auto* rb = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
    if (!rb) return FALSE;
    if (rb->style < kSolidStyle) {
      if (rb->colourCount <= kHatchColourEntry) return FALSE;
      ok = hatch_fill(pdev, rb->style, brush_colours(rb)[kHatchColourEntry]);
    } else if (one_bit_pattern(rb)) {
      ok = raster_fill(pdev, rb, brushOrigin);
    } else if (rb->style == kSolidStyle && rb->width == 0) {
      if (rb->colourCount <= kSolidColourEntry) return FALSE;
      ok = solid_fill(pdev, brush_colours(rb)[kSolidColourEntry]);
    } else {
      return TRUE;  // deeper patterns are not described to the printer
    }
  }
  return ok && hpgl_printf(pdev, (fillFlags & 0x2) ? "FP1" : "FP");
}
