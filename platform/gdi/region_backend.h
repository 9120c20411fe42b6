// The region value GDI's regions and clipping are built on. Until the
// region algebra lands this is the stand-in; see gdi/region_stand_in.h.
#pragma once

#include "gdi/region_stand_in.h"

using Region = RegionStandIn;
