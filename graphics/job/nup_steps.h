// The N-up and poster composition steps of the page flow: the sheet that
// collects the pages of an N-up sheet, and the composition of bands into
// sheets and poster tiles. Called at their places in the flow; built in
// nup/ (nup_sheet.cpp, poster_tiles.cpp).
#pragma once

#include "kernel/windef.h"

struct DriverPdev;
struct SURFOBJ;

// Resets the N-up bookkeeping of a new document.
void nup_reset(DriverPdev* pdev);
// Whether an N-up sheet is open.
bool nup_sheet_open(const DriverPdev* pdev);
// Whether the settings differ from those the open sheet began with.
bool nup_sheet_settings_changed(const DriverPdev* pdev);
// Creates the sheet surface when none exists; FALSE when it cannot be had.
BOOL nup_open_sheet(DriverPdev* pdev);
// Sends the open sheet with the raster methods.
void nup_emit_sheet(DriverPdev* pdev);
// Deletes the sheet surface.
void nup_delete_sheet(DriverPdev* pdev);
// Places a band on the N-up sheet, or cuts a poster surface into tiles.
void nup_compose_band(DriverPdev* pdev, SURFOBJ* band);
void poster_compose(DriverPdev* pdev, SURFOBJ* band);
