// A band of a poster drawn tile by tile holds what GDI drew of the
// enlarged page under it, which past the tile's edges (the band surface is
// rounded up to whole bytes or words) belongs to the next tile. That part
// is whitened before the band is sent, so each sheet prints its own tile.
#pragma once

struct DriverPdev;
struct SURFOBJ;

void poster_clip_band(const DriverPdev* pdev, SURFOBJ* band);
