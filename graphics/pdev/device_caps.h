// What a device context reports to GDI: GDIINFO (resolution, sizes,
// offsets, halftone description) and DEVINFO (capabilities, default fonts,
// dither cell, default palette).
#pragma once

#include "engine/devinfo.h"
#include "engine/gdiinfo.h"
#include "pdev/driver_pdev.h"

// The whole record, before it is cut to GDI's size.
void build_gdiinfo(DriverPdev* pdev, GDIINFO* out);
// GDIINFO as GDI sees it around an N-up sheet in landscape: measured with
// the page geometry turned, then put back.
void build_gdiinfo_for_layout(DriverPdev* pdev, GDIINFO* out);
// DEVINFO and the default palette (the previous one deleted first).
// FALSE when the palette cannot be created.
BOOL build_devinfo(DriverPdev* pdev, DEVINFO* out);
// The fit-to-paper percentage (100 without fit to paper).
LONG fit_percentage(const DriverPdev* pdev);
