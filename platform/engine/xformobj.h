// XFORMOBJ, the transform GDI hands a driver (here: a font's notional to
// device transform), and the application of it to points.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

using FIX = LONG;  // 28.4 fixed point

struct POINTFIX {
  FIX x;
  FIX y;
};
static_assert(sizeof(POINTFIX) == 8);

struct XFORMOBJ {
  ULONG ulReserved;
};
static_assert(sizeof(XFORMOBJ) == 4);

// XFORMOBJ_bApplyXform iMode: POINTL in, POINTL out (whole units); the
// inverse; POINTL in, POINTFIX out; POINTFIX in, POINTL out by the inverse.
constexpr ULONG XF_LTOL = 0;
constexpr ULONG XF_INV_LTOL = 1;
constexpr ULONG XF_LTOFX = 2;
constexpr ULONG XF_INV_FXTOL = 3;

extern "C" {
// Transforms cPoints points from pvIn into pvOut, each coordinate rounded
// to the nearest whole or 28.4 unit. FALSE with ERROR_INVALID_PARAMETER for
// a transform the engine did not make, an unknown mode, null arrays or a
// transform that cannot be inverted when the mode needs it.
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);
}
