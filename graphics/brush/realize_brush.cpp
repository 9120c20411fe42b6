// DrvRealizeBrush: GDI's brush becomes the driver's RealizedBrush record
// (realized_brush.h): the hatch style, the pattern rows for pattern brushes
// (16- and 32-bit patterns turned into top-down 24-bit rows), and a colour
// table for the transfers and fills that print the brush. What is drawn
// with a realised brush is the business of the transfers (enlarged
// patterns) and of the vector fills.
#include <algorithm>
#include <cstring>

#include "brush/realized_brush.h"
#include "engine/xlateobj.h"
#include "entry/ddi.h"
#include "pdev/pdev_check.h"

namespace {

ULONG bits_per_pixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: return 24;
    default: return 0;
  }
}

ULONG stored_format(ULONG format) {
  return format == BMF_16BPP || format == BMF_32BPP ? BMF_24BPP : format;
}

// Entries the format's table gets from the source palette.
ULONG palette_entries(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 2;
    case BMF_4BPP: return 16;
    case BMF_8BPP: return 256;
    default: return 0;
  }
}

bool is_table(XLATEOBJ* pxlo) { return pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate; }

ULONG grey_rgb(ULONG v) {
  v &= 0xFF;
  return v | v << 8 | v << 16;
}

// A target value as a colour when the source palette cannot be read: on a
// one-bit target any set value is white.
ULONG value_colour(ULONG value, bool monoTarget) {
  if (monoTarget) return value ? 0xFFFFFF : 0;
  return grey_rgb(value);
}

void fill_colour_table(const DriverPdev* pdev, XLATEOBJ* pxlo, ULONG format, bool monoTarget,
                       ULONG count, ULONG* table) {
  std::memcpy(table, pxlo->pulXlate, sizeof(ULONG) * pxlo->cEntries);
  const ULONG wanted = palette_entries(format);
  if (wanted == 0) return;
  ULONG palette[256] = {};
  const ULONG got = XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, wanted, palette);
  const auto xlate = [&](ULONG i) { return i < pxlo->cEntries ? pxlo->pulXlate[i] : 0; };
  bool fromValues = got != wanted;
  if (format == BMF_1BPP && got == 2 && palette[0] == 0 && palette[1] == 0xFFFFFF &&
      (pdev->settings.priv.privFlags & PRIV_IMPROVE_GRAY) && !(xlate(0) == 0 && xlate(1) == 255))
    fromValues = true;
  for (ULONG i = 0; i < wanted && i < count; ++i)
    table[i] = fromValues ? value_colour(xlate(i), monoTarget) : palette[i];
}

// Pattern rows of a 16- or 32-bit pattern as top-down 24-bit rows.
void convert_rows(const SURFOBJ* pattern, BYTE* out, ULONG rowBytes) {
  const bool five = pattern->iBitmapFormat == BMF_16BPP;
  for (LONG y = 0; y < pattern->sizlBitmap.cy; ++y) {
    const BYTE* in = static_cast<const BYTE*>(pattern->pvScan0) + static_cast<ptrdiff_t>(y) * pattern->lDelta;
    BYTE* row = out + static_cast<size_t>(y) * rowBytes;
    for (LONG x = 0; x < pattern->sizlBitmap.cx; ++x) {
      BYTE* px = row + 3 * x;
      if (five) {
        const ULONG v = in[2 * x] | static_cast<ULONG>(in[2 * x + 1]) << 8;
        px[0] = static_cast<BYTE>((v & 31) * 255 / 31);
        px[1] = static_cast<BYTE>(((v >> 5) & 31) * 255 / 31);
        px[2] = static_cast<BYTE>(((v >> 10) & 31) * 255 / 31);
      } else {
        std::memcpy(px, in + 4 * x, 3);
      }
    }
  }
}

// Other formats keep their rows in the order they are stored.
void copy_rows(const SURFOBJ* pattern, BYTE* out, ULONG rowBytes) {
  const BYTE* base = static_cast<const BYTE*>(pattern->pvBits);
  const ptrdiff_t stride = pattern->lDelta < 0 ? -pattern->lDelta : pattern->lDelta;
  const size_t n = std::min<size_t>(rowBytes, static_cast<size_t>(stride));
  for (LONG y = 0; y < pattern->sizlBitmap.cy; ++y)
    std::memcpy(out + static_cast<size_t>(y) * rowBytes, base + y * stride, n);
}

bool pattern_usable(const SURFOBJ* pattern) {
  return pattern && pattern->pvScan0 && pattern->pvBits && pattern->sizlBitmap.cx > 0 &&
         pattern->sizlBitmap.cy > 0 && bits_per_pixel(pattern->iBitmapFormat) != 0;
}

}  // namespace

ULONG brush_row_bytes(ULONG format, LONG width) {
  const ULONG bpp = bits_per_pixel(format);
  if (width <= 0 || bpp == 0) return 0;
  return ((static_cast<ULONG>(width) * bpp + 31) / 32) * 4;
}

KL_EXPORT BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*,
                               XLATEOBJ* pxlo, ULONG iHatch) {
  const DriverPdev* pdev = checked_pdev(psoTarget);
  if (!pdev) return FALSE;
  if (!pbo || !pattern_usable(psoPattern)) return FALSE;
  const bool patternBrush = iHatch >= HS_DDI_MAX;
  const ULONG format = stored_format(psoPattern->iBitmapFormat);
  const ULONG rowBytes = patternBrush ? brush_row_bytes(format, psoPattern->sizlBitmap.cx) : 0;
  const ULONG bitsSize = rowBytes * static_cast<ULONG>(psoPattern->sizlBitmap.cy);
  // The table holds every entry written: the translation's, and the
  // palette entries of the pattern's format.
  const bool table = is_table(pxlo);
  const ULONG count = table ? std::max(pxlo->cEntries, palette_entries(psoPattern->iBitmapFormat)) : 0;
  const ULONG total = static_cast<ULONG>(kBrushColourBase) + bitsSize + count * 4;
  auto* rb = static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, total));
  if (!rb) return FALSE;
  std::memset(rb, 0, total);
  rb->style = iHatch;
  rb->colourCount = count;
  rb->colourOffset = static_cast<ULONG>(kBrushColourBase) + bitsSize;
  if (table) {
    const bool monoTarget = psoTarget->iBitmapFormat == BMF_1BPP;
    fill_colour_table(pdev, pxlo, psoPattern->iBitmapFormat, monoTarget, count,
                      reinterpret_cast<ULONG*>(reinterpret_cast<BYTE*>(rb) + rb->colourOffset));
  }
  if (patternBrush) {
    rb->width = psoPattern->sizlBitmap.cx;
    rb->height = psoPattern->sizlBitmap.cy;
    rb->format = format;
    rb->layoutFlags = psoPattern->fjBitmap;
    BYTE* bits = reinterpret_cast<BYTE*>(rb) + kBrushBitsOffset;
    if (format != psoPattern->iBitmapFormat) {
      rb->layoutFlags |= BMF_TOPDOWN;
      convert_rows(psoPattern, bits, rowBytes);
    } else {
      copy_rows(psoPattern, bits, rowBytes);
    }
  }
  pbo->pvRbrush = rb;
  return TRUE;
}
