// For GDI: the XFORMOBJs it passes with geometric lines and fonts. Not
// part of the driver interface.
#pragma once

#include "engine/xformobj.h"

// A transform of the 2x2 matrix and offset of `m` (offsets in device
// pixels). Null with ERROR_INVALID_PARAMETER for a null `m` or a value
// that is not finite, or ERROR_NOT_ENOUGH_MEMORY.
XFORMOBJ* kl_engine_create_xform(const XFORML* m);
void kl_engine_delete_xform(XFORMOBJ* xform);
