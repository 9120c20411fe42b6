// Engine surfaces: bitmaps the engine allocates (or wraps), device surfaces
// the driver manages itself, banding, association with a device and its
// hooked drawing calls, and the lock that gives a SURFOBJ. The host reads a
// surface's association back through engine/surface_query.h.
//
// A surface handle stays valid until EngDeleteSurface; a SURFOBJ from
// EngLockSurface stays valid until its EngUnlockSurface, even if the
// surface is deleted in between (the bits go with the last of the two).
#pragma once

#include "engine/ddi_types.h"
#include "kernel/windef.h"

// EngAssociateSurface hooks: the drawing calls GDI sends to the driver.
constexpr FLONG HOOK_BITBLT = 0x00000001;
constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
constexpr FLONG HOOK_PLGBLT = 0x00000004;
constexpr FLONG HOOK_TEXTOUT = 0x00000008;
constexpr FLONG HOOK_PAINT = 0x00000010;
constexpr FLONG HOOK_STROKEPATH = 0x00000020;
constexpr FLONG HOOK_FILLPATH = 0x00000040;
constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
constexpr FLONG HOOK_LINETO = 0x00000100;
constexpr FLONG HOOK_COPYBITS = 0x00000400;
constexpr FLONG HOOK_MOVEPANNING = 0x00000800;
constexpr FLONG HOOK_SYNCHRONIZE = 0x00001000;
constexpr FLONG HOOK_STRETCHBLTROP = 0x00002000;
constexpr FLONG HOOK_SYNCHRONIZEACCESS = 0x00004000;
constexpr FLONG HOOK_TRANSPARENTBLT = 0x00008000;
constexpr FLONG HOOK_ALPHABLEND = 0x00010000;
constexpr FLONG HOOK_GRADIENTFILL = 0x00020000;

extern "C" {
// A bitmap of sizl pixels in format iFormat (BMF_1BPP to BMF_32BPP). With
// pvBits null the engine allocates the bits: rows padded to 32 bits,
// zero-filled unless fl has BMF_NOZEROINIT. With pvBits the caller's memory
// is used, lWidth bytes per row, and stays the caller's. Without
// BMF_TOPDOWN the bitmap is bottom-up (see engine/ddi_types.h). Null with
// ERROR_INVALID_PARAMETER for an empty size, an unknown or compressed
// format or a row width too small for the pixels, or with
// ERROR_NOT_ENOUGH_MEMORY.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// A device-managed surface (STYPE_DEVICE, no bits): dhsurf is the driver's.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Tells GDI to draw the surface band by band (DrvStartBanding/DrvNextBand)
// rather than hand the whole page to DrvSendPage.
BOOL EngMarkBandingSurface(HSURF hsurf);
// Makes hdev the surface's device and flHooks the drawing calls hooked by
// the driver; SURFOBJ.hdev and dhpdev follow. FALSE with
// ERROR_INVALID_HANDLE for an unknown surface or device.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Null with ERROR_INVALID_HANDLE for an unknown surface.
SURFOBJ* EngLockSurface(HSURF hsurf);
void EngUnlockSurface(SURFOBJ* pso);
// FALSE with ERROR_INVALID_HANDLE for an unknown surface.
BOOL EngDeleteSurface(HSURF hsurf);
}
