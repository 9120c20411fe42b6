// The N-up sheet of a device context: the 1-bit surface the pages of one
// sheet are composed on, its metrics at the sheet's resolution, the
// settings it began with and the binding shift it is placed with.
//
// Sheet life (nup_steps.h):
//   DrvStartPage, no sheet -> nup_open_sheet: surface created white,
//     metrics and settings snapshot taken, rotation put in force
//   -> each band: nup_compose_band places it in the page's cell (the first
//     band of the sheet draws the border lines first)
//   -> the sheet is full, the settings changed, or DrvEndDoc:
//     nup_emit_sheet sends it with a raster method and closes it.
// A reset within the document hands the open sheet to the new context.
#pragma once

#include "kernel/windef.h"

struct SheetSnapshot {
  BYTE pagesPerSheet;
  SHORT paperSize;
  DWORD customWidth;
  DWORD customHeight;
  SHORT source;
  SHORT resolution;
  SHORT duplex;
};

struct SheetState {
  HSURF surface;       // null while no sheet is open
  LONG resolution;     // r of the sheet
  LONG width;          // W: imageable width in pixels at r
  LONG height;         // H
  LONG edgeX;          // left edge of the imageable area, pixels at r
  LONG edgeY;          // bottom edge
  POINTL bindingShift;
  BYTE bordersDrawn;
  BYTE used;  // a band was placed: a sheet never drawn on is not sent
  SheetSnapshot snapshot;
};
