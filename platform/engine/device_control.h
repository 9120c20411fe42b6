// For the host, which plays GDI: the engine's record of an enabled device.
// The host opens the printer, creates a device for it, passes the HDEV to
// DrvEnablePDEV and DrvCompletePDEV, tells the device the driver's PDEV,
// and deletes the device after DrvDisablePDEV. Not part of the driver
// interface.
#pragma once

#include "engine/ddi_types.h"
#include "kernel/windef.h"

// A device for the spooler printer handle `printer`, which the host keeps
// open for the device's life (the device does not close it). Null with
// ERROR_INVALID_HANDLE for a null printer, or ERROR_NOT_ENOUGH_MEMORY.
HDEV kl_engine_create_device(HANDLE printer);
// False with ERROR_INVALID_HANDLE for an unknown device.
bool kl_engine_delete_device(HDEV device);
// Records the PDEV the driver returned for this device; surfaces
// associated with the device afterwards carry it in SURFOBJ.dhpdev.
bool kl_engine_set_device_pdev(HDEV device, DHPDEV pdev);

struct KlDeviceInfo {
  HANDLE printer;
  DHPDEV pdev;  // null until kl_engine_set_device_pdev
};
// False with ERROR_INVALID_HANDLE for an unknown device.
bool kl_engine_device_info(HDEV device, KlDeviceInfo* info);

// Records the driver's DDI functions (its DrvEnableDriver table) for this
// device, so that the engine can call back into the driver
// (DrvRealizeBrush). False with ERROR_INVALID_HANDLE for an unknown device.
struct DRVFN;
bool kl_engine_set_device_functions(HDEV device, const DRVFN* functions, ULONG count);
