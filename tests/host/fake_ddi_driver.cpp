// A stand-in graphics driver that records what the host asks of it. Its
// surfaces are engine bitmaps laid out as the configuration says; bands
// are taken off the surface and erased to white after each band, as a
// real driver does.
#include <cstring>
#include <string>

#include "engine/brush_control.h"
#include "engine/device_control.h"
#include "fake_ddi_driver.h"
#include "kernel/errors.h"
#include "kernel/export.h"
#include "spooler/winspool.h"

namespace {

// The configuration from FakeDriverConfigure, and the state the test reads through
// FakeDriverRecord: the call log, the page canvas, the spill count and the transfers.
FakeDriverConfig g_config;
FakeDriverState g_state;
// Numbers each device from 1, giving the "#n" tags in the log; FakeDriverConfigure resets it.
int g_next_id = 1;

// The per-device record handed to the engine as the DHPDEV. band is the current band, bands the
// band count set by EnableSurface, and size the surface's size.
struct FakePdev {
  int id;
  HANDLE printer;
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  HPALETTE palette = nullptr;
  LONG band = 0;
  LONG bands = 1;
  SIZEL size{};
};

void log(const std::string& s) { g_state.calls.push_back(s); }
std::string tag(const FakePdev* p) { return "#" + std::to_string(p->id); }
// Recovers the device record from a surface's dhpdev; a null surface gives null.
FakePdev* of(SURFOBJ* so) { return so ? reinterpret_cast<FakePdev*>(so->dhpdev) : nullptr; }

// Sends the text to the printer handle given at EnablePDEV, ignoring the result; this is what
// fills the port file with "page" and "end" lines.
void write(FakePdev* p, const std::string& text) {
  DWORD done = 0;
  WritePrinter(p->printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &done);
}

// An 8-bit byte below 0x80 is black. A 1-bit pixel is black when its bit is clear, with the
// leftmost pixel in the top bit: x = 10 reads byte 1 with mask 0x20. Stepping by lDelta from
// pvScan0 finds row y whether the surface is top-down or bottom-up.
bool pixel_black(SURFOBJ* so, LONG x, LONG y) {
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
  if (so->iBitmapFormat == BMF_8BPP) return row[x] < 0x80;
  return (row[x >> 3] & (0x80 >> (x & 7))) == 0;
}

// Copies the band onto the page canvas and erases it.
void take_band(SURFOBJ* so, POINTL origin) {
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
      if (!pixel_black(so, x, y)) continue;
      const LONG px = origin.x + x, py = origin.y + y;
      if (px < 0 || py < 0 || px >= g_config.page_width || py >= g_config.page_height) ++g_state.spilled;
      else g_state.page[static_cast<size_t>(py)][static_cast<size_t>(px)] = true;
    }
    BYTE* row = static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
    // lDelta is negative for a bottom-up surface, so its magnitude gives the row length in bytes.
    std::memset(row, 0xFF, static_cast<size_t>(so->lDelta < 0 ? -so->lDelta : so->lDelta));
  }
}

// Landscape strips run from the right: on a 100-pixel page with 16-pixel strips, strip 0 starts at
// 84 and strip 6 at 100 - 7 * 16 = -12. Portrait bands start at 0, 16, 32 and 48. Past the last
// band, (-1, -1) tells the host the page is done.
POINTL band_origin(const FakePdev* p) {
  if (p->band >= p->bands) return {-1, -1};
  if (g_config.landscape) return {g_config.page_width - (p->band + 1) * g_config.band_size, 0};
  return {0, p->band * g_config.band_size};
}

