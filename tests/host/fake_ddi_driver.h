// The test's view of the stand-in driver (fake_ddi_driver.cpp): how it is
// set up and what it records. Its DDI handlers log each call by name in
// order and copy every finished band onto a page canvas at the band's
// origin, so the test sees both the call order and the pixels GDI's side
// put on the bands.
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
};

struct FakeDriverState {
  std::vector<std::string> calls;  // "EnablePDEV#1", "StartBanding(0,0)", ...
  std::vector<std::vector<bool>> page;  // last page: page[y][x] black
  int spilled = 0;  // black band pixels found outside the page
};

using FakeDriverConfigureFn = void (*)(const FakeDriverConfig*);
using FakeDriverStateFn = FakeDriverState* (*)();
