// The entry check shared by every handler that receives a device context:
// a non-null DriverPdev whose leading and trailing signatures both hold.
// On failure the caller has ERROR_INVALID_PARAMETER as its last error.
#pragma once

#include "pdev/driver_pdev.h"

// The DriverPdev behind `dhpdev`, or null (last error set) when it is not one.
DriverPdev* checked_pdev(DHPDEV dhpdev);
// The same for a surface whose dhpdev leads to a DriverPdev.
DriverPdev* checked_pdev(const SURFOBJ* surface);
// The test alone, without touching the last error.
bool pdev_signatures_hold(const DriverPdev* pdev);
