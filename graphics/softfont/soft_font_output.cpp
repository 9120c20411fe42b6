// The escape forms of soft-font download and selection.
#include "softfont/soft_font_output.h"

#include "output/command_format.h"

BOOL soft_font_escape(DriverPdev* pdev, char c1, char c2, LONG value, char terminator) {
  return output_printf(pdev, "\x1b%c%c%d%c", c1, c2, static_cast<int>(value), terminator) >= 0;
}

BOOL soft_font_select_id(DriverPdev* pdev, WORD id) {
  return output_printf(pdev, "\x1b(0%uX", static_cast<unsigned>(id)) >= 0;
}
