// The border lines between the cells of an N-up sheet, drawn into the
// sheet's bits (set bits white) by clearing them: solid or dashed, 2
// pixels thick at 300 dpi, 3 at 600 and 6 at 1200, dashes and gaps of 12,
// 24 and 48 pixels. The lines follow the binding shift; nothing is drawn
// past the sheet's width or height, not even in the padding bits of a
// row's last byte.
#pragma once

#include "kernel/windef.h"

enum class BorderStyle : BYTE { None = 0, Solid = 1, Dashed = 2 };

struct BorderInput {
  BYTE* scan0;          // the sheet's top row
  LONG delta;           // bytes from a row to the one below (negative bottom-up)
  LONG width;           // W
  LONG height;          // H
  LONG resolution;
  LONG pagesPerSheet;   // 2, 4, 9, 16 or 25
  BorderStyle style;
  POINTL shift;         // the binding shift
  bool turned;          // the page is printed turned: the shift's y counts upwards
};

void draw_sheet_borders(const BorderInput& in);

// Line thickness and dash length at a resolution.
LONG border_thickness(LONG resolution);
LONG border_dash(LONG resolution);
