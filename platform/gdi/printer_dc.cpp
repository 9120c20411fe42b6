// Printer device contexts: CreateDCW, ResetDCW, GetDeviceCaps and the
// device's life under them.
//
// A printer DC's device, in order: the printer opened, its graphics
// module loaded (LoadLibraryW, DrvQueryDriverInfo, DrvEnableDriver), an
// engine device made for it and given the driver's function table (for
// calls back such as DrvRealizeBrush), DrvEnablePDEV, DrvCompletePDEV,
// DrvEnableSurface. ResetDCW enables a second device, DrvResetPDEV(old,
// new), disables the old one and, inside a document, starts it on the new
// one with DrvStartDoc. DeleteDC ends an open document as AbortDoc does,
// then DrvDisableSurface, DrvDisablePDEV, DrvDisableDriver, FreeLibrary.
#include <cstring>
#include <vector>

#include "engine/device_control.h"
#include "gdi/call_objects.h"
#include "gdi/device_font_map.h"
#include "gdi/driver_path.h"
#include "gdi/gdi.h"
#include "gdi/gdi_control.h"
#include "gdi/printer_session.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace {

// Pattern handles GDI offers for the standard hatch brushes.
constexpr ULONG kPatternCount = 6;
// Largest settings record taken from an application.
constexpr size_t kMaxDevmodeBytes = 1 << 16;

// A null driver name is accepted; otherwise it must equal WINSPOOL with ASCII letters compared
// without case, stopping at the first difference or the shared terminator, so WINSPOOLX fails at
// its ninth character.
bool is_spooler_driver(LPCWSTR driver) {
  if (!driver) return true;
  static const char16_t kName[] = u"WINSPOOL";
  for (size_t i = 0;; ++i) {
    char16_t c = driver[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != kName[i]) return false;
    if (c == 0) return true;
  }
}

// A copy of the record with its private part, as GDI keeps one.
std::vector<BYTE> copy_devmode(const DEVMODEW* dm) {
  if (!dm) return {};
  // The size covers the public record plus the driver's private bytes; zero or more than
  // kMaxDevmodeBytes gives an empty copy, which callers holding a non-null record turn into
  // ERROR_INVALID_PARAMETER.
  const size_t size = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
  if (size == 0 || size > kMaxDevmodeBytes) return {};
  // At least a whole DEVMODEW is allocated and zeroed, so a shorter record reads zeros in the
  // fields it lacks.
  std::vector<BYTE> copy(std::max(size, sizeof(DEVMODEW)), 0);
  std::memcpy(copy.data(), dm, size);
  return copy;
}

HDC reset_device(HDC hdc, PrinterDevice* old, const DEVMODEW* settings);

bool open_device(PrinterDevice* dev, LPCWSTR name, LPCWSTR module_path) {
  dev->name = name;
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  // On failure the handle is cleared so teardown does not close it.
  if (!OpenPrinterW(name, &dev->printer, &use)) {
    dev->printer = nullptr;
    return false;
  }
  std::u16string path = module_path ? module_path : u"";
  std::string why;
  // An explicit module path wins; otherwise it is looked up from the printer, recording where it
  // came from for kl_gdi_module_origin.
  if (path.empty()) {
    path = graphics_module_path(dev->printer, &dev->module_origin, &why);
    if (path.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return false;
    }
  }
  if (!dev->module.load(path, &why)) {
    // A load that fails without setting an error is reported as ERROR_BAD_EXE_FORMAT.
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_BAD_EXE_FORMAT);
    return false;
  }
  return true;
}

}  // namespace

