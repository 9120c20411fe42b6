// TextState: what the driver knows of the printer's text setting between
// DrvTextOut calls, so repeated selections and moves are not sent again.
//
// Lifecycle: text_state_forget runs at the start of each document, after a
// page's non-empty white-text overlay has been sent and after bytes the
// driver did not write (pass-through data), since any of these may leave
// the printer with another font. The EngTextOut fallback forgets the
// soft-font selections only. The point size and block mode are per call.
#pragma once

#include "engine/winddi.h"

// The soft font last selected by ID; the main stream and the white-text
// overlay each keep their own, since they reach the printer at different
// times.
struct SoftFontSelection {
  LONG fontId;  // -1: none selected
  ULONG height;  // 0: none sent
};

// The resident font last selected: the realisation and whether it stood in
// for a TrueType face. Kept per destination like the soft font.
struct DeviceFontSelection {
  ULONG uniq;  // FONTOBJ::iUniq
  BOOL substitution;
  BOOL known;  // FALSE: nothing selected yet
};

// 10 points in 24.8.
inline constexpr ULONG kDefaultPointSize = 10 * 256;

struct TextState {
  DeviceFontSelection mainFont;
  DeviceFontSelection overlayFont;
  SoftFontSelection mainSelection;
  SoftFontSelection overlaySelection;
  ULONG pointSize;  // 24.8 em height of the current call's font
  BOOL blockMode;   // soft fonts addressed in blocks of 224 glyphs
  BOOL toOverlay;   // the current call writes into the white-text overlay
  // Where the printer's cursor stands in the overlay's own text, in PCL
  // units; -1 unknown. The main stream's cursor is the raster cursor cache.
  LONG overlayX;
  LONG overlayY;
};

inline void text_forget_soft_fonts(TextState* t) {
  t->mainSelection = SoftFontSelection{-1, 0};
  t->overlaySelection = SoftFontSelection{-1, 0};
}

inline void text_state_forget(TextState* t) {
  t->mainFont = DeviceFontSelection{0, FALSE, FALSE};
  t->overlayFont = DeviceFontSelection{0, FALSE, FALSE};
  text_forget_soft_fonts(t);
  t->overlayX = -1;
  t->overlayY = -1;
}

inline void text_state_init(TextState* t) {
  *t = TextState{};
  text_state_forget(t);
  t->pointSize = kDefaultPointSize;
}
