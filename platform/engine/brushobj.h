// BRUSHOBJ, the brush GDI passes with a drawing call: a solid colour index,
// or a pattern the driver realises once into its own record (DrvRealizeBrush
// through BRUSHOBJ_pvGetRbrush) and finds again on later calls. The engine
// makes brushes (GDI through engine/brush_control.h).
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// Standard hatch styles (DrvRealizeBrush iHatch below HS_DDI_MAX).
constexpr ULONG HS_HORIZONTAL = 0;
constexpr ULONG HS_VERTICAL = 1;
constexpr ULONG HS_FDIAGONAL = 2;
constexpr ULONG HS_BDIAGONAL = 3;
constexpr ULONG HS_CROSS = 4;
constexpr ULONG HS_DIAGCROSS = 5;
constexpr ULONG HS_DDI_MAX = 6;

// flColorType.
constexpr FLONG BR_DEVICE_ICM = 0x01;
constexpr FLONG BR_HOST_ICM = 0x02;
constexpr FLONG BR_CMYKCOLOR = 0x04;
constexpr FLONG BR_ORIGCOLOR = 0x08;

struct BRUSHOBJ {
  ULONG iSolidColor;  // target colour index, 0xFFFFFFFF for a pattern brush
  PVOID pvRbrush;     // the driver's realisation, once made
  FLONG flColorType;
};
static_assert(offsetof(BRUSHOBJ, iSolidColor) == 0);
static_assert(offsetof(BRUSHOBJ, pvRbrush) == 8);
static_assert(offsetof(BRUSHOBJ, flColorType) == 16);
static_assert(sizeof(BRUSHOBJ) == 24);

extern "C" {
// Memory of cj bytes for the driver's realisation, owned by the brush and
// freed with it; the last block allocated becomes pvRbrush when
// DrvRealizeBrush succeeds without setting it. Null with
// ERROR_INVALID_PARAMETER for a brush the engine did not make, or
// ERROR_NOT_ENOUGH_MEMORY.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The driver's realisation: pvRbrush when made, else the result of calling
// DrvRealizeBrush of the device the brush's target surface belongs to
// (pattern, mask, translation and hatch style as GDI passes them), kept
// on the brush. Null when the brush is solid or foreign, the device has no
// DrvRealizeBrush, or it failed.
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
// The brush's logical colour (0x00BBGGRR) for a solid brush, else
// 0xFFFFFFFF.
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);
}
