// DrvConvertDevMode; see convert_devmode.h.
#include "common/capabilities/convert_devmode.h"

#include <vector>

#include "common/model/model_loader.h"
#include "common/settings/devmode_copy.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/driver_devmode.h"
#include "common/settings/file_list.h"
#include "common/settings/metric_locale.h"
#include "common/settings/printer_info.h"
#include "kernel/errors.h"
#include "spooler/winddiui.h"

namespace {

// Sets the thread's last error and returns FALSE in one expression, so each failure path both
// reports a code and ends the call.
BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL convert_current(const DEVMODEW* in, DEVMODEW* out, LONG* size) {
  if (!in || !out) return fail(ERROR_INVALID_PARAMETER);
  // The room needed is what the caller's output record declares for itself, public plus private
  // bytes; e.g. dmSize 220 and dmDriverExtra 100 need *size of at least 320. A negative result
  // from copy_devmode counts as failure.
  const LONG needed = static_cast<LONG>(out->dmSize) + out->dmDriverExtra;
  if (*size < needed || copy_devmode(in, out) < 0) return fail(ERROR_INVALID_PARAMETER);
  *size = needed;
  return TRUE;
}

BOOL convert_351(const DEVMODEW* in, DEVMODEW* out, LONG* size) {
  // A missing output or a short buffer reports kConvert351Size through *size, so the caller can
  // size a second call. This is tested before `in`, so a sizing call may pass no input record.
  if (!out || *size < kConvert351Size) {
    *size = kConvert351Size;
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  if (!in) return fail(ERROR_INVALID_PARAMETER);
  // The output header is stamped with the old layout before the copy, so copy_devmode sees a
  // 188-byte public part and 112 private bytes as its destination's sizes.
  out->dmSpecVersion = 0x0320;
  out->dmSize = 188;
  out->dmDriverVersion = 0x0350;
  out->dmDriverExtra = kConvert351Size - 188;
  if (copy_devmode(in, out) < 0) return fail(ERROR_INVALID_PARAMETER);
  *size = kConvert351Size;
  return TRUE;
}

// The driver's name and its model, read afresh, for the printer `name`.
BOOL driver_default(LPCWSTR name, DEVMODEW* out, HMODULE strings) {
  HANDLE printer = nullptr;
  // Returns FALSE without setting a last error when there is no name or the printer cannot be
  // opened.
  if (!name || !OpenPrinterW(name, &printer, nullptr)) return FALSE;
  BOOL ok = FALSE;
  const std::vector<BYTE> info = read_printer_info(printer, 2);
  std::u16string data_file;
  // The level-2 info must hold a whole PRINTER_INFO_2W before its driver name is read, and the
  // printer's data file must be found before a model can be loaded.
  if (info.size() >= sizeof(PRINTER_INFO_2W) && printer_data_file(printer, data_file)) {
    ModelData* model = load_model_for_ui(data_file.c_str(), nullptr);
    if (model) {
      const DevmodeDefaultsInput input{reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDriverName, model,
                                       user_locale_is_metric(), printer, nullptr, strings, FALSE};
      ok = build_default_devmode(reinterpret_cast<DriverDevmode*>(out), input) ? TRUE : FALSE;
      free_model_data(model);
    }
  }
  // Reached on every path after a successful open, so the handle is closed whether or not the
  // defaults were built.
  ClosePrinter(printer);
  return ok;
}

}  // namespace

BOOL convert_devmode(LPCWSTR printerName, const DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode,
                     HMODULE strings) {
  if (!size) return fail(ERROR_INVALID_PARAMETER);
  switch (mode) {
    case CDM_CONVERT: return convert_current(in, out, size);
    case CDM_CONVERT351: return convert_351(in, out, size);
    case CDM_DRIVER_DEFAULT:
      // The full DriverDevmode size is reported both when refusing a short buffer and before
      // building, so *size is set even if driver_default then fails.
      if (!out || *size < static_cast<LONG>(sizeof(DriverDevmode))) {
        *size = sizeof(DriverDevmode);
        return fail(ERROR_INSUFFICIENT_BUFFER);
      }
      *size = sizeof(DriverDevmode);
      return driver_default(printerName, out, strings);
    default:
      // Any other mode returns FALSE and leaves the last error as it was.
      return FALSE;
  }
}
