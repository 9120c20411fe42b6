// Private to the engine: the driver functions recorded for a device.
#pragma once

#include "engine/ddi_types.h"

// The driver's function at DDI index `index`, or null when the device is
// unknown or the driver did not give one.
PFN kl_engine_device_function(HDEV device, ULONG index);
