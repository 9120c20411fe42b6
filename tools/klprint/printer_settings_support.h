// What klprint needs of a printer's settings beyond the spooler: its model,
// its printer data at installation, its effective default settings record,
// and the built-in default printer that commands use when no printer is
// named.
#pragma once

#include <string>

#include "common/settings/driver_devmode.h"
#include "default_printer.h"
#include "kernel/windef.h"

struct ModelData;

// Makes sure the built-in printer (kBuiltInPrinterName) exists (on the built-in model),
// adding it on first use. False with `error` when it cannot be added.
bool ensure_default_printer(std::string* error);

// The compiled model of the printer's driver, or nullptr with `error`.
ModelData* load_printer_model(HANDLE printer, std::string* error);

// Writes the printer's first printer settings (with the install-time
// defaults) when the driver's interface module has not written them at
// the printer's initialisation. `printer` needs administer access.
bool write_initial_printer_data(HANDLE printer, std::string* error);

// The printer's effective default record, as the interface module's sheet
// state holds it: the defaults of its model and defaults file, its stored
// default record merged over them, its printer data applied, the processor
// block derived and the print-log names filled. `model` is not consulted
// (the sheet state takes the model of the printer's driver).
bool effective_default_record(HANDLE printer, const ModelData* model, DriverDevmode* out,
                              std::string* error);
