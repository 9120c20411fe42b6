// For the host, which plays GDI: font objects with their notional to
// device transform, to pass with font queries and text calls. Not part of
// the driver interface.
#pragma once

#include "engine/fontobj.h"
#include "engine/xformobj.h"

// A transform taking notional (x, y) to device (m11 x + m21 y, m12 x +
// m22 y). Null with ERROR_NOT_ENOUGH_MEMORY.
XFORMOBJ* kl_engine_create_xform(float m11, float m12, float m21, float m22);
void kl_engine_delete_xform(XFORMOBJ* pxo);
// A font object for face `face` whose transform is `xform` (which may be
// null: FONTOBJ_pxoGetXform then fails). The font object does not own the
// transform. Null with ERROR_NOT_ENOUGH_MEMORY.
FONTOBJ* kl_engine_create_font(ULONG face, XFORMOBJ* xform);
void kl_engine_delete_font(FONTOBJ* pfo);
