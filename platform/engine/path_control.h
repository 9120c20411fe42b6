// For GDI: paths it builds for itself. Not part of the driver interface.
#pragma once

#include "engine/lineattrs.h"
#include "engine/pathobj.h"
#include "engine/xformobj.h"

// The outline of `ppo` stroked with the geometric pen `pla` (width, caps,
// joins, miter limit; world units taken to the device by `pxo`, null for
// pixels), as a new path of closed figures to be filled with
// FP_WINDINGMODE (WidenPath). The caller frees it with EngDeletePath. Null
// with ERROR_INVALID_PARAMETER for a foreign path, a missing or cosmetic
// pen or an unusable width, or ERROR_NOT_ENOUGH_MEMORY.
PATHOBJ* kl_engine_widen_path(PATHOBJ* ppo, XFORMOBJ* pxo, const LINEATTRS* pla);
