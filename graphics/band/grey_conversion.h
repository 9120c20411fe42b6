// Grey rendering: the 8-bit band GDI drew is converted into the 1-bit
// band the raster methods send. Filled in by the halftone work; until then
// the conversion fails with ERROR_CALL_NOT_IMPLEMENTED, so a grey page is
// refused instead of printing blank.
#pragma once

struct DriverPdev;
struct SURFOBJ;

// FALSE when the band could not be converted (the last error says why).
bool grey_to_mono(DriverPdev* pdev, SURFOBJ* grey, SURFOBJ* mono);
