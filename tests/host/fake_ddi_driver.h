// The test's view of the stand-in driver (fake_ddi_driver.cpp): how it is
// set up and what it records. Its DDI handlers log each call by name in
// order and copy every finished band onto a page canvas at the band's
// origin, so the test sees both the call order and the pixels GDI's side
// put on the bands. The bitmap transfers it hooks are recorded apart, with
// the objects they were given.
#pragma once

#include <string>
#include <vector>

#include "engine/winddi.h"

struct FakeDriverConfig {
  LONG page_width = 100;   // reported page (GDIINFO ulHorzRes, ulVertRes)
  LONG page_height = 60;
  LONG dpi = 300;
  bool banding = true;     // EngMarkBandingSurface, else DrvSendPage
  LONG band_size = 16;     // rows (portrait) or strip width (landscape)
  bool landscape = false;  // strips from the right edge leftwards
  bool bottom_up = false;
  ULONG format = BMF_1BPP; // or BMF_8BPP
  FLONG hooks = 0;         // hooks given to EngAssociateSurface
  bool fail_start_page = false;
  // Hooked transfers: drawn through the engine's own call with the same
  // arguments, or refused as not built (ERROR_CALL_NOT_IMPLEMENTED).
  bool draw_transfers = false;
  bool default_palette = true;  // DEVINFO hpalDefault: black/white or 256 greys
  // DrvStartPage asks the engine to realise a hatch brush for its surface,
  // which the engine can only do by calling the driver's DrvRealizeBrush.
  bool realize_brush = false;
};

// One hooked transfer as the driver received it.
struct FakeTransfer {
  std::string call;          // "CopyBits", "BitBlt" or "StretchBlt"
  ULONG src_format = 0;      // the source surface's BMF_ format
  SIZEL src_size{};
  FLONG xlate = 0;           // flXlate, 0 without a translation
  USHORT xlate_src_type = 0; // iSrcType
  ULONG xlate_entries = 0;   // cEntries of a table
  std::vector<ULONG> src_palette;  // XLATEOBJ_cGetPalette(XO_SRCPALETTE)
  BYTE clip = 0;             // iDComplexity, 0xFF without a clip object
  RECTL clip_bounds{};
  RECTL dest{};
  RECTL src{};               // StretchBlt's source rectangle
  POINTL src_point{};        // CopyBits' and BitBlt's source point
  ROP4 rop = 0;              // BitBlt
  ULONG mode = 0;            // StretchBlt's iMode
  bool color_adjustment = false;  // StretchBlt got a COLORADJUSTMENT of the right size
  POINTL ht_origin{};
};

struct FakeDriverState {
  std::vector<std::string> calls;  // "EnablePDEV#1", "StartBanding(0,0)", ...
  std::vector<std::vector<bool>> page;  // last page: page[y][x] black
  int spilled = 0;  // black band pixels found outside the page
  std::vector<FakeTransfer> transfers;
};

using FakeDriverConfigureFn = void (*)(const FakeDriverConfig*);
using FakeDriverStateFn = FakeDriverState* (*)();
