// Bitmap soft fonts: the format 0 / 20 header made from the realised
// font's metrics, and glyphs as the engine's bitmaps at the size in use,
// turned for landscape pages and sent in chunks the printer accepts.
#include <cstring>
#include <vector>

#include "font/font_geometry.h"
#include "output/output_stream.h"
#include "engine/ifimetrics.h"
#include "pdev/driver_pdev.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_output.h"
#include "softfont/soft_font_private.h"

namespace {

constexpr DWORD kFormat0Size = 64;
constexpr DWORD kFormat20Size = 68;
constexpr DWORD kHeaderCharge = 64;
constexpr DWORD kPrinterCapsShortHeader = 0x2;
constexpr WORD kSymbolSet9U = 309;
constexpr DWORD kChunk = 16384;
constexpr DWORD kDescriptorSize = 16;
constexpr DWORD kFaceNameLength = 15;

void put16(BYTE* p, LONG v) {
  p[0] = static_cast<BYTE>((v >> 8) & 0xFF);
  p[1] = static_cast<BYTE>(v & 0xFF);
}

bool landscape(const DriverPdev* pdev) { return pdev->settings.dm.dmOrientation == DMORIENT_LANDSCAPE; }

// A design-unit metric in whole device pixels along the baseline.
struct Scaler {
  LONG s;  // 28.4 length of the transformed (4096, 0)
  // Scales by s/4096 in 28.4 fixed point, then rounds to whole pixels. For example, v = 1000 and s
  // = 1600 (100 px per 4096 units): 1000*1600 >> 12 = 390, and (390 + 8) >> 4 = 24, matching
  // 1000*100/4096 ≈ 24.4.
  LONG operator()(LONG v) const { return static_cast<LONG>(((static_cast<LONGLONG>(v) * s >> 12) + 8) >> 4); }
};

void face_name(const IFIMETRICS* ifi, BYTE* out) {
  // A zero or negative offset leaves the name bytes as the caller zeroed them.
  if (ifi->dpwszFaceName <= 0) return;
  const auto* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
  // Copies at most 15 characters, stopping at the first NUL, and writes no terminator. Characters
  // above 255 become '?'.
  for (DWORD i = 0; i < kFaceNameLength && name[i]; ++i) out[i] = name[i] < 256 ? static_cast<BYTE>(name[i]) : '?';
}

// The glyph's bitmap, turned a quarter counter-clockwise in landscape:
// its rightmost column becomes the top row.
struct GlyphImage {
  DWORD width, height, rowBytes;
  std::vector<BYTE> bits;
};

GlyphImage glyph_image(const GLYPHBITS* gb, bool turn) {
  const DWORD cx = static_cast<DWORD>(gb->sizlBitmap.cx), cy = static_cast<DWORD>(gb->sizlBitmap.cy);
  const DWORD inRow = (cx + 7) / 8;
  GlyphImage img{cx, cy, inRow, {}};
  if (!turn) {
    img.bits.assign(gb->aj, gb->aj + inRow * cy);
    return img;
  }
  // Width and height swap, and each output row is padded to whole bytes of the old height.
  img = {cy, cx, (cy + 7) / 8, {}};
  img.bits.assign(static_cast<std::size_t>(img.rowBytes) * img.height, 0);
  for (DWORD y = 0; y < cy; ++y)
    for (DWORD x = 0; x < cx; ++x)
      if (gb->aj[y * inRow + x / 8] & (0x80 >> (x % 8))) {
        // Source column x lands on row cx-1-x and source row y on column y. With cx = 3, pixel (2,
        // 0) goes to row 0, column 0.
        const DWORD row = cx - 1 - x, col = y;
        img.bits[row * img.rowBytes + col / 8] |= static_cast<BYTE>(0x80 >> (col % 8));
      }
  return img;
}

void descriptor(const DriverPdev* pdev, const GLYPHDATA* gd, BYTE* d) {
  const GLYPHBITS* gb = gd->gdf.pgb;
  const bool turn = landscape(pdev);
  std::memset(d, 0, kDescriptorSize);
  d[0] = 4;
  d[2] = 14;
  d[3] = 1;
  d[4] = turn ? 1 : 0;
  if (turn) {
    put16(d + 6, gb->ptlOrigin.y);
    put16(d + 8, gb->sizlBitmap.cx + gb->ptlOrigin.x - 1);
    put16(d + 10, gb->sizlBitmap.cy);
    put16(d + 12, gb->sizlBitmap.cx);
  } else {
    put16(d + 6, gb->ptlOrigin.x);
    put16(d + 8, -gb->ptlOrigin.y);
    put16(d + 10, gb->sizlBitmap.cx);
    put16(d + 12, gb->sizlBitmap.cy);
  }
  // Drops the four fraction bits of the 28.4 advance, then multiplies by 4. For example, fxD = 152
  // (9.5 px) gives 9, and 9*4 = 36.
  put16(d + 14, (gd->fxD >> 4) * 4);
}

BOOL send_chunks(DriverPdev* pdev, WORD fontId, const BYTE* desc, const GlyphImage& img) {
  const DWORD total = img.rowBytes * img.height;
  DWORD done = 0;
  bool first = true;
  // The loop is do-while, so a glyph with no bitmap bytes still sends one escape carrying its
  // descriptor.
  do {
    const DWORD k = total - done < kChunk ? total - done : kChunk;
    // The first chunk carries the 16-byte descriptor and later ones the 2-byte continuation. For
    // example, 40000 bytes split into 16384, 16384 and 7232, with escape sizes 16400, 16386 and
    // 7234.
    const DWORD size = k + (first ? kDescriptorSize : 2);
    static constexpr BYTE kContinuation[2] = {4, 1};
    if (!soft_font_escape(pdev, '(', 's', static_cast<LONG>(size), 'W') ||
        !output_write(pdev, first ? desc : kContinuation, first ? kDescriptorSize : 2) ||
        !output_write(pdev, img.bits.data() + done, k))
      return FALSE;
    // Each escape's full size, headers included, is charged to the record found by id.
    soft_font_spend(pdev, soft_font_by_id(pdev, fontId), size);
    done += k;
    first = false;
  } while (done < total);
  return TRUE;
}

}  // namespace

