// XFORMOBJ, the world-to-device transform GDI passes with geometric lines
// (and fonts): x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 +
// eDy, device results in pixels. GDI makes them through
// engine/xform_control.h; drivers read them through the XFORMOBJ_ calls.
#pragma once

#include "engine/ddi_types.h"
#include "engine/lineattrs.h"
#include "kernel/windef.h"

using FLOATOBJ = float;

struct XFORML {
  FLOATL eM11, eM12, eM21, eM22, eDx, eDy;
};

struct FLOATOBJ_XFORM {
  FLOATOBJ eM11, eM12, eM21, eM22, eDx, eDy;
};

struct XFORMOBJ {
  ULONG ulReserved;
};

// XFORMOBJ_iGetXform and XFORMOBJ_iGetFloatObjXform results: what the
// transform does beyond the identity. DDI_ERROR on failure.
constexpr ULONG GX_IDENTITY = 0;
constexpr ULONG GX_OFFSET = 1;   // translation only
constexpr ULONG GX_SCALE = 2;    // diagonal matrix, perhaps a translation
constexpr ULONG GX_GENERAL = 3;

// XFORMOBJ_bApplyXform iMode.
constexpr ULONG XF_LTOL = 0;       // POINTL world -> POINTL device (rounded)
constexpr ULONG XF_INV_LTOL = 1;   // POINTL device -> POINTL world (rounded)
constexpr ULONG XF_LTOFX = 2;      // POINTL world -> POINTFIX device (28.4)
constexpr ULONG XF_INV_FXTOL = 3;  // POINTFIX device -> POINTL world (rounded)

extern "C" {
// The transform's matrix and offset into *pxform (may be null: only the
// kind is returned). DDI_ERROR with ERROR_INVALID_PARAMETER for an object
// the engine did not make.
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
// As XFORMOBJ_iGetXform, as FLOATOBJs.
ULONG XFORMOBJ_iGetFloatObjXform(XFORMOBJ* pxo, FLOATOBJ_XFORM* pxfo);
// Transforms cPoints points from pvIn to pvOut (which may be the same
// array) as iMode says, rounding halves away from zero. FALSE with
// ERROR_INVALID_PARAMETER for a foreign object, null arrays, an unknown
// mode, an inverse of a singular matrix, or a result out of range.
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);
}
