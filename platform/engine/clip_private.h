// Private to the engine: the rectangles a drawing call is clipped to.
#pragma once

#include <vector>

#include "engine/clipobj.h"
#include "kernel/windef.h"

// The rectangles of `pco` that drawing may touch: none for DC_TRIVIAL or
// null (the caller draws unclipped), the bounds for DC_RECT, the region's
// rectangles for DC_COMPLEX. False with ERROR_INVALID_PARAMETER for a
// complex clip object the engine did not make, or ERROR_NOT_ENOUGH_MEMORY.
bool kl_clip_rectangles(const CLIPOBJ* pco, std::vector<RECTL>* out);
