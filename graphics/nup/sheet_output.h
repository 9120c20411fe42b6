// Sending a composed surface (an N-up sheet, a poster tile or a slice of
// one) with the raster method for its language and resolution: HBP raster;
// in PCL the advanced block transfer when the advanced-transfer condition
// holds, else the row method (the 1200-dpi row method at 1200 dpi). The
// page's deferred eject is left as the caller had it: the methods' N-up
// eject rule is for the bands of pages, not for the sheet they make.
#pragma once

#include "band/raster_dispatch.h"

struct DriverPdev;
struct SURFOBJ;

void send_composed(DriverPdev* pdev, SURFOBJ* so, const BandPlacement& place);

// The placement of a surface sent whole as one band of `rows` rows
// (portrait) at `resolution`.
BandPlacement whole_surface_placement(LONG rows, bool bottomUp, LONG resolution);
