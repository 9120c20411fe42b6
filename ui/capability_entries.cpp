// KLUI64's answers to applications and the spooler that need no user
// interface: device capabilities, job checks and settings conversion.
#include "module_state.h"

#include "common/capabilities/convert_devmode.h"
#include "common/capabilities/device_capabilities.h"
#include "common/capabilities/job_check.h"
#include "kernel/export.h"
#include "spooler/winddiui.h"

KL_EXPORT DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, void* output,
                                                 DEVMODEW* devmode) {
  return device_capabilities(printer, deviceName, capability, output, devmode, ui_string_module());
}

KL_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* query) {
  // The messages are the module's own texts, whatever the language module.
  return check_job(query, ui_module_instance());
}

KL_EXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size,
                                            DWORD mode) {
  return convert_devmode(printerName, in, out, size, mode, ui_string_module());
}