// Casts through a plain function pointer type so any handler fits a DRVFN entry.
template <typename F>
PFN as_pfn(F* f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

DHPDEV EnablePDEV(DEVMODEW*, LPWSTR, ULONG cPat, HSURF* patterns, ULONG cjCaps, ULONG* caps, ULONG cjDevInfo,
                  DEVINFO* devinfo, HDEV hdev, LPWSTR, HANDLE printer) {
  // The host's printer handle is kept for StartDoc, write and GetJobW.
  auto* p = new FakePdev{g_next_id++, printer};
  p->hdev = hdev;
  log("EnablePDEV" + tag(p));
  GDIINFO gdi{};
  gdi.ulHorzRes = static_cast<ULONG>(g_config.page_width);
  gdi.ulVertRes = static_cast<ULONG>(g_config.page_height);
  gdi.ulLogPixelsX = gdi.ulLogPixelsY = static_cast<ULONG>(g_config.dpi);
  gdi.cBitsPixel = g_config.format == BMF_8BPP ? 8 : 1;
  // Copies no more than the host's buffer holds, so a shorter capabilities buffer gets a truncated
  // copy.
  std::memcpy(caps, &gdi, cjCaps < sizeof gdi ? cjCaps : sizeof gdi);
  DEVINFO di{};
  di.iDitherFormat = g_config.format;
  if (g_config.default_palette) {
    // The two-colour palette puts black at index 0 and white at 1. The grey palette runs from
    // black at 0 to white at 255 in steps of 0x010101. These are the values pixel_black reads and
    // the erase colours use.
    ULONG colours[256] = {0x000000, 0xFFFFFF};
    const bool grey = g_config.format == BMF_8BPP;
    for (ULONG i = 0; grey && i < 256; ++i) colours[i] = i * 0x010101;
    p->palette = EngCreatePalette(PAL_INDEXED, grey ? 256 : 2, colours, 0, 0, 0);
    di.hpalDefault = p->palette;
  }
  std::memcpy(devinfo, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
  for (ULONG i = 0; i < cPat; ++i) patterns[i] = nullptr;
  return reinterpret_cast<DHPDEV>(p);
}

void CompletePDEV(DHPDEV d, HDEV hdev) {
  auto* p = reinterpret_cast<FakePdev*>(d);
  // Flags the call if the engine passes a different device handle than the one EnablePDEV got.
  log("CompletePDEV" + tag(p) + (hdev == p->hdev ? "" : "(other device)"));
}

BOOL ResetPDEV(DHPDEV o, DHPDEV n) {
  // Logs the old device's id and then the new one, so "#1#2" is a change from device 1 to device
  // 2; nothing is carried between them.
  log("ResetPDEV" + tag(reinterpret_cast<FakePdev*>(o)) + tag(reinterpret_cast<FakePdev*>(n)));
  return TRUE;
}

void DisablePDEV(DHPDEV d) {
  auto* p = reinterpret_cast<FakePdev*>(d);
  log("DisablePDEV" + tag(p));
  // Frees the palette made in EnablePDEV, then the record itself.
  if (p->palette) EngDeletePalette(p->palette);
  delete p;
}

HSURF EnableSurface(DHPDEV d) {
  auto* p = reinterpret_cast<FakePdev*>(d);
  log("EnableSurface" + tag(p));
  // Whole page: w x h. Landscape: strips s wide and the full height. Portrait: bands w wide and s
  // high. Band counts round up, so 60 rows in bands of 16 give 4 bands and 100 columns give 7
  // strips.
  const LONG w = g_config.page_width, h = g_config.page_height, s = g_config.band_size;
  if (!g_config.banding) p->size = {w, h};
  else if (g_config.landscape) p->size = {s, h};
  else p->size = {w, s};
  p->bands = !g_config.banding ? 1 : g_config.landscape ? (w + s - 1) / s : (h + s - 1) / s;
  FLONG fl = g_config.bottom_up ? 0 : BMF_TOPDOWN;
  HSURF surface = reinterpret_cast<HSURF>(EngCreateBitmap(p->size, 0, g_config.format, fl, nullptr));
  if (!surface) return nullptr;
  SURFOBJ* so = EngLockSurface(surface);
  RECTL all{0, 0, p->size.cx, p->size.cy};
  // Starts the surface white: 0xFF in the grey palette and index 1 in the two-colour one.
  EngEraseSurface(so, &all, g_config.format == BMF_8BPP ? 0xFF : 1);
  EngUnlockSurface(so);
  if (g_config.banding) EngMarkBandingSurface(surface);
  // The hook flags decide which transfer calls the engine routes back to this driver.
  EngAssociateSurface(surface, p->hdev, g_config.hooks);
  p->surface = surface;
  return surface;
}

void DisableSurface(DHPDEV d) {
  auto* p = reinterpret_cast<FakePdev*>(d);
  log("DisableSurface" + tag(p));
  if (p->surface) EngDeleteSurface(p->surface);
  p->surface = nullptr;
}

BOOL StartDoc(SURFOBJ* so, LPWSTR, DWORD job) {
  FakePdev* p = of(so);
  DWORD needed = 0;
  // Only asks for the needed size; a nonzero size shows the job id names an existing job.
  GetJobW(p->printer, job, 1, nullptr, 0, &needed);
  log("StartDoc" + tag(p) + (needed > 0 ? "(job)" : "(no job)"));
  return TRUE;
}

BOOL StartPage(SURFOBJ* so) {
  FakePdev* p = of(so);
  log("StartPage" + tag(p));
  // On failure it returns before the canvas is reset or anything is written.
  if (g_config.fail_start_page) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
  }
  // Each page starts with an all-white canvas of page_height rows and no spilled pixels.
  g_state.page.assign(static_cast<size_t>(g_config.page_height),
                      std::vector<bool>(static_cast<size_t>(g_config.page_width), false));
  g_state.spilled = 0;
  p->band = 0;
  if (g_config.realize_brush) {
    BRUSHOBJ* brush = kl_engine_create_hatch_brush(so, HS_HORIZONTAL, 0, 1);
    // Asking for the realisation makes the engine call back RealizeBrush through the table; the
    // log records whether that succeeded.
    log(brush && BRUSHOBJ_pvGetRbrush(brush) ? "brush realised" : "brush not realised");
    if (brush) kl_engine_delete_brush(brush);
  }
  write(p, "page\n");
  return TRUE;
}

BOOL StartBanding(SURFOBJ* so, POINTL* pt) {
  FakePdev* p = of(so);
  // Only reports band 0's origin; pixels are taken in NextBand.
  p->band = 0;
  *pt = band_origin(p);
  log("StartBanding(" + std::to_string(pt->x) + "," + std::to_string(pt->y) + ")");
  return TRUE;
}

BOOL NextBand(SURFOBJ* so, POINTL* pt) {
  FakePdev* p = of(so);
  // Takes the band just drawn, at its own origin, before moving to the next.
  take_band(so, band_origin(p));
  ++p->band;
  *pt = band_origin(p);
  log("NextBand(" + std::to_string(pt->x) + "," + std::to_string(pt->y) + ")");
  return TRUE;
}

BOOL SendPage(SURFOBJ* so) {
  log("SendPage");
  // A whole-page surface has its origin at the page's top-left.
  take_band(so, POINTL{0, 0});
  return TRUE;
}

BOOL EndDoc(SURFOBJ* so, FLONG fl) {
  FakePdev* p = of(so);
  // fl is 0 for a normal end and 1 for an aborted document, as the failing-handler test expects.
  log("EndDoc" + tag(p) + "(" + std::to_string(fl) + ")");
  write(p, "end\n");
  return TRUE;
}

BOOL RealizeBrush(BRUSHOBJ* brush, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  log("RealizeBrush");
  // Succeeds only if the 16-byte realisation can be allocated.
  return BRUSHOBJ_pvAllocRbrush(brush, 16) != nullptr;
}

FakeTransfer record(const char* call, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, const RECTL* dest) {
  FakeTransfer t;
  t.call = call;
  if (src) {
    t.src_format = src->iBitmapFormat;
    t.src_size = src->sizlBitmap;
  }
  if (xlate) {
    t.xlate = xlate->flXlate;
    t.xlate_src_type = xlate->iSrcType;
    t.xlate_entries = xlate->cEntries;
    // The palette is read twice, first for its size and then into a buffer of that size.
    const ULONG n = XLATEOBJ_cGetPalette(xlate, XO_SRCPALETTE, 0, nullptr);
    t.src_palette.resize(n);
    if (n) XLATEOBJ_cGetPalette(xlate, XO_SRCPALETTE, n, t.src_palette.data());
  }
  // 0xFF marks a transfer that came without a clip object.
  t.clip = clip ? clip->iDComplexity : 0xFF;
  if (clip) t.clip_bounds = clip->rclBounds;
  if (dest) t.dest = *dest;
  return t;
}

// The transfer's outcome: drawn by the engine, or refused as not built.
BOOL finish(FakeTransfer t, BOOL drawn) {
  g_state.transfers.push_back(std::move(t));
  if (g_config.draw_transfers) return drawn;
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL CopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point) {
  FakeTransfer t = record("CopyBits", src, clip, xlate, rect);
  if (point) t.src_point = *point;
  // The && skips the engine call when transfers are not drawn.
  return finish(std::move(t), g_config.draw_transfers && EngCopyBits(dst, src, clip, xlate, rect, point));
}

BOOL BitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point,
            POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop) {
  FakeTransfer t = record("BitBlt", src, clip, xlate, rect);
  if (point) t.src_point = *point;
  t.rop = rop;
  return finish(std::move(t), g_config.draw_transfers && EngBitBlt(dst, src, mask, clip, xlate, rect, point,
                                                                    mask_point, brush, brush_origin, rop));
}

