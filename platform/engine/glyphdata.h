// GLYPHDATA, what a font provider tells GDI about one glyph: its advance
// and ink box, and its bitmap or outline.
#pragma once

#include <cstddef>

#include "engine/ddi_types.h"
#include "engine/xformobj.h"
#include "kernel/windef.h"

struct GLYPHBITS;

// 64-bit x and y; the high parts hold whole device units, the low parts
// the fraction.
struct POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
};
static_assert(sizeof(POINTQF) == 16);

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};

struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;  // advance along the baseline
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;  // the advance as a vector
};
static_assert(offsetof(GLYPHDATA, hg) == 8);
static_assert(offsetof(GLYPHDATA, fxD) == 12);
static_assert(offsetof(GLYPHDATA, fxA) == 16);
static_assert(offsetof(GLYPHDATA, fxAB) == 20);
static_assert(offsetof(GLYPHDATA, fxInkTop) == 24);
static_assert(offsetof(GLYPHDATA, fxInkBottom) == 28);
static_assert(offsetof(GLYPHDATA, rclInk) == 32);
static_assert(offsetof(GLYPHDATA, ptqD) == 48);
static_assert(sizeof(GLYPHDATA) == 64);
