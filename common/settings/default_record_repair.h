// The repair of a printer's default settings record (the printer's own,
// GetPrinterW level 8), run when the interface module builds its sheet
// state: a stored record that is not the driver's current kind (another
// dmSpecVersion, dmDriverVersion or dmDriverExtra) is replaced by the
// driver's defaults.
//
// The replacement is written through a handle opened with full access on
// the printer named after the driver (PRINTER_INFO_2 pDriverName), as the
// driver has always done it; when no printer of that name can be opened,
// nothing is replaced.
#pragma once

#include "common/model/model_data.h"
#include "kernel/windef.h"

// TRUE when the printer's record was replaced, in which case the caller
// does not merge its own incoming record over it.
BOOL repair_default_record(HANDLE printer, const ModelData* model, HMODULE strings);