HeaderResult send_bitmap_header(DriverPdev* pdev, FONTOBJ* font, WORD fontId) {
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  POINTL base{};
  // Without metrics or a transform that maps (4096, 0), every scaled field would be meaningless,
  // so the font is reported unusable.
  if (!ifi || !xo || !transform_fix(xo, 4096, 0, &base)) return HeaderResult::Unusable;
  const Scaler scaled{vector_length(base)};
  const LONG points = soft_font_hundredths(pdev->text.pointSize) / 100;
  const bool shortHeader = pdev->settings.priv.printerCaps & kPrinterCapsShortHeader;
  const DWORD size = shortHeader ? kFormat0Size : kFormat20Size;
  BYTE h[kFormat20Size] = {};
  // The size word and the format byte both follow the printer capability bit: 64 bytes and format
  // 0, or 68 bytes and format 20.
  put16(h, static_cast<LONG>(size));
  h[2] = shortHeader ? 0 : 20;
  h[3] = 2;
  put16(h + 6, scaled(ifi->fwdWinAscender));
  put16(h + 8, scaled(ifi->fwdMaxCharInc));
  put16(h + 10, scaled(ifi->fwdXHeight) + 2);
  h[12] = landscape(pdev) ? 1 : 0;
  h[13] = 1;
  put16(h + 14, kSymbolSet9U);
  put16(h + 16, scaled(ifi->fwdAveCharWidth) * 4);
  put16(h + 18, points * 4);
  put16(h + 20, points * 3);
  h[25] = 254;
  put16(h + 38, ifi->chLastChar);
  face_name(ifi, h + 48);
  // Only the 68-byte header has bytes 64-67, which are filled with the print quality.
  if (!shortHeader) {
    put16(h + 64, pdev->settings.dm.dmPrintQuality);
    put16(h + 66, pdev->settings.dm.dmPrintQuality);
  }

  const LONGLONG xh = scaled(ifi->fwdXHeight);
  // Purges first when free memory is below 32 times the square of the scaled x-height. For
  // example, an x-height of 20 px needs 12800 bytes.
  if (pdev->printerMemory < xh * xh * 32) {
    purge_soft_fonts(pdev, soft_font_page(pdev));
  }
  if (!soft_font_give_id(pdev, fontId) || !soft_font_escape(pdev, ')', 's', static_cast<LONG>(size), 'W') ||
      !output_write(pdev, h, size))
    return HeaderResult::Failed;
  // A header is charged the fixed 64 bytes whatever its size.
  soft_font_spend(pdev, soft_font_by_id(pdev, fontId), kHeaderCharge);
  return HeaderResult::Sent;
}

BOOL send_bitmap_glyph(DriverPdev* pdev, FONTOBJ* font, WORD fontId, HGLYPH glyph) {
  PVOID data = nullptr;
  HGLYPH hg = glyph;
  // A glyph the engine cannot supply is skipped with TRUE, not failed, so the caller goes on.
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, &data) != 1 || !data) return TRUE;
  const auto* gd = static_cast<const GLYPHDATA*>(data);
  const GLYPHBITS* gb = gd->gdf.pgb;
  if (!gb || gb->sizlBitmap.cx < 0 || gb->sizlBitmap.cy < 0) return TRUE;
  const GlyphImage img = glyph_image(gb, landscape(pdev));
  BYTE desc[kDescriptorSize];
  descriptor(pdev, gd, desc);
  // Room is asked for the bitmap bytes alone, before the code and slot are read from the returned
  // record.
  SoftFontRecord* r = soft_font_make_room(pdev, fontId, img.rowBytes * img.height);
  if (!r) return FALSE;
  const DWORD code = soft_font_code(*r, glyph);
  const LONG slot = soft_font_slot(*r, glyph);
  // The character-code escape must come first, so that the chunks that follow define that code.
  if (!soft_font_escape(pdev, '*', 'c', static_cast<LONG>(code), 'E') || !send_chunks(pdev, fontId, desc, img))
    return FALSE;
  // The record is looked up again by id before marking. A negative slot means nothing is marked.
  if (SoftFontRecord* again = soft_font_by_id(pdev, fontId); again && slot >= 0) {
    mark_downloaded(*again, static_cast<DWORD>(slot));
    again->lastPage = soft_font_page(pdev);
  }
  return TRUE;
}
