// For GDI: font objects of a driver's device faces, which GDI passes with
// font queries and text calls in a device font. Not part of the driver
// interface.
#pragma once

#include "engine/fontobj.h"
#include "engine/xformobj.h"

// A font object for the driver's face `face` (1-based, as DrvQueryFont
// numbers them) realised with `xform`, notional to device. The object does
// not own the transform; a null one makes FONTOBJ_pxoGetXform fail. Null
// with ERROR_NOT_ENOUGH_MEMORY.
FONTOBJ* kl_engine_create_device_font(ULONG face, XFORMOBJ* xform);
void kl_engine_delete_device_font(FONTOBJ* pfo);
// The transform of a device font object the engine made; null for any
// other object or a font made without one.
XFORMOBJ* kl_device_font_xform(const FONTOBJ* pfo);
