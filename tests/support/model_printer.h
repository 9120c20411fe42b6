// A printer of a sample model for tests of the graphics driver: the model
// file copied from the build's models into the driver folder of a fresh
// system root, the test driver and printer "Office" added on `port`, the
// printer opened for use, and the model loaded as the graphics driver loads
// it. The process state DllMain and DrvEnableDriver would set up in a loaded
// driver is prepared once.
//
//   ModelPrinter p = install_model_printer(root_, "K52E", u"NUL");
//   ...
//   free_model_data(p.model);
//   ClosePrinter(p.printer);
#pragma once

#include <string>

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"
#include "temp_system_root.h"

struct ModelData;

struct ModelPrinter {
  HANDLE printer = nullptr;  // opened with PRINTER_ACCESS_USE; the caller closes it
  ModelData* model = nullptr;  // the caller frees it with free_model_data
};

// Failures are reported as test failures; what failed is left null.
// `extra` is appended to the model's text (more statements).
ModelPrinter install_model_printer(TempSystemRoot& root, const std::string& model, const WCHAR* port,
                                   const std::string& extra = "");

// The model's default settings record for the printer, built as the
// graphics driver builds it, for a test to change.
DriverDevmode model_default_record(ModelData* model, HANDLE printer);
