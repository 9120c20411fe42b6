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

void spec_from_block(const ProcessorBlock& b, WatermarkSpec* spec) {
  std::memcpy(spec->text, b.watermarkText, sizeof spec->text - 1);
  spec->text[sizeof spec->text - 1] = 0;
  spec->font = b.watermarkFont;
  spec->font.lfFaceName[LF_FACESIZE - 1] = 0;
  spec->darkness = b.watermarkDarkness <= 100 ? static_cast<LONG>(b.watermarkDarkness) : 0;
  spec->x = std::clamp<LONG>(b.watermarkX, -100, 100);
  spec->y = std::clamp<LONG>(b.watermarkY, -100, 100);
  spec->transparent = b.watermarkRop == SRCAND;
  spec->outline = b.watermarkOutline == 1;
  spec->zoom = b.watermarkZoom;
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
bool choose_watermark(const DriverPdev* pdev, WatermarkSpec* spec) {
  const ProcessorBlock& b = pdev->settings.priv.processor;
  const DWORD page = pdev->pageNumber;
  const DWORD mode = b.watermarkPages & 0x15;
  if ((mode == kPagesFirstOnly && page != 1) || (mode == kPagesFromSecond && page == 1)) return false;
  spec_from_block(b, spec);
  const std::u16string ini = watermark_ini_path();
  if (mode == kPagesCustom) {
    const std::u16string name = printer_name(pdev->printer);
    LONG number = -1;
    return !ini.empty() && custom_page_definition(ini.c_str(), name.c_str(), page, &number) &&
           read_definition(ini.c_str(), number, spec);
  }
  if (spec->text[0] != 0) return true;
  std::u16string title;
  return !ini.empty() && definition_title(ini.c_str(), pdev->settings.priv.watermarkIndex, &title) &&
         load_definition_bitmap(ini.c_str(), title, &spec->bitmap);
}

void draw_text(HDC dc, const WatermarkSpec& spec, LONG dpi, POINT centre) {
  WCHAR text[32] = {};
  const int n = MultiByteToWideChar(CP_ACP, 0, spec.text, -1, text, 32) - 1;
  if (n <= 0) return;
  LOGFONTW lf = spec.font;
  lf.lfHeight = watermark_font_height(spec.font.lfHeight, dpi);
  lf.lfEscapement = lf.lfOrientation = 0;
  HFONT font = CreateFontIndirectW(&lf);
  if (font == nullptr) return;
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, n, &size);
  if (spec.font.lfEscapement != 0) {
    lf.lfEscapement = lf.lfOrientation = spec.font.lfEscapement;
    if (HFONT turned = CreateFontIndirectW(&lf)) {
      SelectObject(dc, turned);
      DeleteObject(font);
      font = turned;
    }
  }
  const BYTE g = watermark_grey(spec.darkness);
  const POINT corner = rotated_corner(size.cx, size.cy, spec.font.lfEscapement);
  SetTextColor(dc, RGB(g, g, g));
  ExtTextOutW(dc, centre.x + corner.x, centre.y + corner.y, 0, nullptr, text, static_cast<UINT>(n), nullptr);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void draw_bitmap(HDC dc, const WatermarkSpec& spec, LONG dpi, POINT centre, LONG pageW, LONG pageH) {
  const BITMAPINFOHEADER& h = *spec.bitmap.header();
  const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  LONG w = 0, ht = 0;
  if (!bitmap_extent(h.biWidth, h.biXPelsPerMeter, spec.zoom, dpi, pageW * kBitmapPageLimit, &w) ||
      !bitmap_extent(rows, h.biYPelsPerMeter, spec.zoom, dpi, pageH * kBitmapPageLimit, &ht))
    return;
  SetStretchBltMode(dc, static_cast<int>(COLORONCOLOR));
  StretchDIBits(dc, centre.x - w / 2, centre.y - ht / 2, w, ht, 0, 0, h.biWidth, rows, spec.bitmap.bits(),
                reinterpret_cast<const BITMAPINFO*>(spec.bitmap.dib), DIB_RGB_COLORS,
                spec.transparent ? SRCAND : SRCCOPY);
}

}  // namespace

void draw_watermark(DriverPdev* pdev, SURFOBJ*) {
  if (!(pdev->marks.pageFlags & kMarkWatermarkOn)) return;
  HDC dc = application_dc(pdev->printer);
  if (dc == nullptr) return;
  WatermarkSpec spec{};
  if (choose_watermark(pdev, &spec)) {
    const LONG w = static_cast<LONG>(pdev->reported.horzRes), h = static_cast<LONG>(pdev->reported.vertRes);
    POINT centre = watermark_centre(spec.x, spec.y, w, h);
    centre.x -= pdev->band.origin.x;
    centre.y -= pdev->band.origin.y;
    const LONG dpi = static_cast<LONG>(pdev->logicalResolution);
    DcScope scope(dc);
    if (scope.ready()) {
      SetBkMode(dc, TRANSPARENT);
      if (spec.text[0] != 0) {
        if (spec.transparent) pdev->marks.pageFlags |= kMarkTextTransparent;
        // White masked over the page changes nothing.
        if (!(spec.transparent && watermark_grey(spec.darkness) == 255)) draw_text(dc, spec, dpi, centre);
      } else {
        if (spec.transparent) pdev->marks.pageFlags |= kMarkBitmapTransparent;
        draw_bitmap(dc, spec, dpi, centre, w, h);
      }
    }
  }
  bmp_free(&spec.bitmap);
  pdev->marks.pageFlags &= kMarkWatermarkOn;
}
