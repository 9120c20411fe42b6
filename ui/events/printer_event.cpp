// DrvPrinterEvent: the spooler tells the interface module that a printer
// was initialised or its cache refreshed; both prepare the printer's
// stored data (printer_preparation.h). Other events need nothing.
//
// A cache refresh runs in the spooler's own identity: the module reverts
// to it through the spooler's RevertToPrinterSelf and returns to the
// client's identity with the token that call gave. The refresh fails only
// when those two functions cannot be had.
#include "events/printer_preparation.h"
#include "kernel/modules.h"
#include "kernel/export.h"
#include "spooler/winddiui.h"
#include "spooler/winspool.h"

namespace {

using RevertFn = HANDLE (*)();
using ImpersonateFn = BOOL (*)(HANDLE);

void prepare_opened(LPWSTR printerName, PRINTER_DEFAULTSW* defaults, PreparationKind kind) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName, &printer, defaults)) return;
  prepare_printer(printer, kind);
  ClosePrinter(printer);
}

BOOL refresh_cache(LPWSTR printerName) {
  HMODULE spooler = LoadLibraryW(u"spoolss.dll");
  if (spooler == nullptr) return FALSE;
  auto revert = reinterpret_cast<RevertFn>(GetProcAddress(spooler, "RevertToPrinterSelf"));
  auto impersonate = reinterpret_cast<ImpersonateFn>(GetProcAddress(spooler, "ImpersonatePrinterClient"));
  if (revert == nullptr || impersonate == nullptr) {
    FreeLibrary(spooler);
    return FALSE;
  }
  HANDLE token = revert();
  prepare_opened(printerName, nullptr, PreparationKind::CacheRefresh);
  impersonate(token);
  FreeLibrary(spooler);
  return TRUE;
}

}  // namespace

KL_EXPORT BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD, LPARAM) {
  if (event == PRINTER_EVENT_INITIALIZE) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    prepare_opened(printerName, &all, PreparationKind::Initialize);
  } else if (event == PRINTER_EVENT_CACHE_REFRESH) {
    return refresh_cache(printerName);
  }
  return TRUE;
}
