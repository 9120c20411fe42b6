// The printer side of a device context: enabling the driver's device
// (DrvEnablePDEV, DrvCompletePDEV, DrvEnableSurface), and taking it down in
// reverse, the document left by DrvEndDoc(ED_ABORTDOC) and AbortPrinter
// when it was still open.
#pragma once

#include "gdi/dc_private.h"

// Enables a device on `dev` (module loaded, printer open); with `replaced`
// the driver's DrvResetPDEV moves the old device's state over. False with
// the last error.
bool printer_enable(PrinterDevice* dev, const DEVMODEW* settings, PrinterDevice* replaced);
// Disables the enabled device only (surface, PDEV, engine device).
void printer_disable(PrinterDevice* dev);
// Everything: open document, device, module, printer handle.
void printer_teardown(PrinterDevice* dev);
