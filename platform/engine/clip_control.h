// For the host, which plays GDI: clip objects to pass with drawing calls.
// Not part of the driver interface.
#pragma once

#include "engine/clipobj.h"
#include "kernel/windef.h"

// A clip object: DC_TRIVIAL with rclBounds `surface_bounds` when `clip` is
// null, else DC_RECT clipping to `clip` (an empty rectangle clips away
// everything). Null with ERROR_NOT_ENOUGH_MEMORY.
CLIPOBJ* kl_engine_create_clip(const RECTL& surface_bounds, const RECTL* clip);
void kl_engine_delete_clip(CLIPOBJ* clip);
// A clip object for the region made of `count` rectangles (right and bottom
// exclusive, not overlapping one another; empty ones are dropped):
// DC_COMPLEX with its rectangles to enumerate when more than one remains,
// else DC_RECT as above. Null with ERROR_INVALID_PARAMETER for a null
// array with a count, or ERROR_NOT_ENOUGH_MEMORY.
CLIPOBJ* kl_engine_create_region_clip(const RECTL* rects, ULONG count);
