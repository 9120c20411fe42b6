// FONTOBJ, the realised font GDI passes with text calls and font queries,
// and the transform behind it.
#pragma once

#include <cstddef>

#include "engine/xformobj.h"
#include "kernel/windef.h"

// flFontType.
constexpr FLONG FO_TYPE_RASTER = 0x1;
constexpr FLONG FO_TYPE_DEVICE = 0x2;
constexpr FLONG FO_TYPE_TRUETYPE = 0x4;

struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;  // 1-based face index of the font's provider
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;
  PVOID pvProducer;
};
static_assert(offsetof(FONTOBJ, iFace) == 4);
static_assert(offsetof(FONTOBJ, flFontType) == 12);
static_assert(offsetof(FONTOBJ, iTTUniq) == 16);
static_assert(offsetof(FONTOBJ, iFile) == 24);
static_assert(offsetof(FONTOBJ, sizLogResPpi) == 32);
static_assert(offsetof(FONTOBJ, ulStyleSize) == 40);
static_assert(offsetof(FONTOBJ, pvConsumer) == 48);
static_assert(offsetof(FONTOBJ, pvProducer) == 56);
static_assert(sizeof(FONTOBJ) == 64);

extern "C" {
// The notional to device transform of the font, or null (with
// ERROR_INVALID_PARAMETER) for a font object the engine did not make or
// one made without a transform.
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
}
