// draw_date_stamp (band/page_marks.h): the stamp text composed once per
// document from the language module's strings, then drawn as one line in
// its corner or edge of the page, shrunk by a small margin, through GDI
// on the application's device context.
//
// The line is placed as DrawTextW places a DT_SINGLELINE text (left,
// centred or right; top or bottom) and drawn with ExtTextOutW, the
// background filled behind it only when the stamp asks for an opaque one.
#include <string>

#include "band/page_marks.h"
#include "common/resources/resource_modules.h"
#include "engine/eng_device.h"
#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "kernel/resources.h"
#include "pdev/driver_pdev.h"
#include "watermark/app_dc.h"
#include "watermark/dc_scope.h"
#include "watermark/mark_geometry.h"
#include "watermark/stamp_text.h"

namespace {

constexpr DWORD kStampBottom = 0x4;
constexpr DWORD kStampOpaque = 0x8;

int module_string(void* context, UINT id, WCHAR* buffer, int cap) {
  return LoadStringW(static_cast<HMODULE>(context), id, buffer, cap);
}

bool time_taken(const ENG_TIME_FIELDS& t) { return t.usMonth != 0; }

// The document's stamp text, composed at its first stamped page.
bool stamp_text(DriverPdev* pdev) {
  MarkState& m = pdev->marks;
  if (m.stampText[0] != 0) return true;
  // A job without a PCL header has not taken its time yet.
  if (!time_taken(m.jobTime)) EngQueryLocalTime(&m.jobTime);
  const LPWSTR dataFile = EngGetPrinterDataFileName(pdev->engineDevice);
  if (dataFile == nullptr) return false;
  HMODULE module = load_language_module_for_data_file(dataFile, pdev->settings.priv.languageResourceFile);
  if (module == nullptr) return false;
  const StampStrings strings{module, module_string};
  const bool ok = compose_stamp_text(pdev->settings.priv.processor.stampFlags, m.jobTime, strings, m.stampText);
  free_resource_module(module);
  if (!ok) m.stampText[0] = 0;
  return ok;
}

POINT line_origin(const RECT& box, SIZE size, DWORD flags) {
  const DWORD h = flags & 0x3;
  POINT p{box.left, box.top};
  if (h == 1) p.x = box.left + (box.right - box.left - size.cx) / 2;
  if (h >= 2) p.x = box.right - size.cx;
  if (flags & kStampBottom) p.y = box.bottom - size.cy;
  return p;
}

}  // namespace

void draw_date_stamp(DriverPdev* pdev, SURFOBJ*) {
  HDC dc = application_dc(pdev->printer);
  if (dc == nullptr || !stamp_text(pdev)) return;
  const ProcessorBlock& b = pdev->settings.priv.processor;
  const LONG dpi = static_cast<LONG>(pdev->logicalResolution);
  LOGFONTW lf = b.stampFont;
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  lf.lfEscapement = 0;
  lf.lfHeight = static_cast<LONG>(static_cast<long long>(dpi) * lf.lfHeight / 72);
  HFONT font = CreateFontIndirectW(&lf);
  if (font == nullptr) return;
  DcScope scope(dc);
  if (scope.ready()) {
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, (b.stampFlags & kStampOpaque) ? OPAQUE : TRANSPARENT);
    if (b.stampFlags & kStampOpaque) SetBkColor(dc, b.stampBackColor);
    SetTextColor(dc, b.stampTextColor);
    RECT box = stamp_box(static_cast<LONG>(pdev->reported.horzRes), static_cast<LONG>(pdev->reported.vertRes), dpi);
    box.left -= pdev->band.origin.x;
    box.right -= pdev->band.origin.x;
    box.top -= pdev->band.origin.y;
    box.bottom -= pdev->band.origin.y;
    const WCHAR* text = pdev->marks.stampText;
    const int n = static_cast<int>(std::char_traits<char16_t>::length(text));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, n, &size);
    const POINT at = line_origin(box, size, b.stampFlags);
    ExtTextOutW(dc, at.x, at.y, 0, nullptr, text, static_cast<UINT>(n), nullptr);
    SelectObject(dc, old);
  }
  DeleteObject(font);
}
