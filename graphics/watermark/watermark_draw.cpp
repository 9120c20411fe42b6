// draw_watermark (band/page_marks.h): choosing the page's watermark and
// drawing it with GDI on the application's device context.
//
// Coordinates are device pixels of the page less the current band's
// origin: GDI draws what this driver asks for during a band straight onto
// that band. Text is drawn as grey text with ExtTextOutW: GDI takes no
// text into path brackets yet, so the outline form draws as solid text
// and a transparent text paints its grey over the page rather than
// masking it (a white transparent text, which would change nothing, is
// not drawn). A bitmap is stretched to its physical size times the zoom.
#include <algorithm>
#include <cstring>

#include "band/page_marks.h"
#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "pdev/driver_pdev.h"
#include "spooler/winspool.h"
#include "watermark/app_dc.h"
#include "watermark/dc_scope.h"
#include "watermark/mark_geometry.h"
#include "watermark/watermark_ini.h"

namespace {

constexpr DWORD kPagesFirstOnly = 1;
constexpr DWORD kPagesFromSecond = 4;
constexpr DWORD kPagesCustom = 16;

// A bitmap no wider or taller than this many pages is drawn.
constexpr LONG kBitmapPageLimit = 4;

void look_from_block(const ProcessorBlock& b, WatermarkLook* look) {
  std::memcpy(look->text, b.watermarkText, sizeof look->text - 1);
  look->text[sizeof look->text - 1] = 0;
  look->font = b.watermarkFont;
  look->font.lfFaceName[LF_FACESIZE - 1] = 0;
  look->darkness = b.watermarkDarkness <= 100 ? static_cast<LONG>(b.watermarkDarkness) : 0;
  look->x = std::clamp<LONG>(b.watermarkX, -100, 100);
  look->y = std::clamp<LONG>(b.watermarkY, -100, 100);
  look->transparent = b.watermarkRop == SRCAND;
  look->outline = b.watermarkOutline == 1;
  look->zoom = b.watermarkZoom;
}

std::u16string printer_name(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W) || needed > (1u << 20)) return {};
  std::u16string result;
  BYTE* buf = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, needed));
  if (buf == nullptr) return {};
  if (GetPrinterW(printer, 2, buf, needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf);
    if (info->pPrinterName != nullptr) result = info->pPrinterName;
  }
  GlobalFree(buf);
  return result;
}

// The page's watermark; false when it has none.
bool choose_watermark(const DriverPdev* pdev, WatermarkLook* look) {
  const ProcessorBlock& b = pdev->settings.priv.processor;
  const DWORD page = pdev->pageNumber;
  const DWORD mode = b.watermarkPages & 0x15;
  if ((mode == kPagesFirstOnly && page != 1) || (mode == kPagesFromSecond && page == 1)) return false;
  look_from_block(b, look);
  const std::u16string ini = watermark_ini_path();
  if (mode == kPagesCustom) {
    const std::u16string name = printer_name(pdev->printer);
    LONG number = -1;
    return !ini.empty() && custom_page_definition(ini.c_str(), name.c_str(), page, &number) &&
           read_definition(ini.c_str(), number, look);
  }
  if (look->text[0] != 0) return true;
  std::u16string title;
  return !ini.empty() && definition_title(ini.c_str(), pdev->settings.priv.watermarkIndex, &title) &&
         load_definition_bitmap(ini.c_str(), title, &look->bitmap);
}

void draw_text(HDC dc, const WatermarkLook& look, LONG dpi, POINT centre) {
  WCHAR text[32] = {};
  const int n = MultiByteToWideChar(CP_ACP, 0, look.text, -1, text, 32) - 1;
  if (n <= 0) return;
  LOGFONTW lf = look.font;
  lf.lfHeight = watermark_font_height(look.font.lfHeight, dpi);
  lf.lfEscapement = lf.lfOrientation = 0;
  HFONT font = CreateFontIndirectW(&lf);
  if (font == nullptr) return;
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, n, &size);
  if (look.font.lfEscapement != 0) {
    lf.lfEscapement = lf.lfOrientation = look.font.lfEscapement;
    if (HFONT turned = CreateFontIndirectW(&lf)) {
      SelectObject(dc, turned);
      DeleteObject(font);
      font = turned;
    }
  }
  const BYTE g = watermark_grey(look.darkness);
  const POINT corner = rotated_corner(size.cx, size.cy, look.font.lfEscapement);
  SetTextColor(dc, RGB(g, g, g));
  ExtTextOutW(dc, centre.x + corner.x, centre.y + corner.y, 0, nullptr, text, static_cast<UINT>(n), nullptr);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void draw_bitmap(HDC dc, const WatermarkLook& look, LONG dpi, POINT centre, LONG pageW, LONG pageH) {
  const BITMAPINFOHEADER& h = *look.bitmap.header();
  const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  LONG w = 0, ht = 0;
  if (!bitmap_extent(h.biWidth, h.biXPelsPerMeter, look.zoom, dpi, pageW * kBitmapPageLimit, &w) ||
      !bitmap_extent(rows, h.biYPelsPerMeter, look.zoom, dpi, pageH * kBitmapPageLimit, &ht))
    return;
  SetStretchBltMode(dc, static_cast<int>(COLORONCOLOR));
  StretchDIBits(dc, centre.x - w / 2, centre.y - ht / 2, w, ht, 0, 0, h.biWidth, rows, look.bitmap.bits(),
                reinterpret_cast<const BITMAPINFO*>(look.bitmap.dib), DIB_RGB_COLORS,
                look.transparent ? SRCAND : SRCCOPY);
}

}  // namespace

void draw_watermark(DriverPdev* pdev, SURFOBJ*) {
  if (!(pdev->marks.pageFlags & kMarkWatermarkOn)) return;
  HDC dc = application_dc(pdev->printer);
  if (dc == nullptr) return;
  WatermarkLook look{};
  if (choose_watermark(pdev, &look)) {
    const LONG w = static_cast<LONG>(pdev->reported.horzRes), h = static_cast<LONG>(pdev->reported.vertRes);
    POINT centre = watermark_centre(look.x, look.y, w, h);
    centre.x -= pdev->band.origin.x;
    centre.y -= pdev->band.origin.y;
    const LONG dpi = static_cast<LONG>(pdev->logicalResolution);
    DcScope scope(dc);
    if (scope.ready()) {
      SetBkMode(dc, TRANSPARENT);
      if (look.text[0] != 0) {
        if (look.transparent) pdev->marks.pageFlags |= kMarkTextTransparent;
        // White masked over the page changes nothing.
        if (!(look.transparent && watermark_grey(look.darkness) == 255)) draw_text(dc, look, dpi, centre);
      } else {
        if (look.transparent) pdev->marks.pageFlags |= kMarkBitmapTransparent;
        draw_bitmap(dc, look, dpi, centre, w, h);
      }
    }
  }
  bmp_free(&look.bitmap);
  pdev->marks.pageFlags &= kMarkWatermarkOn;
}
