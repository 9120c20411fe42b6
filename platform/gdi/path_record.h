// From a DC's figures to a recorded drawing: the shape context the
// outlines are built in, and the PathCommand that strokes and fills them
// with the DC's pen, brush, mix, fill mode and clip. Shared by the line
// and shape calls and by the path bracket.
#pragma once

#include "gdi/dc_private.h"
#include "gdi/shape_outline.h"

// The DC's transform, graphics mode and arc direction for the outlines.
KlShapeContext shape_context(const DeviceContext& dc);
KlXform kl_xform_of(const Transform& t);
// False with the last error for a result other than ok.
bool outline_done(KlOutlineResult r);
// Records `figures` stroked with the DC's pen and/or filled with its
// brush under `fill_mode` (ALTERNATE or WINDING). False with the last
// error; a path beyond what the engine takes is refused with
// ERROR_NOT_ENOUGH_MEMORY.
bool record_figures(DeviceContext* dc, const KlGdiPath& figures, bool stroke, bool fill, int fill_mode);
// Pixels per cosmetic style unit on the DC's device.
LONG dc_style_unit(const DeviceContext& dc);
