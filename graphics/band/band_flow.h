// The page flow through the band surface: DrvStartBanding, DrvNextBand and
// DrvSendPage run the band routine; the page's end ejects it.
//
// Band flow of one page:
//   DrvStartPage -> DrvStartBanding (index 0, first origin)
//     -> GDI draws the band -> DrvNextBand: send band i, advance, next
//        origin ... -> the last band: end of page, origin (-1, -1)
//   or DrvStartPage -> GDI draws the page -> DrvSendPage: one band at (0, 0)
// A poster without a poster surface runs the bands of every tile in turn;
// each tile ends as a page of its own (ejected) and the next tile's first
// origin is returned until the last tile is done.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;
struct SURFOBJ;

// Band index 0 and the origin (0, 0): the band position state of a page.
void band_reset_position(DriverPdev* pdev);
// The origin of the current band into pdev->band.origin; false when the
// page is done.
bool band_next_origin(DriverPdev* pdev);
// "\f" in PCL, the HBP end of page otherwise.
void eject_page(DriverPdev* pdev);
// What a finished sheet owes after its raster: the end-of-page macro call,
// the macro end, the eject, a flush and the spool page record.
void finish_sheet_output(DriverPdev* pdev);
// The band routine: sends the current band, advances, ends the page when
// no band remains; TRUE.
BOOL band_routine(DriverPdev* pdev, POINTL* next);
