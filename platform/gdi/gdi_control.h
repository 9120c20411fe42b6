// For programs of this system that play an application with more control
// than CreateDCW gives: a printer DC on a named graphics module, and which
// rule chose the module. Not part of GDI's application interface.
#pragma once

#include "engine/wingdi.h"
#include "kernel/windef.h"

// CreateDCW for `printer` with the graphics module at the Windows path
// `module_path` (null: the printer's own, see gdi/driver_path.h).
HDC kl_gdi_create_printer_dc(LPCWSTR printer, const DEVMODEW* settings, LPCWSTR module_path);
// Which rule chose a printer DC's module ("" when given explicitly).
const char* kl_gdi_module_origin(HDC hdc);
