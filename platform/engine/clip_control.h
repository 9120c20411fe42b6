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
