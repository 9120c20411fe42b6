// DrvEnablePDEV and DrvCompletePDEV: a device context is built from the
// incoming settings, the model and the printer-wide settings, and reports
// its GDIINFO and DEVINFO to GDI.
//
// Every failure frees what was built so far (free_pdev), so a null return
// leaves nothing behind.
#include <algorithm>
#include <cstring>

#include "common/model/model_data.h"
#include "common/model/model_loader.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/devmode_merge.h"
#include "common/settings/printer_settings.h"
#include "entry/ddi.h"
#include "entry/process_state.h"
#include "font/device_fonts.h"
#include "kernel/errors.h"
#include "kernel/memory.h"
#include "pdev/device_caps.h"
#include "pdev/halftone_record.h"
#include "pdev/pdev_check.h"
#include "pdev/pdev_lifetime.h"
#include "pdev/pdev_pool.h"
#include "pdev/settings_derivation.h"
#include "spooler/winspool.h"

namespace {

// GDIINFO is copied to GDI's buffer up to this many bytes, even if both the caller's size and the
// record are larger.
constexpr ULONG kMaxGdiInfoCopy = 320;

// DRIVER_INFO_2 of the printer in a zeroed LocalAlloc buffer, or null.
DRIVER_INFO_2W* query_driver_info(HANDLE printer) {
  DWORD needed = 0;
  // Called first with no buffer only to learn the needed size; a zero size means the query failed.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* info = static_cast<DRIVER_INFO_2W*>(LocalAlloc(LPTR, needed));
  if (!info) return nullptr;
  if (!GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
    LocalFree(info);
    return nullptr;
  }
  return info;
}

ModelData* load_model(HANDLE printer) {
  CRITICAL_SECTION& lock = graphics_process_state().modelDataLock;
  // Only the driver-info query and model load run under the process-wide lock; the info buffer is
  // freed after unlocking. Null when there is no info or no data file.
  EnterCriticalSection(&lock);
  ModelData* md = nullptr;
  DRIVER_INFO_2W* info = query_driver_info(printer);
  if (info && info->pDataFile) md = load_model_for_graphics(info->pDataFile, nullptr);
  LeaveCriticalSection(&lock);
  if (info) LocalFree(info);
  return md;
}

BOOL load_printer_settings(DriverPdev* pdev) {
  // GPTR memory is zeroed and becomes pdev's to own; free_pdev releases it. The read's own outcome
  // is not checked.
  auto* ps = static_cast<PrinterSettings*>(GlobalAlloc(GPTR, sizeof(PrinterSettings)));
  if (!ps) return FALSE;
  read_printer_settings(pdev->printer, pdev->modelData, nullptr, SettingsBuilder::Graphics, ps);
  pdev->printerSettings = ps;
  return TRUE;
}

BOOL build_settings(DriverPdev* pdev, const DEVMODEW* incoming, LPCWSTR deviceName) {
  DevmodeDefaultsInput in{};
  in.deviceName = deviceName;
  in.model = pdev->modelData;
  // The metric default comes from the printer settings, so load_printer_settings must run first.
  in.metric = (pdev->printerSettings->settingsFlags & PSET_METRIC) ? TRUE : FALSE;
  in.printer = pdev->printer;
  in.graphicsVariant = TRUE;
  if (!build_default_devmode(&pdev->settings, in)) return FALSE;
  return merge_devmode(&pdev->settings, incoming, pdev->modelData, pdev->printer,
                       SyncVariant::Graphics)
             ? TRUE
             : FALSE;
}

BOOL allocate_font_tables(DriverPdev* pdev) {
  const ULONG n = pdev->deviceFontCount;
  // Each bitmap is a 4-byte count plus one bit per font, rounded up. Example: 20 fonts need 4 + 3
  // = 7 bytes.
  const std::size_t bitBytes = 4 + (n + 7) / 8;
  for (BYTE*& bits : pdev->fontBits) {
    bits = static_cast<BYTE*>(pool_alloc(pdev->pool, bitBytes));
    if (!bits) return FALSE;
    std::memcpy(bits, &n, 4);
  }
  // At least one slot is allocated even with no device fonts. All three blocks live in the pool
  // and are freed with it.
  pdev->fontRecords = static_cast<void**>(pool_alloc(pdev->pool, sizeof(void*) * (n ? n : 1)));
  return pdev->fontRecords ? TRUE : FALSE;
}

// Steps 4 to 9; FALSE on any failure.
BOOL enable_settings_and_caps(DriverPdev* pdev, const DEVMODEW* incoming, LPCWSTR deviceName,
                              ULONG cjCaps, ULONG* caps, ULONG cjDevInfo, DEVINFO* devInfo) {
  // Both signatures are set before the first failure point, so the record's checks hold from here
  // on.
  pdev->leadingSignature = pdev->trailingSignature = kDriverPdevSignature;
  pdev->jobFlags = 0;
  if (!load_printer_settings(pdev) || !build_settings(pdev, incoming, deviceName) ||
      !derive_settings(pdev))
    return FALSE;

  GDIINFO gi{};
  // GDIINFO is measured before fit to paper replaces the page with zoomTarget. fit_percentage
  // still scales it from zoomSource to zoomTarget.
  build_gdiinfo_for_layout(pdev, &gi);
  init_halftone_record(pdev->halftone, pdev->settings.priv.colorAdjustment);
  if (pdev_fit_to_paper(pdev)) {
    pdev->page = pdev->zoomTarget;
    pdev->settings.dm.dmPaperSize = static_cast<short>(pdev->settings.priv.FitPaperSize);
  }
  // Must be set before build_devinfo, which reads the count for cFonts and the default fonts.
  pdev->deviceFontCount =
      device_face_count(*pdev->printerSettings, pdev->settings.priv, pdev->modelData);

  DEVINFO di{};
  if (!build_devinfo(pdev, &di)) return FALSE;
  const DWORD privFlags = pdev->settings.priv.privFlags;
  const bool at1200 = pdev->settings.dm.dmPrintQuality == 1200;
  // Overrides the pattern size reported to GDI when halftoning is off: 15 at 1200 dpi, else
  // HT_PATSIZE_8x8_M.
  if (!(privFlags & PRIV_HALFTONE)) gi.ulHTPatternSize = at1200 ? 15 : HT_PATSIZE_8x8_M;
  if (privFlags & PRIV_IMPROVE_GRAY) {
    // Improved grey forces a square cell of 16 at 1200 dpi or 8 otherwise, kept in pdev as well.
    di.cxDither = di.cyDither = at1200 ? 16 : 8;
    pdev->ditherWidth = pdev->ditherHeight = di.cxDither;
  }
  if (caps) std::memcpy(caps, &gi, std::min<ULONG>({cjCaps, sizeof gi, kMaxGdiInfoCopy}));
  if (devInfo) std::memcpy(devInfo, &di, std::min<ULONG>(cjDevInfo, sizeof di));
  // Remembers what GDI was told, taken from the full record even if the copy to GDI was shorter.
  pdev->reported = {gi.ulLogPixelsX, gi.ulLogPixelsY, gi.ulHorzRes, gi.ulVertRes};
  // Needs deviceFontCount from above. Device fonts load only after their tables exist.
  return allocate_font_tables(pdev) && load_device_fonts(pdev);
}

}  // namespace