BOOL StretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                POINTL* ht_origin, RECTL* to, RECTL* from, POINTL* mask_point, ULONG mode) {
  FakeTransfer t = record("StretchBlt", src, clip, xlate, to);
  if (from) t.src = *from;
  t.mode = mode;
  // Records a colour adjustment only when its size field matches the structure.
  t.color_adjustment = ca && ca->caSize == sizeof(COLORADJUSTMENT);
  if (ht_origin) t.ht_origin = *ht_origin;
  return finish(std::move(t), g_config.draw_transfers && EngStretchBlt(dst, src, mask, clip, xlate, ca, ht_origin,
                                                                        to, from, mask_point, mode));
}

// The sixteen handlers the host may call; the table is static because DrvEnableDriver hands out a
// pointer into it.
const DRVFN kTable[] = {
    {INDEX_DrvEnablePDEV, as_pfn(EnablePDEV)},       {INDEX_DrvCompletePDEV, as_pfn(CompletePDEV)},
    {INDEX_DrvResetPDEV, as_pfn(ResetPDEV)},         {INDEX_DrvDisablePDEV, as_pfn(DisablePDEV)},
    {INDEX_DrvEnableSurface, as_pfn(EnableSurface)}, {INDEX_DrvDisableSurface, as_pfn(DisableSurface)},
    {INDEX_DrvStartDoc, as_pfn(StartDoc)},           {INDEX_DrvStartPage, as_pfn(StartPage)},
    {INDEX_DrvStartBanding, as_pfn(StartBanding)},   {INDEX_DrvNextBand, as_pfn(NextBand)},
    {INDEX_DrvSendPage, as_pfn(SendPage)},           {INDEX_DrvEndDoc, as_pfn(EndDoc)},
    {INDEX_DrvCopyBits, as_pfn(CopyBits)},         {INDEX_DrvBitBlt, as_pfn(BitBlt)},
    {INDEX_DrvStretchBlt, as_pfn(StretchBlt)},     {INDEX_DrvRealizeBrush, as_pfn(RealizeBrush)},
};

}  // namespace

