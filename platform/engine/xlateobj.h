// XLATEOBJ, the colour translation GDI passes with a transfer: how a source
// pixel value becomes a target pixel value. The engine builds them (GDI
// through engine/xlate_control.h); a driver reads them through the
// XLATEOBJ_ services.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// flXlate. XO_TRIVIAL: values pass unchanged. XO_TABLE: pulXlate holds the
// target value of each of the cEntries source indices. XO_TO_MONO: the
// target has two colours; the source colour equal to GDI's background
// colour becomes 1, every other colour 0.
constexpr FLONG XO_TRIVIAL = 0x00000001;
constexpr FLONG XO_TABLE = 0x00000002;
constexpr FLONG XO_TO_MONO = 0x00000004;

// XLATEOBJ_cGetPalette iPal.
constexpr ULONG XO_SRCPALETTE = 1;
constexpr ULONG XO_DESTPALETTE = 2;
constexpr ULONG XO_DESTDCPALETTE = 3;
constexpr ULONG XO_SRCBITFIELDS = 4;
constexpr ULONG XO_DESTBITFIELDS = 5;

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;  // PAL_ mode of the source palette
  USHORT iDstType;  // PAL_ mode of the target palette
  ULONG cEntries;
  ULONG* pulXlate;
};
static_assert(offsetof(XLATEOBJ, iUniq) == 0);
static_assert(offsetof(XLATEOBJ, flXlate) == 4);
static_assert(offsetof(XLATEOBJ, iSrcType) == 8);
static_assert(offsetof(XLATEOBJ, iDstType) == 10);
static_assert(offsetof(XLATEOBJ, cEntries) == 12);
static_assert(offsetof(XLATEOBJ, pulXlate) == 16);
static_assert(sizeof(XLATEOBJ) == 24);

extern "C" {
// The target value of source value iColor. A null or trivial translation
// returns iColor; a table answers 0 past its end.
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
// pulXlate of a table translation, else null.
ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo);
// Copies up to cPal colours (0x00BBGGRR) of the source or target palette
// (XO_SRCPALETTE, XO_DESTPALETTE) or its three channel masks
// (XO_SRCBITFIELDS, XO_DESTBITFIELDS) to pPal and returns how many; with
// pPal null, how many there are. 0 with ERROR_INVALID_PARAMETER for a
// translation the engine did not build or a palette of another kind.
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
}
