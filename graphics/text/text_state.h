// TextState: what the driver knows of the printer's text setting between
// DrvTextOut calls, so repeated selections and moves are not sent again.
#pragma once

#include "engine/winddi.h"

// The soft font last selected by ID; the main stream and the white-text
// overlay each keep their own, since they reach the printer at different
// times.
struct SoftFontSelection {
  LONG fontId;  // -1: none selected
  ULONG height;  // 0: none sent
};

struct TextState {
  ULONG lastDeviceFont;  // FONTOBJ::iUniq of the last resident selection
  BOOL lastWasSubstitution;
  BOOL haveLastDeviceFont;
  SoftFontSelection mainSelection;
  SoftFontSelection overlaySelection;
  ULONG pointSize;  // 24.8 em height of the current call's font
  BOOL blockMode;   // soft fonts addressed in blocks of 224 glyphs
};
