// The N-up sheet steps of the page flow (job/nup_steps.h): opening a sheet
// with its metrics and settings snapshot, composing each band of a page
// into the page's cell, the border lines, and sending the sheet.
//
// A page's place on its sheet is (page number - 1) mod pages per sheet, the
// count the eject rule uses, so a page placed last on a sheet is the page
// whose eject completes it. The sheet's pixels are those of the page
// geometry's imageable area at the sheet's resolution, which is where the
// raster methods place it.
#include <cstring>

#include "band/raster_targets.h"
#include "job/nup_steps.h"
#include "nup/band_turn.h"
#include "nup/sheet_borders.h"
#include "nup/sheet_layout.h"
#include "nup/sheet_output.h"
#include "pdev/driver_pdev.h"
#include "pdev/settings_derivation.h"
#include "pdev/units.h"

namespace {

// A band turned a quarter is made in at most this many slices.
constexpr LONG kMaxSlices = 8;

SheetSnapshot snapshot_of(const DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  SheetSnapshot n{};
  n.pagesPerSheet = pdev->pagesPerSheet;
  n.paperSize = s.dm.dmPaperSize;
  n.customWidth = s.dm.dmPaperSize == DMPAPER_USER ? static_cast<DWORD>(s.dm.dmPaperWidth) : 0;
  n.customHeight = s.dm.dmPaperSize == DMPAPER_USER ? static_cast<DWORD>(s.dm.dmPaperLength) : 0;
  n.source = s.dm.dmDefaultSource;
  n.resolution = s.dm.dmPrintQuality;
  n.duplex = s.dm.dmDuplex;
  return n;
}

bool same_snapshot(const SheetSnapshot& a, const SheetSnapshot& b) {
  return a.pagesPerSheet == b.pagesPerSheet && a.paperSize == b.paperSize &&
         a.customWidth == b.customWidth && a.customHeight == b.customHeight && a.source == b.source &&
         a.resolution == b.resolution && a.duplex == b.duplex;
}

// The manual-duplex binding shift: resolution x MEdge / 254 pixels along
// the binding edge's axis, the other way on the back of each sheet for the
// long- and short-edge modes.
POINTL binding_shift(const DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  const bool applies = pdev->spool.manualDuplex && pdev->spool.spoolToFile && s.priv.MEdge != 0 &&
                       (s.priv.MBind & 0x2) && s.dm.dmDuplex != DMDUP_SIMPLEX;
  if (!applies) return POINTL{0, 0};
  const LONG amount = static_cast<LONG>(pdev->sheet.resolution) * s.priv.MEdge / 254;
  const int mode = s.priv.MDuplex & 0xFF;
  bool alongX = mode == 0 || mode == 1;
  if (mode == 4 || mode == 5) alongX = pdev->nupRotationInForce != 0;
  LONG v = (mode == 1 || mode == 3 || mode == 5) ? -amount : amount;
  if (mode <= 3 && pdev->spool.sheetsInGroup != 0 && pdev->spool.sheetsInGroup % 2 == 0) v = -v;
  return alongX ? POINTL{v, 0} : POINTL{0, v};
}

void fill_white(SURFOBJ* so) {
  if (so && so->pvBits) std::memset(so->pvBits, 0xFF, so->cjBits);
}

BitRows rows_of(SURFOBJ* so) {
  return BitRows{static_cast<BYTE*>(so->pvScan0), so->lDelta, so->sizlBitmap.cx, so->sizlBitmap.cy};
}

SheetLayoutInput layout_of(const DriverPdev* pdev) {
  const SheetState& s = pdev->sheet;
  const LONG n = pdev->pagesPerSheet;
  SheetLayoutInput in{};
  in.sheetWidth = s.width;
  in.sheetHeight = s.height;
  in.pagesPerSheet = n;
  in.pageIndex = pdev->pageNumber > 0 ? static_cast<LONG>((pdev->pageNumber - 1) % n) : 0;
  in.rotationInForce = pdev->nupRotationInForce != 0;
  in.quarterTurn = pdev->nupRotation != 0;
  in.pageWidth = static_cast<LONG>(pdev->reported.horzRes);
  in.pageHeight = static_cast<LONG>(pdev->reported.vertRes);
  in.shift = s.bindingShift;
  return in;
}

bool blit(SURFOBJ* sheet, SURFOBJ* src, RECTL rect, POINTL from, const RECTL& cell) {
  const RECTL whole{0, 0, sheet->sizlBitmap.cx, sheet->sizlBitmap.cy};
  if (!nup_clip(&rect, &from, cell) || !nup_clip(&rect, &from, whole)) return true;
  return EngBitBlt(sheet, src, nullptr, nullptr, nullptr, &rect, &from, nullptr, nullptr, nullptr,
                   ROP4_SRCCOPY) != FALSE;
}

HSURF create_white(LONG width, LONG height) {
  if (width <= 0 || height <= 0) return nullptr;
  HBITMAP bm = EngCreateBitmap(SIZEL{width, height}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
  return reinterpret_cast<HSURF>(bm);
}

// The band turned a quarter, a slice of its columns at a time: as one
// slice when the bitmap can be had, else in up to 8.
void place_turned(SURFOBJ* sheet, SURFOBJ* band, const RECTL& rect, const RECTL& cell) {
  const LONG width = band->sizlBitmap.cx, rows = band->sizlBitmap.cy;
  for (LONG k = 1; k <= kMaxSlices; ++k) {
    const LONG slice = (width + k - 1) / k;
    HSURF hs = create_white(rows, slice);
    if (!hs) continue;
    if (SURFOBJ* so = EngLockSurface(hs)) {
      for (LONG x1 = width; x1 > 0; x1 -= slice) {
        const LONG x0 = x1 - slice > 0 ? x1 - slice : 0;
        fill_white(so);
        BitRows dst = rows_of(so);
        dst.height = x1 - x0;
        turn_quarter(rows_of(band), x0, x1, dst);
        // Column x1 - 1 is the slice's top row, (width - x1) rows down.
        const LONG top = rect.top + (width - x1);
        blit(sheet, so, RECTL{rect.left, top, rect.right, top + (x1 - x0)}, POINTL{0, 0}, cell);
      }
      EngUnlockSurface(so);
    }
    EngDeleteSurface(hs);
    return;
  }
  // No bitmap at all: the band is left off the sheet.
}

void draw_borders(DriverPdev* pdev, SURFOBJ* sheet) {
  const SheetState& s = pdev->sheet;
  BorderInput in{};
  in.scan0 = static_cast<BYTE*>(sheet->pvScan0);
  in.delta = sheet->lDelta;
  in.width = s.width;
  in.height = s.height;
  in.resolution = s.resolution;
  in.pagesPerSheet = pdev->pagesPerSheet;
  in.style = static_cast<BorderStyle>(pdev->settings.priv.processor.multiLine);
  in.shift = s.bindingShift;
  in.turned = (pdev->settings.priv.bImageProcess & 0x2) != 0;
  draw_sheet_borders(in);
}

void place_band(DriverPdev* pdev, SURFOBJ* sheet, SURFOBJ* band) {
  const SheetLayoutInput in = layout_of(pdev);
  const PagePlace place = nup_page_place(in);
  const RECTL cell{place.cell.left + in.shift.x, place.cell.top + in.shift.y, place.cell.right + in.shift.x,
                   place.cell.bottom + in.shift.y};
  const BandTurn turn = nup_band_turn(in.pagesPerSheet, in.rotationInForce, in.quarterTurn);
  const LONG rows = band->sizlBitmap.cy, width = band->sizlBitmap.cx;
  const RECTL rect = nup_band_rect(place, in, turn, pdev->band.origin.y, rows, width);
  if (turn == BandTurn::Quarter) {
    place_turned(sheet, band, rect, cell);
    return;
  }
  if (turn == BandTurn::Half && !turn_half(rows_of(band))) return;
  blit(sheet, band, rect, POINTL{0, 0}, cell);
}

// The last band of a page defers its eject until the page completes the
// sheet.
void defer_until_full(DriverPdev* pdev) {
  const BandState& b = pdev->band;
  if (b.index + 1 < b.count) return;
  if (pdev->pageNumber % pdev->pagesPerSheet == 0) {
    pdev->jobFlags &= ~JOB_EJECT_DEFERRED;
  } else {
    pdev->jobFlags |= JOB_EJECT_DEFERRED;
  }
}

}  // namespace

void nup_reset(DriverPdev* pdev) { nup_delete_sheet(pdev); }

bool nup_sheet_open(const DriverPdev* pdev) { return pdev->sheet.surface != nullptr; }

bool nup_sheet_settings_changed(const DriverPdev* pdev) {
  return !same_snapshot(pdev->sheet.snapshot, snapshot_of(pdev));
}

BOOL nup_open_sheet(DriverPdev* pdev) {
  if (pdev->sheet.surface) return TRUE;
  SheetState s{};
  const LONG r = pdev->settings.dm.dmPrintQuality;
  const LONG* area = pdev->page.imageable;
  s.resolution = r;
  s.width = model_to_pixels(area[2] - area[0], r);
  s.height = model_to_pixels(area[3] - area[1], r);
  s.edgeX = model_to_pixels(area[0], r);
  s.edgeY = model_to_pixels(area[1], r);
  s.snapshot = snapshot_of(pdev);
  if (s.width <= 0 || s.height <= 0) return FALSE;
  const FLONG flags = pdev->band.bottomUp ? 0 : BMF_TOPDOWN;
  HBITMAP bm = EngCreateBitmap(SIZEL{s.width, s.height}, 0, BMF_1BPP, flags, nullptr);
  if (!bm) return FALSE;
  s.surface = reinterpret_cast<HSURF>(bm);
  if (SURFOBJ* so = EngLockSurface(s.surface)) {
    fill_white(so);
    EngUnlockSurface(so);
  }
  pdev->sheet = s;
  pdev->nupRotationInForce = pdev->nupRotation;
  return TRUE;
}

void nup_emit_sheet(DriverPdev* pdev) {
  SheetState& s = pdev->sheet;
  if (!s.surface) return;
  // Pages sent by a method of their own (compression 1028) leave the sheet
  // unused.
  SURFOBJ* so = s.used ? EngLockSurface(s.surface) : nullptr;
  if (so) {
    send_composed(pdev, so, whole_surface_placement(s.height, pdev->band.bottomUp != 0, s.resolution));
    EngUnlockSurface(so);
  }
  nup_delete_sheet(pdev);
}

void nup_delete_sheet(DriverPdev* pdev) {
  if (pdev->sheet.surface) EngDeleteSurface(pdev->sheet.surface);
  pdev->sheet = SheetState{};
}

void nup_compose_band(DriverPdev* pdev, SURFOBJ* band) {
  SheetState& s = pdev->sheet;
  SURFOBJ* sheet = s.surface ? EngLockSurface(s.surface) : nullptr;
  if (sheet) {
    if (!s.bordersDrawn) {
      s.bindingShift = binding_shift(pdev);
      draw_borders(pdev, sheet);
      s.bordersDrawn = 1;
    }
    place_band(pdev, sheet, band);
    s.used = 1;
    EngUnlockSurface(sheet);
  }
  fill_white(band);
  defer_until_full(pdev);
}
