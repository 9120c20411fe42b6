// Documents and pages on a printer DC: StartDocW, StartPage, EndPage,
// EndDoc, AbortDoc and the escapes.
//
// A page is recorded between StartPage and EndPage. EndPage draws it: on
// a banding surface DrvStartBanding gives the first band's origin, the
// page is replayed on the band, DrvNextBand takes it and gives the next
// origin, until it answers (-1, -1); on another surface the page is
// replayed once and DrvSendPage sent. A failed page leaves the document
// for AbortDoc (or DeleteDC) to end. The document events reach the
// interface module as gdi/document_events.h lists.
#include <algorithm>

#include "gdi/band_drawing.h"
#include "gdi/dc_private.h"
#include "gdi/gdi.h"
#include "kernel/errors.h"
#include "spooler/winspool.h"

namespace {

constexpr int SP_ERROR = -1;
// More bands than any page can have: a driver that never answers (-1, -1)
// is stopped here.
constexpr int kMaxBands = 1 << 16;

PrinterDevice* printer_of(HDC hdc) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return nullptr;
  if (!dc->printer) SetLastError(ERROR_INVALID_HANDLE);
  return dc->printer.get();
}

DrawTarget band_target(const PrinterDevice& d, POINTL origin) {
  DrawTarget t;
  t.so = d.so;
  t.origin = origin;
  const LONG w = static_cast<LONG>(d.gdi.ulHorzRes), h = static_cast<LONG>(d.gdi.ulVertRes);
  t.visible = RECTL{std::max<LONG>(origin.x, 0), std::max<LONG>(origin.y, 0),
                    std::min<LONG>(origin.x + d.so->sizlBitmap.cx, w), std::min<LONG>(origin.y + d.so->sizlBitmap.cy, h)};
  t.hooks = d.info.hooks;
  t.ddi = &d.module.ddi();
  t.palette = d.devinfo.hpalDefault ? d.devinfo.hpalDefault : d.own_palette;
  return t;
}

bool draw_page(PrinterDevice* d) {
  const DdiFunctions& f = d->module.ddi();
  if (!d->info.banding) {
    const DrawTarget whole = band_target(*d, POINTL{0, 0});
    if (!d->page.replay(whole)) return false;
    SetLastError(ERROR_SUCCESS);
    BandDrawingScope drawing(d, whole);
    return f.SendPage(d->so) != FALSE;
  }
  POINTL origin{0, 0};
  SetLastError(ERROR_SUCCESS);
  if (!f.StartBanding(d->so, &origin)) return false;
  for (int band = 0;; ++band) {
    if (band >= kMaxBands) {
      SetLastError(ERROR_INVALID_DATA);
      return false;
    }
    const DrawTarget target = band_target(*d, origin);
    if (!d->page.replay(target)) return false;
    SetLastError(ERROR_SUCCESS);
    BandDrawingScope drawing(d, target);
    if (!f.NextBand(d->so, &origin)) return false;
    if (origin.x == -1 && origin.y == -1) return true;
  }
}

}  // namespace

