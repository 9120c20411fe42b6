// The manual-duplex binding steps of the band dispatch (raster_targets.h):
// the binding shift of a spooled two-sided job and the duplex-unit binding
// path at 1200 dpi. They belong to the spool-file work; until it fills
// them in, no band is shifted and the path never applies.
#include "band/raster_targets.h"

void band_binding_shift(DriverPdev*, SURFOBJ*) {}
bool band_duplex_binding_1200_applies(const DriverPdev*) { return false; }
void band_duplex_binding_1200(DriverPdev*, SURFOBJ*, const BandPlacement&) {}
