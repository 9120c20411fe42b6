// klprint's printer settings support; see printer_settings_support.h.
#include "printer_settings_support.h"

#include "commands.h"
#include "common/model/model_loader.h"
#include "common/settings/file_list.h"
#include "common/settings/printer_settings_install.h"
#include "common/settings/sheet_state.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace {

std::string narrow(const std::u16string& s) { return kl_utf16_to_utf8(s.c_str()); }

}  // namespace

// Runs the same path as "klprint printer add NAME" (built-in model, default port), so the default
// printer matches one added by hand; an existing printer of that name is kept as it is.
bool ensure_default_printer(std::string* error) {
  if (!ensure_system_root()) {
    *error = "no system root: set KL_SYSTEM_ROOT or HOME";
    return false;
  }
  const std::u16string name = kl_utf8_to_utf16(kBuiltInPrinterName);
  HANDLE existing = nullptr;
  if (OpenPrinterW(name.c_str(), &existing, nullptr)) {
    ClosePrinter(existing);
    return true;
  }
  // Mutable arrays because argv wants char*; the trailing nullptr mirrors a real argv.
  char add[] = "add";
  char printer[] = "printer";
  std::string nameArg = kBuiltInPrinterName;
  char* argv[] = {printer, add, nameArg.data(), nullptr};
  if (run_printer(3, argv) != 0) {
    *error = "cannot add the default printer";
    return false;
  }
  return true;
}

// The caller owns a returned model and frees it with free_model_data.
ModelData* load_printer_model(HANDLE printer, std::string* error) {
  std::u16string path;
  if (!printer_data_file(printer, path)) {
    *error = "the printer's driver names no model";
    return nullptr;
  }
  ModelError e = ModelError::None;
  ModelData* md = load_model_for_ui(path.c_str(), &e);
  if (md == nullptr) *error = "the model " + narrow(path) + " is not usable: " + model_error_text(e);
  return md;
}

bool write_initial_printer_data(HANDLE printer, std::string* error) {
  // The driver's interface module has written them when the spooler
  // initialised the printer; klprint steps in only where it had none.
  DWORD type = 0, needed = 0;
  // A size query with no buffer: success or ERROR_MORE_DATA both mean the value exists, so nothing
  // is rewritten.
  const DWORD stored = GetPrinterDataW(printer, u"PrinterData", &type, nullptr, 0, &needed);
  if (stored == ERROR_SUCCESS || stored == ERROR_MORE_DATA) return true;
  ModelData* md = load_printer_model(printer, error);
  if (md == nullptr) return false;
  // Nonzero means success; GetLastError is read for the message only when it fails.
  const int ok = install_printer_settings(printer, md, nullptr);
  free_model_data(md);
  if (!ok) *error = "cannot write the printer settings: error " + std::to_string(GetLastError());
  return ok != 0;
}

// The settings are copied out before the sheet state is destroyed, so out stays valid afterwards.
bool effective_default_record(HANDLE printer, const ModelData*, DriverDevmode* out, std::string* error) {
  // The record the interface module gives an application that asks for
  // the printer's defaults.
  SheetState* state = create_sheet_state(printer, nullptr);
  if (state == nullptr) {
    *error = "cannot build the printer's settings: error " + std::to_string(GetLastError());
    return false;
  }
  *out = state->settings;
  destroy_sheet_state(state);
  return true;
}
