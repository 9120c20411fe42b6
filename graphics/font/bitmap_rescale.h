// Rescaling a bitmap face's metrics from the resolution they are stated
// for (ptlAspect.x, 300 dpi in the records) to the device's.
#pragma once

#include "kernel/windef.h"

// Scales the record's metrics and widths by the whole ratio between
// `resolution` and its ptlAspect.x, then sets ptlAspect to the resolution,
// so a second call changes nothing. A zero on either side leaves it alone.
void rescale_bitmap_face(void* resource, LONG resolution);
