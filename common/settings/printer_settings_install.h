// The printer settings step of a printer's installation and upgrade: the
// stored PrinterSettings (or a freshly built one, an older version
// converted), its languageIndex computed from the interface module's
// language names, written back with the install-time defaults. The
// interface module's printer events and klprint's printer add share it.
#pragma once

#include "common/model/model_data.h"
#include "kernel/windef.h"

// `strings`: the module whose string table names the languages (NULL:
// languageIndex 0). `printer` needs administer access. Returns 1 when the
// record was written (write_printer_settings), else 0.
int install_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings);
