// For the host, which plays GDI: brushes to pass with drawing calls. Not
// part of the driver interface.
#pragma once

#include "engine/brushobj.h"
#include "engine/ddi_types.h"
#include "kernel/windef.h"

// A solid brush: iSolidColor `index` (a target value), logical colour
// `color` (0x00BBGGRR). Null with ERROR_NOT_ENOUGH_MEMORY.
BRUSHOBJ* kl_engine_create_solid_brush(ULONG index, ULONG color);
// A hatch brush of style HS_HORIZONTAL..HS_DIAGCROSS for drawing on
// `target`: an 8x8 one-bit top-down pattern, hatch lines 0 and background
// 1, with a translation table {fore, back} of target values. Null with
// ERROR_INVALID_PARAMETER for another style, or ERROR_NOT_ENOUGH_MEMORY.
BRUSHOBJ* kl_engine_create_hatch_brush(SURFOBJ* target, ULONG style, ULONG fore, ULONG back);
// A pattern brush for drawing on `target`: the bitmap `pattern` translated
// by `xlate` (null: values unchanged), both the caller's and kept alive
// while the brush is. `hatch` is what DrvRealizeBrush receives as iHatch
// (HS_DDI_MAX or more). Null with ERROR_INVALID_PARAMETER for a pattern
// without bits, or ERROR_NOT_ENOUGH_MEMORY.
BRUSHOBJ* kl_engine_create_pattern_brush(SURFOBJ* target, SURFOBJ* pattern, XLATEOBJ* xlate,
                                         ULONG hatch);
void kl_engine_delete_brush(BRUSHOBJ* brush);
