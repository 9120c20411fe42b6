// Device contexts in common: lookup, the default state and the objects it
// holds, the device's extent and transform, running or recording a
// drawing command, memory DCs, DeleteDC, SaveDC and RestoreDC.
#include <algorithm>

#include "gdi/call_objects.h"
#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi.h"
#include "gdi/printer_session.h"
#include "kernel/errors.h"

// Null with ERROR_INVALID_HANDLE for a handle that is not a DC.
DeviceContext* dc_of(HDC hdc) {
  auto* dc = gdi_lookup_as<DeviceContext>(hdc, GdiKind::Dc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Counts one more selection of the object; handles that do not look up are skipped.
void dc_hold(HANDLE object) {
  if (GdiObject* o = gdi_lookup(object)) ++o->selected;
}

void dc_release(HANDLE object) {
  // Clamped at zero, so the count cannot go negative.
  if (GdiObject* o = gdi_lookup(object)) o->selected = std::max(0, o->selected - 1);
}

// Each of the four handles gets one hold per state copy, so the current state and every saved copy
// each keep their own.
void dc_hold_state(const DcState& s) {
  for (HANDLE h : {static_cast<HANDLE>(s.pen), static_cast<HANDLE>(s.brush), static_cast<HANDLE>(s.font),
                   static_cast<HANDLE>(s.bitmap)})
    dc_hold(h);
}

void dc_release_state(const DcState& s) {
  for (HANDLE h : {static_cast<HANDLE>(s.pen), static_cast<HANDLE>(s.brush), static_cast<HANDLE>(s.font),
                   static_cast<HANDLE>(s.bitmap)})
    dc_release(h);
}

// Gammas of 10000 lie inside the 2500 to 65000 range that SetColorAdjustment accepts.
DcState dc_default_state() {
  DcState s;
  s.color_adjustment = COLORADJUSTMENT{sizeof(COLORADJUSTMENT), 0, ILLUMINANT_DEVICE_DEFAULT, 10000, 10000, 10000, 0,
                                       REFERENCE_WHITE_MAX, 0, 0, 0, 0};
  s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  s.font = static_cast<HFONT>(GetStockObject(DEVICE_DEFAULT_FONT));
  return s;
}

DeviceContext::~DeviceContext() {
  // The printer is torn down first; then the holds of the current and saved states are dropped,
  // and the selected bitmap is unlinked from this DC.
  if (printer) printer_teardown(printer.get());
  dc_release_state(state);
  for (const DcState& s : saved) dc_release_state(s);
  if (auto* bm = gdi_lookup_as<BitmapObject>(state.bitmap, GdiKind::Bitmap)) bm->selected_into = nullptr;
}

RECTL dc_device_bounds(const DeviceContext& dc) {
  if (dc.printer)
    return RECTL{0, 0, static_cast<LONG>(dc.printer->gdi.ulHorzRes), static_cast<LONG>(dc.printer->gdi.ulVertRes)};
  // A memory DC reports the size in pixels of its selected bitmap.
  if (const auto* bm = gdi_lookup_as<BitmapObject>(dc.state.bitmap, GdiKind::Bitmap))
    return RECTL{0, 0, bm->pixels.width, bm->pixels.height};
  return RECTL{0, 0, 1, 1};  // a new memory DC's one-pixel monochrome bitmap
}

LONG dc_dpi_x(const DeviceContext& dc) {
  // The printer's value is used unless it is zero.
  return dc.printer && dc.printer->gdi.ulLogPixelsX ? static_cast<LONG>(dc.printer->gdi.ulLogPixelsX) : dc.dpi_x;
}
LONG dc_dpi_y(const DeviceContext& dc) {
  return dc.printer && dc.printer->gdi.ulLogPixelsY ? static_cast<LONG>(dc.printer->gdi.ulLogPixelsY) : dc.dpi_y;
}

Transform dc_transform(const DeviceContext& dc) {
  const DcState& s = dc.state;
  Transform page;
  // With window extent 1000, viewport extent 500, window origin 200 and viewport origin 0, m11 is
  // 0.5 and dx is -100, so x 200 maps to 0.
  page.m11 = static_cast<double>(s.viewport_ext.cx) / s.window_ext.cx;
  page.m22 = static_cast<double>(s.viewport_ext.cy) / s.window_ext.cy;
  page.dx = s.viewport_org.x - s.window_org.x * page.m11;
  page.dy = s.viewport_org.y - s.window_org.y * page.m22;
  // In advanced mode the world transform applies first, then the page mapping.
  return s.graphics_mode == GM_ADVANCED ? s.world.then(page) : page;
}

bool dc_submit(DeviceContext* dc, std::unique_ptr<DrawCommand> command) {
  if (dc->printer) {
    // While a band is being drawn, commands draw at once; otherwise they are kept in the page's
    // list and report success.
    if (dc->printer->band_drawing) return command->draw(*dc->printer->band_drawing);
    dc->printer->page.add(std::move(command));
    return true;
  }
  auto* bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap);
  if (!bm || !bm->surface) return true;  // the stock one-pixel bitmap: nothing to see
  SURFOBJ* so = EngLockSurface(bm->surface);
  if (!so) return false;
  DrawTarget t;
  t.so = so;
  // The target covers the whole bitmap.
  t.visible = RECTL{0, 0, bm->pixels.width, bm->pixels.height};
  // The palette comes from the bitmap's own colours and is freed after the draw, before the
  // surface is unlocked; a null one makes the command fall back to the format's usual palette.
  HPALETTE palette = dib_palette(bm->pixels);
  t.palette = palette;
  const bool ok = command->draw(t);
  if (palette) EngDeletePalette(palette);
  EngUnlockSurface(so);
  return ok;
}

extern "C" {

HDC CreateCompatibleDC(HDC hdc) {
  const DeviceContext* like = nullptr;
  // A null hdc is allowed; only a non-null handle that is not a DC fails.
  if (hdc && !(like = dc_of(hdc))) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  if (like) {
    dc->dpi_x = dc_dpi_x(*like);
    dc->dpi_y = dc_dpi_y(*like);
  }
  dc->state = dc_default_state();
  // The default objects get their holds, which the destructor releases.
  dc_hold_state(dc->state);
  return static_cast<HDC>(gdi_insert(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // The printer's event sink hears of the deletion before the handle is erased.
  if (PrinterDevice* p = dc->printer.get()) p->events.send(p->printer, hdc, DOCUMENTEVENT_DELETEDC);
  gdi_erase(hdc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  emf_record_bare(hdc, emf::EMR_SAVEDC);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  // The copy takes its own holds; the returned depth is 1 after the first save.
  dc->saved.push_back(dc->state);
  dc_hold_state(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int n) {
  emf_record_restore_dc(hdc, n);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // Negative n counts back from the top: with depth 3, -1 gives 3 and -3 gives 1, while -4 gives 0
  // and fails.
  const int level = n < 0 ? depth + 1 + n : n;  // -1: the last saved
  if (n == 0 || level < 1 || level > depth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* old_bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap);
  // With depth 3 and level 2, saved[1] becomes the state, saved[2] is released, and the stack
  // shrinks to one entry.
  dc_release_state(dc->state);
  dc->state = dc->saved[static_cast<size_t>(level - 1)];
  for (int i = depth - 1; i >= level; --i) dc_release_state(dc->saved[static_cast<size_t>(i)]);
  dc->saved.resize(static_cast<size_t>(level - 1));
  // The restored state keeps the hold its saved copy had.
  if (old_bm && dc->state.bitmap != gdi_handle_of(old_bm)) old_bm->selected_into = nullptr;
  // The old bitmap is unlinked only when another one replaced it; the restored bitmap is linked to
  // this DC.
  if (auto* bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap)) bm->selected_into = hdc;
  return TRUE;
}

}  // extern "C"
