// Border lines of an N-up sheet.
#include "nup/sheet_borders.h"

#include <algorithm>

#include "nup/sheet_layout.h"

// Below 600 dpi the line is 2 pixels, so 300 dpi and any lower resolution give 2.
LONG border_thickness(LONG resolution) {
  if (resolution >= 1200) return 6;
  return resolution >= 600 ? 3 : 2;
}

LONG border_dash(LONG resolution) {
  if (resolution >= 1200) return 48;
  return resolution >= 600 ? 24 : 12;
}

namespace {

BYTE* row_of(const BorderInput& in, LONG y) { return in.scan0 + static_cast<LONGLONG>(y) * in.delta; }

LONG row_bytes(const BorderInput& in) { return (in.width + 7) / 8; }

void clear_pixels(const BorderInput& in, LONG y, LONG x0, LONG x1) {
  BYTE* row = row_of(in, y);
  for (LONG x = std::max<LONG>(x0, 0); x < std::min(x1, in.width); ++x)
    row[x / 8] = static_cast<BYTE>(row[x / 8] & ~(0x80 >> (x % 8)));
}

// A line at x 0 or at or past the width would lie on the sheet's edge and is skipped. The rows it
// covers give up the binding shift's rows at the top, or at the bottom when the page is turned.
void vertical_line(const BorderInput& in, LONG x) {
  if (x <= 0 || x >= in.width) return;
  const LONG T = border_thickness(in.resolution), D = border_dash(in.resolution);
  const LONG H = in.height, sy = in.shift.y;
  LONG first, last;
  if (!in.turned) {
    first = sy > 0 ? sy : 0;
    last = sy > 0 ? H - 1 : H - 1 + sy;
  } else {
    first = sy > 0 ? 0 : -sy;
    last = sy > 0 ? H - 1 - sy : H - 1;
  }
  first = std::max<LONG>(first, 0);
  last = std::min(last, H - 1);
  if (first > last) return;
  if (in.style == BorderStyle::Solid) {
    for (LONG y = first; y <= last; ++y) clear_pixels(in, y, x, x + T);
    return;
  }
  // Dashes from the first row while fewer than C rows are done, then one
  // more dash; the rest stays blank.
  const LONG P = ((H / (2 * D)) * 2 - 2) * D;
  const LONG C = (last - first + 1) - (H - P);
  auto dash = [&](LONG from) {
    for (LONG y = from; y < from + D && y <= last; ++y) clear_pixels(in, y, x, x + T);
  };
  LONG done = 0;
  while (done < C) {
    dash(first + done);
    done += 2 * D;
  }
  dash(first + done);
}

void dashed_bytes(const BorderInput& in, BYTE* row, LONG from, LONG to) {
  // The period is counted in bytes from `from`. At 300 dpi, 3 bytes make 24 pixels: a whole byte
  // plus the top nibble of the next are cleared, giving 12 black and 12 white. At 600 and 1200,
  // half the bytes of each period are cleared.
  const LONG period = in.resolution >= 1200 ? 12 : in.resolution >= 600 ? 6 : 3;
  for (LONG j = from; j < to; ++j) {
    const LONG at = (j - from) % period;
    if (period == 3) {
      if (at == 0) row[j] = 0;
      else if (at == 1) row[j] &= 0x0F;
    } else if (at < period / 2) {
      row[j] = 0;
    }
  }
}

void horizontal_line(const BorderInput& in, LONG y) {
  if (y <= 0 || y >= in.height) return;
  const LONG T = border_thickness(in.resolution), sx = in.shift.x;
  const LONG bytes = row_bytes(in);
  // The shift moves the line's byte range by whole bytes: a positive sx starts it sx / 8 bytes in,
  // and a negative one ends it that far early.
  const LONG from = sx >= 0 ? std::min(sx / 8, bytes) : 0;
  const LONG to = sx >= 0 ? bytes : std::max<LONG>(bytes - (-sx) / 8, 0);
  const LONG padding = bytes * 8 - in.width;
  for (LONG row = y; row < y + T && row < in.height; ++row) {
    BYTE* bits = row_of(in, row);
    if (in.style == BorderStyle::Solid) {
      for (LONG j = from; j < to; ++j) bits[j] = 0;
    } else {
      dashed_bytes(in, bits, from, to);
    }
    // The bits past the width stay white.
    if (padding > 0 && to == bytes) bits[bytes - 1] = static_cast<BYTE>(bits[bytes - 1] | ((1u << padding) - 1));
  }
}

}  // namespace

void draw_sheet_borders(const BorderInput& in) {
  if (in.style != BorderStyle::Solid && in.style != BorderStyle::Dashed) return;
  if (!in.scan0 || in.width <= 0 || in.height <= 0) return;
  // For a turned page the shift's y counts upward, so it is negated before the lines are placed.
  const LONG sy = in.turned ? -in.shift.y : in.shift.y;
  const LONG g = nup_pages_per_side(in.pagesPerSheet);
  if (g == 0) {
    if (in.pagesPerSheet == 2) horizontal_line(in, in.height / 2 + sy);
    return;
  }
  for (LONG i = 1; i < g; ++i) {
    vertical_line(in, i * (in.width / g) + in.shift.x);
    horizontal_line(in, i * (in.height / g) + sy);
  }
}
