// Placement of the block methods in the printer's frame.
#include "raster/block_placement.h"

#include <cstdint>

namespace {

constexpr LONG kFrameWidthMicrons = 215900;  // 8.5 inches

LONG at_least_zero(LONG v) { return v < 0 ? 0 : v; }

LONG hardware_margin_x(LONG r, BlockKind kind) {
  if (kind == BlockKind::Method1028) return r == 600 ? 80 : 40;
  if (r == 1200) return 160;
  if (r == 600) return 80;
  return 40;
}

LONG hardware_margin_rows(LONG r, BlockKind kind) {
  if (kind == BlockKind::Method1028) return r == 600 ? 100 : 50;
  if (r == 1200) return 200;
  if (r == 600) return 100;
  return 50;
}

// The printer's own top margin, absent when the frame starts at the
// imageable area.
LONG frame_top_margin(const RasterParams& p) {
  if (p.printerCaps & PCAPS_SHORT_FRAME) return 0;
  if (p.resolution < 600) return p.resolution / 6;
  return p.resolution == 600 ? 100 : 200;
}

// The imageable left edge plus the printer offset part: half the printer
// offset on sheets that fit the frame, else the (negative) part of the
// sheet beyond the frame.
LONG frame_left(const RasterParams& p) {
  if (p.paperWidthMicrons <= kFrameWidthMicrons || p.paperCode == kPaperFullFrame) {
    return p.imageableLeft + p.printerOffset / 2;
  }
  return p.imageableLeft +
         mul_div_round((kFrameWidthMicrons - p.paperWidthMicrons) / 200, p.resolution, 254);
}

BlockPlacement finish(LONG x, LONG row) {
  BlockPlacement b{};
  b.startX = at_least_zero(x);
  b.startRow = at_least_zero(row);
  b.bitOffset = static_cast<BYTE>(b.startX % 8);
  b.byteOffset = b.startX / 8;
  return b;
}

}  // namespace

LONG mul_div_round(LONG number, LONG numerator, LONG denominator) {
  if (denominator == 0) return -1;
  std::int64_t p = static_cast<std::int64_t>(number) * numerator;
  std::int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  bool negative = (p < 0) != (denominator < 0);
  std::int64_t mag = (p < 0 ? -p : p) + half;
  std::int64_t q = mag / (denominator < 0 ? -denominator : denominator);
  return static_cast<LONG>(negative ? -q : q);
}

BlockPlacement block_placement(const RasterParams& p, BlockKind kind, LONG bandWidthPixels) {
  const LONG r = p.resolution;
  const bool paired = (p.deviceCaps & DCAPS_PAIRED_ROWS) != 0;
  const bool halfRows = p.halfResolution == 600 && !paired;
  if (kind == BlockKind::Advanced && p.paperCode == kPaperA5LongEdge) {
    // The edge of the page that leads through the printer gives the start
    // row, the edge that lies on the sheet's left the start dot (plus the
    // centring of the 210-mm sheet in the frame). A portrait page goes as
    // a strip turned a quarter clockwise: its left edge leads and its
    // bottom edge lies on the left. A landscape page lies as drawn. A
    // turned page has the opposite edges there.
    const LONG left = p.landscape ? p.imageableTop : p.imageableLeft;
    const LONG top = p.landscape ? p.imageableLeft : p.imageableTop;
    const LONG right = p.imageableRightMargin;
    const LONG bottom = p.imageableBottomMargin;
    const LONG lead = p.landscape ? (p.turned ? bottom : top) : (p.turned ? right : left);
    const LONG side = p.landscape ? (p.turned ? right : left) : (p.turned ? top : bottom);
    LONG row = at_least_zero(frame_left(p) - p.imageableLeft + lead - hardware_margin_rows(r, kind));
    LONG x = side + (r == 1200 ? 140 : r == 600 ? 70 : 35) - hardware_margin_x(r, kind);
    // A landscape band's rows start where its strip does, before the
    // page's left edge; mirrored, with the surface past the page's right
    // edge.
    if (p.landscape && !p.turned) x -= p.leadingPixels;
    const LONG beyond = bandWidthPixels - p.leadingPixels - p.imageableWidth;
    if (p.landscape && p.turned && beyond > 0) x -= beyond;
    return finish(x, halfRows ? row / 2 : row);
  }
  LONG x = at_least_zero(frame_left(p) - hardware_margin_x(r, kind));
  // Across the band's rows: a landscape strip's rows run down the page.
  const LONG across = p.landscape ? p.imageableHeight : p.imageableWidth;
  if (p.turned && bandWidthPixels > across) x -= bandWidthPixels - across;
  LONG row = at_least_zero(p.imageableTop - frame_top_margin(p));
  row = at_least_zero(row - hardware_margin_rows(r, kind));
  return finish(x, halfRows ? row / 2 : row);
}