bool printer_enable(PrinterDevice* dev, const DEVMODEW* settings, PrinterDevice* replaced) {
  const DdiFunctions& f = dev->module.ddi();
  // The engine device and the driver's function table come first, since EnablePDEV receives the
  // device and the driver may call back through it.
  dev->hdev = kl_engine_create_device(dev->printer);
  if (!dev->hdev) return false;
  if (!kl_engine_set_device_functions(dev->hdev, dev->module.table(), dev->module.table_size())) return false;
  std::vector<BYTE> record = copy_devmode(settings);
  if (settings && record.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  HSURF patterns[kPatternCount] = {};
  std::u16string name = dev->name;
  // Cleared so that a failing EnablePDEV that set no error can be given ERROR_INVALID_PARAMETER
  // below.
  SetLastError(ERROR_SUCCESS);
  // The driver gets GDI's copy of the record and an array of kPatternCount pattern handles, and
  // fills dev->gdi and dev->devinfo; the name is copied so the driver gets a writable buffer.
  dev->pdev = f.EnablePDEV(record.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(record.data()), nullptr,
                           kPatternCount, patterns, sizeof dev->gdi, reinterpret_cast<ULONG*>(&dev->gdi),
                           sizeof dev->devinfo, &dev->devinfo, dev->hdev, name.data(), dev->printer);
  if (!dev->pdev) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The pdev is attached to the engine device before ResetPDEV and CompletePDEV run.
  kl_engine_set_device_pdev(dev->hdev, dev->pdev);
  // When replacing a device, ResetPDEV carries state from the old pdev before the new one is
  // completed.
  if (replaced) {
    if (!f.ResetPDEV) {
      SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return false;
    }
    if (!f.ResetPDEV(replaced->pdev, dev->pdev)) return false;
  }
  f.CompletePDEV(dev->pdev, dev->hdev);
  SetLastError(ERROR_SUCCESS);
  dev->surface = f.EnableSurface(dev->pdev);
  // Each handle is stored as soon as it exists, so printer_disable can undo a partly enabled
  // device.
  if (!dev->surface) return false;
  if (!kl_engine_surface_info(dev->surface, &dev->info)) return false;
  // The surface stays locked for the device's life and is unlocked first in printer_disable.
  dev->so = EngLockSurface(dev->surface);
  if (!dev->so) return false;
  // A palette is made from the surface format only when the driver offers no default;
  // printer_disable deletes it.
  if (!dev->devinfo.hpalDefault) dev->own_palette = format_palette(dev->so->iBitmapFormat);
  return true;
}

void printer_disable(PrinterDevice* dev) {
  // Undoes printer_enable in reverse, each step guarded by its own handle, then clears the fields
  // so a repeat call makes no driver disable calls for them.
  const DdiFunctions& f = dev->module.ddi();
  if (dev->so) EngUnlockSurface(dev->so);
  if (dev->surface) f.DisableSurface(dev->pdev);
  release_device_faces(dev);
  if (dev->pdev) f.DisablePDEV(dev->pdev);
  if (dev->hdev) kl_engine_delete_device(dev->hdev);
  if (dev->own_palette) EngDeletePalette(dev->own_palette);
  dev->so = nullptr;
  dev->surface = nullptr;
  dev->pdev = nullptr;
  dev->hdev = nullptr;
  dev->own_palette = nullptr;
  dev->info = KlSurfaceInfo{};
}

void printer_teardown(PrinterDevice* dev) {
  const DWORD kept = GetLastError();  // teardown must not hide the failure that caused it
  // The driver's EndDoc runs only if its StartDoc succeeded and a surface is still locked.
  if (dev->doc_started && dev->so) dev->module.ddi().EndDoc(dev->so, ED_ABORTDOC);
  if (dev->job_started) AbortPrinter(dev->printer);
  dev->doc_started = dev->job_started = dev->page_open = false;
  dev->page.clear();
  // Disabling calls through the module's function table, so it comes before unload.
  if (dev->module.loaded()) printer_disable(dev);
  dev->module.unload();
  if (dev->printer) ClosePrinter(dev->printer);
  dev->printer = nullptr;
  SetLastError(kept);
}

HDC kl_gdi_create_printer_dc(LPCWSTR printer, const DEVMODEW* settings, LPCWSTR module_path) {
  // A null or empty printer name fails before anything is opened.
  if (!printer || !*printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_unique<DeviceContext>();
  dc->printer = std::make_unique<PrinterDevice>();
  PrinterDevice* dev = dc->printer.get();
  if (!open_device(dev, printer, module_path)) return nullptr;  // dc's teardown undoes
  // The interface module sees (and may change) GDI's copy of the record,
  // never the application's.
  std::vector<BYTE> record = copy_devmode(settings);
  if (settings && record.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* own = record.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(record.data());
  // The events are loaded before CREATEDCPRE; the handler may answer with a replacement record
  // pointer, which then takes the place of GDI's copy.
  dev->events.load(dev->printer);
  std::u16string device = printer;
  DOCEVENT_CREATEDCPRE pre{const_cast<LPWSTR>(u"WINSPOOL"), device.data(), own, FALSE};
  DEVMODEW* replaced = nullptr;
  dev->events.send(dev->printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof replaced, &replaced);
  HDC hdc = nullptr;
  // Only after the device is enabled does the DC get its default state and a handle; on success
  // the handle table owns the DC.
  if (printer_enable(dev, replaced ? replaced : own, nullptr)) {
    dc->state = dc_default_state();
    dc_hold_state(dc->state);
    hdc = static_cast<HDC>(gdi_insert(std::move(dc)));
  }
  // CREATEDCPOST is sent on failure too, with a null handle; dev stays valid because dc lives
  // until the function returns.
  dev->events.send(dev->printer, hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof replaced, &replaced, 0, nullptr);
  return hdc;
}

const char* kl_gdi_module_origin(HDC hdc) {
  const DeviceContext* dc = dc_of(hdc);
  // Empty for an invalid handle or a DC without a printer device.
  return dc && dc->printer ? dc->printer->module_origin.c_str() : "";
}

extern "C" {

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* settings) {
  // The output port argument is ignored; any driver other than the spooler is refused.
  if (!is_spooler_driver(driver)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return kl_gdi_create_printer_dc(device, settings, nullptr);
}

HDC ResetDCW(HDC hdc, const DEVMODEW* settings) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return nullptr;
  PrinterDevice* old = dc->printer.get();
  // A DC without a printer device, or with a page open, cannot be reset.
  if (!old || old->page_open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DEVMODEW* asked = const_cast<DEVMODEW*>(settings);
  // The application's own pointer goes to both events, and RESETDCPOST is sent whether or not the
  // reset succeeded.
  old->events.send(old->printer, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof asked, &asked, 0, nullptr);
  const HDC reset = reset_device(hdc, old, settings);
  old->events.send(old->printer, hdc, DOCUMENTEVENT_RESETDCPOST, sizeof asked, &asked, 0, nullptr);
  return reset;
}

}  // extern "C"

namespace {

HDC reset_device(HDC hdc, PrinterDevice* old, const DEVMODEW* settings) {
  // The new device shares the module and printer handle; only the
  // enabled parts are swapped.
  PrinterDevice next;
  // next shares the printer handle and borrows the loaded module; on both paths the module is
  // handed back to old before old is used again.
  next.printer = old->printer;
  next.name = old->name;
  next.module.adopt(old->module);
  const bool ok = printer_enable(&next, settings, old);
  if (!ok) {
    const DWORD code = GetLastError();
    // The half-enabled next device is disabled while it still holds the module, and the driver's
    // error code is restored afterwards.
    printer_disable(&next);
    old->module.adopt(next.module);
    SetLastError(code);
    return nullptr;
  }
  old->module.adopt(next.module);
  // The old device is disabled only once the module is back, since disabling calls through its
  // table; then the new enabled handles replace the old ones.
  printer_disable(old);
  old->hdev = next.hdev;
  old->pdev = next.pdev;
  old->surface = next.surface;
  old->so = next.so;
  old->info = next.info;
  old->gdi = next.gdi;
  old->devinfo = next.devinfo;
  old->own_palette = next.own_palette;
  // An open document restarts on the new surface with the same name and job; if StartDoc fails the
  // document is marked not started while the new device is kept.
  if (old->doc_started) {
    SetLastError(ERROR_SUCCESS);
    if (!old->module.ddi().StartDoc(old->so, old->document.data(), old->job)) {
      old->doc_started = false;
      return nullptr;
    }
  }
  return hdc;
}

}  // namespace

extern "C" {

int GetDeviceCaps(HDC hdc, int index) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  // A DC without a printer device answers from its bitmap bounds and DPI.
  if (!dc->printer) {
    const RECTL b = dc_device_bounds(*dc);
    const auto* bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap);
    switch (index) {
      case TECHNOLOGY: return static_cast<int>(DT_RASDISPLAY);
      case HORZRES: return b.right;
      case VERTRES: return b.bottom;
      case LOGPIXELSX: return dc->dpi_x;
      case LOGPIXELSY: return dc->dpi_y;
      // With no bitmap selected the depth is reported as 1.
      case BITSPIXEL: return bm ? static_cast<int>(dib_format_bits(bm->pixels.format)) : 1;
      case PLANES: return 1;
      // Millimetres from pixels: 960 pixels at 96 DPI give 960 * 254 / 960 = 254.
      case HORZSIZE: return static_cast<int>(b.right * 254 / (10 * dc->dpi_x));
      case VERTSIZE: return static_cast<int>(b.bottom * 254 / (10 * dc->dpi_y));
      case RASTERCAPS: return static_cast<int>(RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP | RC_DIBTODEV);
      case CLIPCAPS: return CP_RECTANGLE;
      default: return 0;
    }
  }
  const GDIINFO& g = dc->printer->gdi;
  // For example -210000 gives 210, and 297 stays 297.
  auto mm = [](ULONG v) {  // millimetres, or micrometres when negative
    const LONG s = static_cast<LONG>(v);
    return s < 0 ? -s / 1000 : s;
  };
  switch (index) {
    case DRIVERVERSION: return static_cast<int>(g.ulVersion);
    case TECHNOLOGY: return static_cast<int>(g.ulTechnology);
    case HORZSIZE: return mm(g.ulHorzSize);
    case VERTSIZE: return mm(g.ulVertSize);
    case HORZRES: return static_cast<int>(g.ulHorzRes);
    case VERTRES: return static_cast<int>(g.ulVertRes);
    case BITSPIXEL: return static_cast<int>(g.cBitsPixel);
    case PLANES: return static_cast<int>(g.cPlanes);
    case NUMCOLORS: return static_cast<int>(g.ulNumColors);
    // Brush and pen counts are reported as -1 on a printer.
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return static_cast<int>(dc->printer->devinfo.cFonts);
    case RASTERCAPS: return static_cast<int>(g.flRaster);
    case TEXTCAPS: return static_cast<int>(g.flTextCaps);
    case CLIPCAPS: return CP_RECTANGLE;
    case ASPECTX: return static_cast<int>(g.ulAspectX);
    case ASPECTY: return static_cast<int>(g.ulAspectY);
    case ASPECTXY: return static_cast<int>(g.ulAspectXY);
    case LOGPIXELSX: return static_cast<int>(g.ulLogPixelsX);
    case LOGPIXELSY: return static_cast<int>(g.ulLogPixelsY);
    case SIZEPALETTE: return static_cast<int>(g.ulNumPalReg);
    case PHYSICALWIDTH: return g.szlPhysSize.cx;
    case PHYSICALHEIGHT: return g.szlPhysSize.cy;
    case PHYSICALOFFSETX: return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY: return g.ptlPhysOffset.y;
    case SHADEBLENDCAPS: return static_cast<int>(g.flShadeBlend);
    default: return 0;
  }
}

}  // extern "C"
