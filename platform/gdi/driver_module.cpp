// Loading a driver module and reading its DRVFN table by function index.
#include "gdi/driver_module.h"

#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/strings.h"

namespace {

template <typename F>
F entry(HMODULE module, const char* name) {
  // GetProcAddress gives a generic function pointer; passing it through void (*)() first lets it
  // become any PFN_ type. A missing export gives null, which load tests.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

template <typename F>
void take(const DRVENABLEDATA& data, ULONG index, F* out) {
  // Every entry is scanned, so if an index appears twice the later pfn wins. An index that is not
  // in the table leaves *out as it was.
  for (ULONG i = 0; i < data.c; ++i)
    if (data.pdrvfn[i].iFunc == index) *out = reinterpret_cast<F>(reinterpret_cast<void (*)()>(data.pdrvfn[i].pfn));
}

}  // namespace

// The number always comes first, and only the listed codes gain a name, so an unlisted code reads
// just "error N".
std::string describe_error(DWORD code) {
  std::string s = "error " + std::to_string(code);
  switch (code) {
    case ERROR_CALL_NOT_IMPLEMENTED: return s + ", not built yet in the driver";
    case ERROR_INVALID_PARAMETER: return s + ", invalid parameter";
    case ERROR_NOT_ENOUGH_MEMORY: return s + ", out of memory";
    case ERROR_FILE_NOT_FOUND: return s + ", file not found";
    case ERROR_MOD_NOT_FOUND: return s + ", module not found";
    case ERROR_ACCESS_DENIED: return s + ", access denied";
    default: return s;
  }
}

bool DriverModule::load(const std::u16string& path, std::string* error) {
  // Releasing the current module first means a failed load leaves this object empty rather than
  // still holding the old driver.
  unload();
  const std::string name = kl_utf16_to_utf8(std::u16string_view(path));
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) {
    *error = "cannot load the driver module " + name + " (" + describe_error(GetLastError()) + ")";
    return false;
  }
  auto query = entry<PFN_DrvQueryDriverInfo>(module, "DrvQueryDriverInfo");
  auto enable = entry<PFN_DrvEnableDriver>(module, "DrvEnableDriver");
  auto disable = entry<PFN_DrvDisableDriver>(module, "DrvDisableDriver");
  DWORD user_mode = 0, needed = 0;
  // The three exports are checked before any is called. The query must succeed and read back
  // user_mode as 1, or the module is rejected.
  if (!query || !enable || !disable) {
    *error = name + " is not a graphics driver: DrvQueryDriverInfo, DrvEnableDriver or DrvDisableDriver missing";
  } else if (!query(DRVQUERY_USERMODE, &user_mode, sizeof user_mode, &needed) || user_mode != 1) {
    *error = name + " does not run in user mode (DrvQueryDriverInfo: " + describe_error(GetLastError()) + ")";
  } else {
    DRVENABLEDATA data{};
    // From here on the driver is enabled, so each later failure calls disable() before the shared
    // FreeLibrary below.
    if (!enable(DDI_DRIVER_VERSION_NT5, sizeof data, &data)) {
      *error = "DrvEnableDriver failed (" + describe_error(GetLastError()) + ")";
    } else if (!data.pdrvfn || data.c == 0) {
      *error = "DrvEnableDriver gave an empty function table";
      disable();
    } else {
      DdiFunctions f;
      take(data, INDEX_DrvEnablePDEV, &f.EnablePDEV);
      take(data, INDEX_DrvCompletePDEV, &f.CompletePDEV);
      take(data, INDEX_DrvResetPDEV, &f.ResetPDEV);
      take(data, INDEX_DrvDisablePDEV, &f.DisablePDEV);
      take(data, INDEX_DrvEnableSurface, &f.EnableSurface);
      take(data, INDEX_DrvDisableSurface, &f.DisableSurface);
      take(data, INDEX_DrvStartDoc, &f.StartDoc);
      take(data, INDEX_DrvEndDoc, &f.EndDoc);
      take(data, INDEX_DrvStartPage, &f.StartPage);
      take(data, INDEX_DrvSendPage, &f.SendPage);
      take(data, INDEX_DrvStartBanding, &f.StartBanding);
      take(data, INDEX_DrvNextBand, &f.NextBand);
      take(data, INDEX_DrvCopyBits, &f.CopyBits);
      take(data, INDEX_DrvBitBlt, &f.BitBlt);
      take(data, INDEX_DrvStretchBlt, &f.StretchBlt);
      take(data, INDEX_DrvEscape, &f.Escape);
      take(data, INDEX_DrvStrokePath, &f.StrokePath);
      take(data, INDEX_DrvFillPath, &f.FillPath);
      take(data, INDEX_DrvStrokeAndFillPath, &f.StrokeAndFillPath);
      take(data, INDEX_DrvTextOut, &f.TextOut);
      take(data, INDEX_DrvQueryFont, &f.QueryFont);
      take(data, INDEX_DrvQueryFontTree, &f.QueryFontTree);
      take(data, INDEX_DrvQueryAdvanceWidths, &f.QueryAdvanceWidths);
      take(data, INDEX_DrvDestroyFont, &f.DestroyFont);
      // Only these eleven handlers are required. load does not check ResetPDEV, Escape or the
      // blit, path, text and font entries.
      if (!f.EnablePDEV || !f.CompletePDEV || !f.DisablePDEV || !f.EnableSurface || !f.DisableSurface ||
          !f.StartDoc || !f.EndDoc || !f.StartPage || !f.SendPage || !f.StartBanding || !f.NextBand) {
        *error = "the driver's function table lacks a handler GDI needs";
        disable();
      } else {
        module_ = module;
        disable_ = disable;
        ddi_ = f;
        // The table stays in the driver's memory and is only pointed at. unload clears the pointer
        // when the module goes.
        table_ = data.pdrvfn;
        table_size_ = data.c;
        return true;
      }
    }
  }
  // Every failure after LoadLibraryW ends here, so the module is freed on each path that does not
  // keep it.
  FreeLibrary(module);
  return false;
}

void DriverModule::unload() {
  if (!module_) return;
  // DrvDisableDriver is code inside the module, so it has to run before FreeLibrary unmaps it.
  disable_();
  FreeLibrary(module_);
  module_ = nullptr;
  disable_ = nullptr;
  ddi_ = {};
  table_ = nullptr;
  table_size_ = 0;
}

void DriverModule::adopt(DriverModule& o) {
  // Without this check, unload() would free our own module and then copy the cleared fields back,
  // losing it.
  if (&o == this) return;
  unload();
  module_ = o.module_;
  disable_ = o.disable_;
  ddi_ = o.ddi_;
  table_ = o.table_;
  table_size_ = o.table_size_;
  // Clearing the source stops its destructor from disabling and freeing the module this object now
  // holds.
  o.module_ = nullptr;
  o.disable_ = nullptr;
  o.ddi_ = {};
  o.table_ = nullptr;
  o.table_size_ = 0;
}
