// Grey rendering: the 8-bit band GDI drew is converted into the 1-bit
// band the raster methods send. Filled in by the halftone work; until then
// the conversion leaves the 1-bit band white.
#pragma once

struct DriverPdev;
struct SURFOBJ;

void grey_to_mono(DriverPdev* pdev, SURFOBJ* grey, SURFOBJ* mono);
