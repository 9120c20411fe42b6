// DrvUpgradePrinter: the spooler upgrades a printer to a new version of
// the driver. Under the module's critical section, with the model loaded
// afresh: user forms that duplicate the model's are replaced by printer
// forms, the PrinterSettings are brought to the current version and
// written with the install-time defaults, and an old-format TrayFormTable
// is rewritten. TRUE when the model loaded and the last two succeeded.
#include "common/model/model_cache.h"
#include "common/settings/file_list.h"
#include "common/settings/printer_forms.h"
#include "common/settings/printer_settings_install.h"
#include "common/settings/tray_form_table.h"
#include "kernel/errors.h"
#include "module_state.h"
#include "kernel/export.h"
#include "spooler/winddiui.h"
#include "spooler/winspool.h"

namespace {

BOOL upgrade_opened(HANDLE printer) {
  std::u16string modelPath;
  ModelData* model =
      printer_data_file(printer, modelPath) ? model_cache_acquire(modelPath.c_str(), false, nullptr) : nullptr;
  if (model == nullptr) return FALSE;
  upgrade_model_forms(printer, model);
  const bool settings = install_printer_settings(printer, model, ui_module_instance()) != 0;
  const bool trays = upgrade_tray_form_table(printer) != FALSE;
  model_cache_release(model);
  return settings && trays ? TRUE : FALSE;
}

}  // namespace

KL_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE info) {
  const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1W*>(info);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (level != 1 || upgrade == nullptr || upgrade->pPrinterName == nullptr ||
      !OpenPrinterW(upgrade->pPrinterName, &printer, &all)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  EnterCriticalSection(ui_module_lock());
  const BOOL ok = upgrade_opened(printer);
  LeaveCriticalSection(ui_module_lock());
  ClosePrinter(printer);
  return ok;
}
