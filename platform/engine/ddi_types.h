// Base types of the engine interface: the handle types GDI and a driver
// pass between them, the surface record SURFOBJ with its format, type and
// layout codes, and the object records the areas that use them complete.
// The engine service headers build on this one; drivers include
// engine/winddi.h, which gathers them all.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

using HDEV = struct HDEV__*;
using DHPDEV = struct DHPDEV__*;
using DHSURF = struct DHSURF__*;
using HSURF = struct HSURF__*;
using HGLYPH = ULONG;
using MIX = ULONG;

// What the DDI calls that return a count or kind give on failure.
constexpr ULONG DDI_ERROR = 0xFFFFFFFF;
using ROP4 = ULONG;
using PFN = LONG_PTR (*)();

// SURFOBJ.iBitmapFormat (and DEVINFO.iDitherFormat).
constexpr ULONG BMF_1BPP = 1;
constexpr ULONG BMF_4BPP = 2;
constexpr ULONG BMF_8BPP = 3;
constexpr ULONG BMF_16BPP = 4;
constexpr ULONG BMF_24BPP = 5;
constexpr ULONG BMF_32BPP = 6;
constexpr ULONG BMF_4RLE = 7;
constexpr ULONG BMF_8RLE = 8;
constexpr ULONG BMF_JPEG = 9;
constexpr ULONG BMF_PNG = 10;

// EngCreateBitmap flags, and SURFOBJ.fjBitmap: BMF_TOPDOWN means the first
// row in memory is the top row (lDelta positive); without it the bitmap is
// bottom-up: memory starts with the bottom row, pvScan0 still points at the
// top row, and lDelta is negative.
constexpr FLONG BMF_TOPDOWN = 0x0001;
constexpr FLONG BMF_NOZEROINIT = 0x0002;
constexpr FLONG BMF_DONTCACHE = 0x0004;
constexpr FLONG BMF_USERMEM = 0x0008;

// SURFOBJ.iType.
constexpr USHORT STYPE_BITMAP = 0;
constexpr USHORT STYPE_DEVICE = 1;
constexpr USHORT STYPE_DEVBITMAP = 3;

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;    // lowest address of the bits
  PVOID pvScan0;   // first byte of the top row
  LONG lDelta;     // bytes from one row to the next one down
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};
static_assert(offsetof(SURFOBJ, dhsurf) == 0);
static_assert(offsetof(SURFOBJ, hsurf) == 8);
static_assert(offsetof(SURFOBJ, dhpdev) == 16);
static_assert(offsetof(SURFOBJ, hdev) == 24);
static_assert(offsetof(SURFOBJ, sizlBitmap) == 32);
static_assert(offsetof(SURFOBJ, cjBits) == 40);
static_assert(offsetof(SURFOBJ, pvBits) == 48);
static_assert(offsetof(SURFOBJ, pvScan0) == 56);
static_assert(offsetof(SURFOBJ, lDelta) == 64);
static_assert(offsetof(SURFOBJ, iUniq) == 68);
static_assert(offsetof(SURFOBJ, iBitmapFormat) == 72);
static_assert(offsetof(SURFOBJ, iType) == 76);
static_assert(offsetof(SURFOBJ, fjBitmap) == 78);
static_assert(sizeof(SURFOBJ) == 80);

// Records whose fields are filled in with the areas that use them.
struct BRUSHOBJ;
struct XLATEOBJ;
struct STROBJ;
struct FONTOBJ;
struct PATHOBJ;
struct XFORMOBJ;
struct LINEATTRS;
struct GLYPHDATA;
struct IFIMETRICS;
