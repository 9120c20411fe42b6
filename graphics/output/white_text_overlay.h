// The white-text overlay: text drawn in white is held here, while the
// stream is diverted, and emitted after the band's raster so the raster
// does not cover it. Allocated by the surface code for PCL printers that
// need it; the text code owns the four header values and the divert switch.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct DriverPdev;

inline constexpr DWORD kOverlayInitialCapacity = 2048;
inline constexpr DWORD kOverlayGrowthStep = 2048;

struct WhiteTextOverlay {
  LONG textState[4];  // owned by the text code; reset to 0, 0, 0, -1
  DWORD capacity;
  BYTE* cursor;
  DWORD used;
  BYTE data[1];  // capacity bytes
};

// A new overlay with room for 2048 bytes (GlobalAlloc), or null.
WhiteTextOverlay* overlay_create();
void overlay_free(WhiteTextOverlay* overlay);
// Appends to the device context's overlay, growing it in steps of 2048
// bytes; when it cannot grow, the bytes are dropped.
void overlay_append(DriverPdev* pdev, const void* bytes, DWORD length);
// Empties the overlay and resets its header and the text state that
// describes its content (its selected fonts and cursor); with
// `alsoTextState` also clears the two text counters and forgets the
// cached font and every text selection.
void overlay_reset(DriverPdev* pdev, bool alsoTextState);
