// Band sizing and band origins.
#include "band/band_layout.h"

LONG requested_bands(WORD bandingMode, bool tooLarge, ULONGLONG pixels) {
  LONG n = bandingMode;
  if (tooLarge) {
    LONG floor = pixels < kPixelBudgetTwoBands ? 2 : 4;
    if (n < floor) n = floor;
  }
  return n < 1 ? 1 : n;
}

BandLayout band_layout(const BandGeometry& g, LONG bands) {
  if (bands < 1) bands = 1;
  BandLayout l{};
  LONG total = g.landscape ? g.width : g.height;
  if (total < 1) total = 1;
  LONG size = (total + bands - 1) / bands;
  if (g.landscape) {
    size = round_up(size, 32);
    l.surfaceWidth = size;
    l.surfaceHeight = round_up(g.height, 8);
  } else {
    if (g.nup) size = round_up(size, 8);
    if (g.pairedRows) size = round_up(size, 2);
    l.surfaceWidth = round_up(g.width, 8);
    l.surfaceHeight = size;
  }
  l.size = size;
  l.count = (total + size - 1) / size;
  l.lastSize = total - size * (l.count - 1);
  l.pageExtent = total;
  return l;
}

namespace {

// The origin of band `index` inside one page (or tile).
// Bands come in the order the rows leave the printer: a turned page
// (bottom-up surface) starts at its bottom, and its last band, when the
// page is not a whole number of bands, starts above the top edge.
POINTL origin_in_page(const OriginInput& in) {
  if (!in.landscape) return {0, in.bottomUp ? in.pageWidth - (in.index + 1) * in.size : in.index * in.size};
  if (in.leftToRight) return {in.index * in.size, 0};
  // From the right edge leftwards; the shorter strip, when the page is not
  // a whole number of strips, starts before the left edge. A page whose
  // rows are mirrored leaves the printer from its left edge, so it takes
  // the same strips from the left: its first strip is the shorter one.
  const LONG fromRight = in.mirrored ? in.count - 1 - in.index : in.index;
  return {in.pageWidth - (fromRight + 1) * in.size, 0};
}

}  // namespace

bool band_origin(const OriginInput& in, POINTL* origin) {
  if (in.tileCount == 0) {
    if (in.index >= in.count) {
      *origin = {-1, -1};
      return false;
    }
    *origin = origin_in_page(in);
    return true;
  }
  if (in.tileIndex >= in.tileCount || in.tilesPerSide <= 0) {
    *origin = {-1, -1};
    return false;
  }
  POINTL inside = origin_in_page(in);
  LONG column = in.tileIndex % in.tilesPerSide;
  LONG row = in.tileIndex / in.tilesPerSide;
  *origin = {column * in.tileWidth + inside.x, row * in.tileHeight + inside.y};
  return true;
}
