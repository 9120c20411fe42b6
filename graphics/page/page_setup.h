// Page setup commands: orientation, media type, paper source and paper
// size for PCL pages, the same source and size choice for HBP with its
// page parameter records, and the registration offsets that place the
// image on the sheet. Paper source and size are the model's own
// invocation strings (InputSlot, ManualFeed, PageSize, PageRegion,
// CustomPageSize); the driver only picks the option.
#pragma once

#include "pdev/driver_pdev.h"

// Page setup modes.
constexpr WORD PAGE_SETUP_FIRST = 1;
constexpr WORD PAGE_SETUP_OTHER = 2;        // the other pages' source
constexpr WORD PAGE_SETUP_FORCE_FEED = 0x8000;  // write the manual-feed state anyway

// DMBIN values the bin rules use.
constexpr DWORD BIN_UPPER = 1;
constexpr DWORD BIN_LOWER = 2;
constexpr DWORD BIN_MANUAL = 4;
constexpr DWORD BIN_ENVMANUAL = 6;
constexpr DWORD BIN_AUTO = 7;
constexpr DWORD BIN_FORMSOURCE = 15;
constexpr DWORD BIN_MODEL_FIRST = 256;

// The bin a page is fed from, by the printer's tray layout.
DWORD effective_bin(const DriverPdev* pdev, WORD mode);
BOOL pcl_page_setup(DriverPdev* pdev, WORD mode);
BOOL hbp_page_setup(DriverPdev* pdev, WORD mode);
// "@L" resolution, "@E" toner save, "@J" media, "@M" error print.
BOOL hbp_page_parameters(DriverPdev* pdev);
// \e&l#U and \e&l#Z for the current page.
BOOL registration_offsets(DriverPdev* pdev);
// Whether the current page is printed on the back of a duplex-unit sheet.
bool back_side_of_duplex_sheet(const DriverPdev* pdev);
// The left and top offsets in decipoints that registration_offsets writes.
void registration_values(const DriverPdev* pdev, LONG* left, LONG* top);
