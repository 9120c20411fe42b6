// For the host, which plays GDI: what the driver made of a surface, so that
// drawing calls go to the driver when hooked and to the engine otherwise,
// and pages are banded when the surface asks for it. Not part of the
// driver interface.
#pragma once

#include "engine/ddi_types.h"
#include "kernel/windef.h"

struct KlSurfaceInfo {
  USHORT type;   // STYPE_BITMAP or STYPE_DEVICE
  ULONG format;  // BMF_ code
  SIZEL size;
  HDEV hdev;     // null until EngAssociateSurface
  DHPDEV dhpdev;
  FLONG hooks;   // HOOK_ bits given to EngAssociateSurface
  bool banding;  // EngMarkBandingSurface was called
};

// False with ERROR_INVALID_HANDLE for an unknown surface.
bool kl_engine_surface_info(HSURF surface, KlSurfaceInfo* info);