extern "C" {

int StartDocW(HDC hdc, const DOCINFOW* di) {
  PrinterDevice* d = printer_of(hdc);
  if (!d) return SP_ERROR;
  if (!di || !di->lpszDocName || d->job_started) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  const DOCINFOW* given = di;
  if (d->events.send(d->printer, hdc, DOCUMENTEVENT_STARTDOC, sizeof given, &given, 0, nullptr) ==
      DOCUMENTEVENT_FAILURE) {
    SetLastError(ERROR_CANCELLED);
    return SP_ERROR;
  }
  d->document = di->lpszDocName;
  DOC_INFO_1W doc{d->document.data(), di->lpszOutput && *di->lpszOutput ? const_cast<LPWSTR>(di->lpszOutput) : nullptr,
                  const_cast<LPWSTR>(u"RAW")};
  d->job = StartDocPrinterW(d->printer, 1, reinterpret_cast<LPBYTE>(&doc));
  if (d->job == 0) return SP_ERROR;
  d->job_started = true;
  SetLastError(ERROR_SUCCESS);
  if (!d->module.ddi().StartDoc(d->so, d->document.data(), d->job)) return SP_ERROR;
  d->doc_started = true;
  LONG job = static_cast<LONG>(d->job);
  d->events.send(d->printer, hdc, DOCUMENTEVENT_STARTDOCPOST, sizeof job, &job, 0, nullptr);
  return static_cast<int>(d->job);
}

int StartPage(HDC hdc) {
  PrinterDevice* d = printer_of(hdc);
  if (!d) return SP_ERROR;
  if (!d->doc_started || d->page_open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  d->events.send(d->printer, hdc, DOCUMENTEVENT_STARTPAGE);
  StartPagePrinter(d->printer);
  SetLastError(ERROR_SUCCESS);
  if (!d->module.ddi().StartPage(d->so)) return SP_ERROR;
  d->page.clear();
  d->page_open = true;
  return 1;
}

int EndPage(HDC hdc) {
  PrinterDevice* d = printer_of(hdc);
  if (!d) return SP_ERROR;
  if (!d->page_open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  d->page_open = false;
  d->events.send(d->printer, hdc, DOCUMENTEVENT_ENDPAGE);
  const bool ok = draw_page(d);
  const DWORD code = GetLastError();
  d->page.clear();
  if (!ok) {
    SetLastError(code);
    return SP_ERROR;
  }
  EndPagePrinter(d->printer);
  return 1;
}

int EndDoc(HDC hdc) {
  PrinterDevice* d = printer_of(hdc);
  if (!d) return SP_ERROR;
  if (!d->doc_started || d->page_open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  d->doc_started = false;
  d->events.send(d->printer, hdc, DOCUMENTEVENT_ENDDOC);
  SetLastError(ERROR_SUCCESS);
  if (!d->module.ddi().EndDoc(d->so, 0)) return SP_ERROR;
  d->job_started = false;
  const bool ended = EndDocPrinter(d->printer) != FALSE;
  // After the job is whole: the interface module may start work on it
  // (the second pass of a manual two-sided job).
  d->events.send(d->printer, hdc, DOCUMENTEVENT_ENDDOCPOST);
  return ended ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  PrinterDevice* d = printer_of(hdc);
  if (!d) return SP_ERROR;
  if (!d->job_started) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  d->events.send(d->printer, hdc, DOCUMENTEVENT_ABORTDOC);
  if (d->doc_started) d->module.ddi().EndDoc(d->so, ED_ABORTDOC);
  AbortPrinter(d->printer);
  d->doc_started = d->job_started = d->page_open = false;
  d->page.clear();
  return 1;
}

int ExtEscape(HDC hdc, int escape, int cj_in, LPCSTR in, int cj_out, LPSTR out) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  if (cj_in < 0 || cj_out < 0 || (cj_in > 0 && !in)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!dc->printer) return 0;
  PrinterDevice* d = dc->printer.get();
  const auto drv = d->module.ddi().Escape;
  if (escape == QUERYESCSUPPORT) {
    if (cj_in < static_cast<int>(sizeof(DWORD))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    DWORD asked = 0;
    std::copy(in, in + sizeof asked, reinterpret_cast<char*>(&asked));
    // GDI serves these itself; the rest are the driver's to answer.
    switch (static_cast<int>(asked)) {
      case QUERYESCSUPPORT:
      case STARTDOC_ESCAPE:
      case ENDDOC_ESCAPE:
      case NEWFRAME:
      case ABORTDOC_ESCAPE:
      case SETABORTPROC: return 1;
      default: break;
    }
  }
  if (!drv) return 0;
  SetLastError(ERROR_SUCCESS);
  const ULONG r = drv(d->so, static_cast<ULONG>(escape), static_cast<ULONG>(cj_in), const_cast<LPSTR>(in),
                      static_cast<ULONG>(cj_out), out);
  return static_cast<int>(r);
}

int Escape(HDC hdc, int escape, int cj_in, LPCSTR in, LPVOID out) {
  switch (escape) {
    case NEWFRAME: return EndPage(hdc) > 0 && StartPage(hdc) > 0 ? 1 : SP_ERROR;
    case ABORTDOC_ESCAPE: return AbortDoc(hdc);
    case ENDDOC_ESCAPE: return EndDoc(hdc);
    case SETABORTPROC: return dc_of(hdc) ? 1 : SP_ERROR;
    default: return ExtEscape(hdc, escape, cj_in, in, 0, static_cast<LPSTR>(out));
  }
}

}  // extern "C"