KL_EXPORT DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns,
                               ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi,
                               HDEV, LPWSTR pwszDeviceName, HANDLE hDriver) {
  HINSTANCE module = graphics_process_state().module;
  if (!module) return nullptr;
  PdevPool* pool = pool_create();
  // The record is the pool's first block; when either allocation fails the pool is destroyed and
  // nothing is left.
  auto* pdev = pool ? static_cast<DriverPdev*>(pool_alloc(pool, sizeof(DriverPdev))) : nullptr;
  if (!pdev) {
    pool_destroy(pool);
    return nullptr;
  }
  pdev->printer = hDriver;
  pdev->pool = pool;
  pdev->documentName = nullptr;
  pdev->module = module;
  // -1 marks no cached font.
  pdev->cachedFontId = -1;
  text_state_init(&pdev->text);

  // Nothing else is built without the model; failure goes to free_pdev like every later failure.
  pdev->modelData = load_model(hDriver);
  bool ok = pdev->modelData != nullptr;
  if (ok) {
    // The output stream is reset before any step that could write or free it.
    output_reset(pdev);
    pdev->halftone = static_cast<HalftoneRecord*>(pool_alloc(pool, sizeof(HalftoneRecord)));
    ok = pdev->halftone &&
         enable_settings_and_caps(pdev, pdm, pwszDeviceName, cjCaps, pdevcaps, cjDevInfo, pdi);
  }
  if (!ok) {
    free_pdev(pdev);
    return nullptr;
  }
  // The driver supplies no hatch brushes; GDI uses its own.
  for (ULONG i = 0; phsurfPatterns && i < cPat; ++i) phsurfPatterns[i] = nullptr;
  return reinterpret_cast<DHPDEV>(pdev);
}

KL_EXPORT void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  // A handle that fails the signature checks is ignored.
  if (DriverPdev* pdev = checked_pdev(dhpdev)) pdev->engineDevice = hdev;
}
