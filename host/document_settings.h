// The settings record a document starts from, as an application gets it
// from the interface module (the sheet state's working record): the
// driver's defaults for the printer's model, the printer's stored default
// record merged over them, the printer data and the print-log names; then
// the settings the user gave by name.
#pragma once

#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

// False with a message for a bad setting or a resolution the model does
// not offer (the message lists the ones it does); a model or stored record that
// cannot be read leaves the defaults of a model without options.
bool document_settings(HANDLE printer, const std::u16string& printer_name, const std::vector<std::string>& settings,
                       DriverDevmode* out, std::string* error);

// The model description of the printer's driver (DRIVER_INFO_2 pDataFile),
// or empty.
std::u16string printer_model_path(HANDLE printer);