KL_EXPORT BOOL DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  // needed is set before any check, so a caller can size its buffer from a failed call. Only the
  // user-mode query with a buffer of at least one DWORD is answered, with 1.
  if (needed) *needed = sizeof(DWORD);
  if (mode != DRVQUERY_USERMODE || !buffer || size < sizeof(DWORD)) return FALSE;
  *static_cast<DWORD*>(buffer) = 1;
  log("QueryDriverInfo");
  return TRUE;
}

KL_EXPORT BOOL DrvEnableDriver(ULONG, ULONG size, DRVENABLEDATA* data) {
  if (size < sizeof(DRVENABLEDATA) || !data) return FALSE;
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  // The entry count comes from the table's size.
  data->c = sizeof kTable / sizeof kTable[0];
  data->pdrvfn = const_cast<DRVFN*>(kTable);
  log("EnableDriver");
  return TRUE;
}

KL_EXPORT void DrvDisableDriver() { log("DisableDriver"); }

// Copies the configuration and clears the log, canvas and transfers, so each configured run logs
// devices from #1.
KL_EXPORT void FakeDriverConfigure(const FakeDriverConfig* config) {
  g_config = *config;
  g_state = FakeDriverState{};
  g_next_id = 1;
}

// Returns the live state, not a copy; its contents are replaced by the next FakeDriverConfigure.
KL_EXPORT FakeDriverState* FakeDriverRecord() { return &g_state; }
