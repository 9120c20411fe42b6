// print_document: the DDI calls of one job, in GDI's order. The session
// object owns everything acquired, so every exit tears down in reverse.
#include "host/print_job.h"

#include <vector>

#include "engine/device_control.h"
#include "engine/surface_query.h"
#include "host/driver_module.h"
#include "host/driver_path.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace {

// Pattern handles GDI offers for the standard hatch brushes.
constexpr ULONG kPatternCount = 6;
// More bands than any page can have: a driver that never answers (-1, -1)
// is stopped here.
constexpr int kMaxBands = 1 << 16;

struct DeviceContext {
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  HSURF surface = nullptr;
  SURFOBJ* so = nullptr;
  KlSurfaceInfo info{};
  HPALETTE palette = nullptr;  // DEVINFO hpalDefault, the driver's
  PageInfo page;
  bool live() const { return pdev != nullptr; }
};

class Session {
 public:
  Session(const PrintRequest& request, PrintResult* result) : req_(request), res_(result) {}
  ~Session() { teardown(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool run();

 private:
  bool fail(const std::string& what, DWORD code) {
    res_->error = what + " (" + describe_error(code) + ")";
    res_->last_error = code;
    return false;
  }
  bool fail_call(const char* call) { return fail(std::string(call) + " failed", GetLastError()); }

  bool open_printer();
  bool enable(const DriverDevmode* settings, DeviceContext* dc, DeviceContext* replaced);
  void disable(DeviceContext* dc);
  bool reset(const DriverDevmode& settings);
  bool print_page(int index);
  bool draw(int index, POINTL origin);
  bool hooked(FLONG hook, bool present) const { return (dc_.info.hooks & hook) && present; }
  BOOL copy_bits(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point);
  BOOL stretch_blt(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, POINTL* ht_origin, RECTL* to,
                   RECTL* from);
  void teardown();

  const PrintRequest& req_;
  PrintResult* res_;
  DriverModule module_;
  HANDLE printer_ = nullptr;
  DeviceContext dc_;
  bool job_started_ = false;  // StartDocPrinterW succeeded
  bool doc_started_ = false;  // DrvStartDoc was called
};

bool Session::open_printer() {
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(req_.printer.c_str(), &printer_, &use)) {
    printer_ = nullptr;
    return fail("cannot open the printer " + kl_utf16_to_utf8(std::u16string_view(req_.printer)), GetLastError());
  }
  DWORD needed = 0;
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed ? needed : 1);
  if (GetPrinterW(printer_, 2, buf.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    res_->output = req_.output_file.empty() && info->pPortName ? info->pPortName : req_.output_file;
  }
  return true;
}

// A driver that hooks a transfer but has not built it yet refuses it with
// ERROR_CALL_NOT_IMPLEMENTED; the engine then does the work, as GDI does
// for a call the driver punts back.
bool punted(BOOL ok) { return !ok && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED; }

// GDI's colour adjustment of a new device context: every control neutral.
COLORADJUSTMENT default_color_adjustment() {
  return COLORADJUSTMENT{sizeof(COLORADJUSTMENT), 0, ILLUMINANT_DEVICE_DEFAULT, 10000, 10000, 10000, 0,
                         REFERENCE_WHITE_MAX, 0, 0, 0, 0};
}

// A same-size copy: DrvCopyBits when hooked, else DrvBitBlt with SRCCOPY
// when that is, else the engine.
BOOL Session::copy_bits(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point) {
  const DdiFunctions& f = module_.ddi();
  SetLastError(ERROR_SUCCESS);
  if (hooked(HOOK_COPYBITS, f.CopyBits)) {
    const BOOL ok = f.CopyBits(dest, src, clip, xlate, rect, point);
    if (!punted(ok)) return ok;
  } else if (hooked(HOOK_BITBLT, f.BitBlt)) {
    const BOOL ok = f.BitBlt(dest, src, nullptr, clip, xlate, rect, point, nullptr, nullptr, nullptr, ROP4_SRCCOPY);
    if (!punted(ok)) return ok;
  }
  return EngCopyBits(dest, src, clip, xlate, rect, point);
}

// A stretch in HALFTONE mode with the default colour adjustment:
// DrvStretchBlt when hooked, else the engine.
BOOL Session::stretch_blt(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, POINTL* ht_origin, RECTL* to,
                          RECTL* from) {
  const DdiFunctions& f = module_.ddi();
  COLORADJUSTMENT ca = default_color_adjustment();
  SetLastError(ERROR_SUCCESS);
  if (hooked(HOOK_STRETCHBLT, f.StretchBlt)) {
    const BOOL ok = f.StretchBlt(dest, src, nullptr, clip, xlate, &ca, ht_origin, to, from, nullptr, HALFTONE);
    if (!punted(ok)) return ok;
  }
  return EngStretchBlt(dest, src, nullptr, clip, xlate, &ca, ht_origin, to, from, nullptr, HALFTONE);
}

bool Session::enable(const DriverDevmode* settings, DeviceContext* dc, DeviceContext* replaced) {
  const DdiFunctions& f = module_.ddi();
  dc->hdev = kl_engine_create_device(printer_);
  if (!dc->hdev) return fail("cannot create the engine's device", GetLastError());
  // As GDI when it makes a PDEV: the engine learns the driver's functions,
  // to call it back (DrvRealizeBrush).
  if (!kl_engine_set_device_functions(dc->hdev, module_.table(), module_.table_size()))
    return fail("cannot give the engine the driver's functions", GetLastError());
  DriverDevmode record{};
  if (settings) record = *settings;
  GDIINFO gdi{};
  DEVINFO devinfo{};
  HSURF patterns[kPatternCount] = {};
  std::u16string name = req_.printer;
  SetLastError(ERROR_SUCCESS);
  dc->pdev = f.EnablePDEV(settings ? &record.dm : nullptr, nullptr, kPatternCount, patterns, sizeof gdi,
                          reinterpret_cast<ULONG*>(&gdi), sizeof devinfo, &devinfo, dc->hdev, name.data(), printer_);
  if (!dc->pdev) {
    DWORD code = GetLastError();
    kl_engine_delete_device(dc->hdev);
    dc->hdev = nullptr;
    return fail("DrvEnablePDEV failed", code);
  }
  kl_engine_set_device_pdev(dc->hdev, dc->pdev);
  dc->palette = devinfo.hpalDefault;
  if (replaced && !f.ResetPDEV) return fail("the driver has no DrvResetPDEV for a settings change", ERROR_CALL_NOT_IMPLEMENTED);
  if (replaced && !f.ResetPDEV(replaced->pdev, dc->pdev)) return fail_call("DrvResetPDEV");
  f.CompletePDEV(dc->pdev, dc->hdev);
  SetLastError(ERROR_SUCCESS);
  dc->surface = f.EnableSurface(dc->pdev);
  if (!dc->surface) return fail_call("DrvEnableSurface");
  if (!kl_engine_surface_info(dc->surface, &dc->info)) return fail("the driver's surface is unknown to the engine", GetLastError());
  dc->so = EngLockSurface(dc->surface);
  if (!dc->so) return fail("cannot lock the driver's surface", GetLastError());
  dc->page.width = static_cast<LONG>(gdi.ulHorzRes);
  dc->page.height = static_cast<LONG>(gdi.ulVertRes);
  dc->page.dpi_x = static_cast<LONG>(gdi.ulLogPixelsX);
  dc->page.dpi_y = static_cast<LONG>(gdi.ulLogPixelsY);
  dc->page.offset = gdi.ptlPhysOffset;
  dc->page.sheet = gdi.szlPhysSize;
  res_->page = dc->page;
  return true;
}

void Session::disable(DeviceContext* dc) {
  const DdiFunctions& f = module_.ddi();
  if (dc->so) EngUnlockSurface(dc->so);
  if (dc->surface) f.DisableSurface(dc->pdev);
  if (dc->pdev) f.DisablePDEV(dc->pdev);
  if (dc->hdev) kl_engine_delete_device(dc->hdev);
  *dc = DeviceContext{};
}

bool Session::reset(const DriverDevmode& settings) {
  DeviceContext next;
  if (!enable(&settings, &next, &dc_)) {
    disable(&next);
    return false;
  }
  DeviceContext old = dc_;
  dc_ = next;
  disable(&old);
  SetLastError(ERROR_SUCCESS);
  if (!module_.ddi().StartDoc(dc_.so, const_cast<LPWSTR>(req_.document.c_str()), res_->job_id))
    return fail_call("DrvStartDoc after the settings change");
  return true;
}

bool Session::draw(int index, POINTL origin) {
  BandTarget band;
  band.surface = dc_.so;
  band.origin = origin;
  band.page = dc_.page;
  band.palette = dc_.palette;
  band.copy = [this](SURFOBJ* d, SURFOBJ* s, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* p) {
    return copy_bits(d, s, c, x, r, p);
  };
  band.stretch = [this](SURFOBJ* d, SURFOBJ* s, CLIPOBJ* c, XLATEOBJ* x, POINTL* ht, RECTL* to, RECTL* from) {
    return stretch_blt(d, s, c, x, ht, to, from);
  };
  std::string why;
  if (!req_.source->draw_page(index, band, &why)) {
    res_->error = "page " + std::to_string(index + 1) + ": " + why;
    res_->last_error = GetLastError();
    return false;
  }
  return true;
}

bool Session::print_page(int index) {
  const DdiFunctions& f = module_.ddi();
  for (const SettingsChange& c : req_.changes)
    if (c.before_page == index && !reset(c.settings)) return false;
  StartPagePrinter(printer_);
  SetLastError(ERROR_SUCCESS);
  if (!f.StartPage(dc_.so)) return fail_call("DrvStartPage");
  if (dc_.info.banding) {
    POINTL origin{0, 0};
    SetLastError(ERROR_SUCCESS);
    if (!f.StartBanding(dc_.so, &origin)) return fail_call("DrvStartBanding");
    for (int band = 0;; ++band) {
      if (band >= kMaxBands) return fail("the driver never ended the page's bands", ERROR_INVALID_DATA);
      if (!draw(index, origin)) return false;
      SetLastError(ERROR_SUCCESS);
      if (!f.NextBand(dc_.so, &origin)) return fail_call("DrvNextBand");
      if (origin.x == -1 && origin.y == -1) break;
    }
  } else {
    if (!draw(index, POINTL{0, 0})) return false;
    SetLastError(ERROR_SUCCESS);
    if (!f.SendPage(dc_.so)) return fail_call("DrvSendPage");
  }
  EndPagePrinter(printer_);
  return true;
}

bool Session::run() {
  if (!req_.source) return fail("no page source", ERROR_INVALID_PARAMETER);
  if (!open_printer()) return false;
  std::u16string path = req_.module;
  if (path.empty()) {
    std::string why;
    path = graphics_module_path(printer_, &res_->module_origin, &why);
    if (path.empty()) return fail(why, ERROR_MOD_NOT_FOUND);
  }
  std::string why;
  if (!module_.load(path, &why)) {
    res_->error = why;
    res_->last_error = GetLastError();
    return false;
  }
  if (!enable(req_.settings, &dc_, nullptr)) return false;

  DOC_INFO_1W doc{const_cast<LPWSTR>(req_.document.c_str()),
                  req_.output_file.empty() ? nullptr : const_cast<LPWSTR>(req_.output_file.c_str()),
                  const_cast<LPWSTR>(u"RAW")};
  res_->job_id = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  if (res_->job_id == 0) return fail("cannot start the spooler job", GetLastError());
  job_started_ = true;
  SetLastError(ERROR_SUCCESS);
  if (!module_.ddi().StartDoc(dc_.so, doc.pDocName, res_->job_id)) return fail_call("DrvStartDoc");
  doc_started_ = true;

  const int pages = req_.source->page_count();
  for (int i = 0; i < pages; ++i) {
    if (!print_page(i)) return false;
    res_->pages = i + 1;
    if (req_.on_page) req_.on_page(i + 1, pages, dc_.page);
  }
  SetLastError(ERROR_SUCCESS);
  doc_started_ = false;
  if (!module_.ddi().EndDoc(dc_.so, 0)) return fail_call("DrvEndDoc");
  job_started_ = false;
  if (!EndDocPrinter(printer_)) return fail("the spooler could not finish the job", GetLastError());
  return true;
}

void Session::teardown() {
  if (doc_started_ && dc_.so) module_.ddi().EndDoc(dc_.so, ED_ABORTDOC);
  if (job_started_) AbortPrinter(printer_);
  doc_started_ = job_started_ = false;
  if (module_.loaded()) disable(&dc_);
  module_.unload();
  if (printer_) ClosePrinter(printer_);
  printer_ = nullptr;
}

}  // namespace

PrintResult print_document(const PrintRequest& request) {
  PrintResult result;
  {
    Session session(request, &result);
    result.ok = session.run();
  }
  return result;
}
