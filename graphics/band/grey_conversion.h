// Grey rendering: the 8-bit band GDI drew is reduced to the 1-bit band the
// raster methods send, through the threshold matrix of the resolution.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;
struct SURFOBJ;

// Reduces `grey` (8 bits per pixel, 0 black .. 255 white) into `mono`
// (1 bit per pixel, set meaning white), both the size of the band. The
// matrix is laid from the page's origin: pixel (x, y) of the band is read
// at page row y + band origin y and column x + band origin x. Pixels past
// the band's width are white. FALSE with ERROR_INVALID_PARAMETER when the
// surfaces are not an 8-bit and a 1-bit bitmap of the same size.
bool reduce_grey_band(const DriverPdev* pdev, const SURFOBJ* grey, SURFOBJ* mono);

// The band flow's call: reduce_grey_band.
bool grey_to_mono(DriverPdev* pdev, SURFOBJ* grey, SURFOBJ* mono);
