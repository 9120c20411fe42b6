// Engine services that answer for the device a driver was enabled on
// (its HDEV): which printer it is and which driver data file serves it.
// The host creates devices through engine/device_control.h.
#pragma once

#include "engine/ddi_types.h"
#include "kernel/windef.h"

extern "C" {
// The full path of the printer driver's data file (DRIVER_INFO_2 pDataFile
// of the device's printer). The string belongs to the engine and stays
// valid while the device exists. Null with ERROR_INVALID_HANDLE for an
// unknown device, or with the spooler's error when the printer's driver
// cannot be read.
LPWSTR EngGetPrinterDataFileName(HDEV hdev);
}
