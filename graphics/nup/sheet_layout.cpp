// Cell order and placement of the pages of an N-up sheet.
#include "nup/sheet_layout.h"

#include <algorithm>

// Any count other than the four square layouts, including 2, gives 0. Callers take 0 as the
// two-halves layout.
LONG nup_pages_per_side(LONG pagesPerSheet) {
  switch (pagesPerSheet) {
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    default: return 0;
  }
}

namespace {

RECTL cell_of(const SheetLayoutInput& in) {
  const LONG W = in.sheetWidth, H = in.sheetHeight;
  const LONG g = nup_pages_per_side(in.pagesPerSheet);
  if (g == 0) {
    // The second page of a pair goes first while the rotation is in force.
    const bool upper = (in.pageIndex % 2 == 0) != in.rotationInForce;
    // Both halves are H / 2 rows. For H = 3301 each half has 1650 rows, and row 3300 belongs to
    // neither.
    return upper ? RECTL{0, 0, W, H / 2} : RECTL{0, H / 2, W, H / 2 + H / 2};
  }
  const LONG k = in.pageIndex % (g * g);
  LONG column = k % g, row = k / g;
  if (in.rotationInForce) {
    // With the rotation, k runs up a column and then moves right. For g = 3, k = 0 gives row 2
    // column 0, k = 1 gives row 1 column 0, and k = 3 gives row 2 column 1.
    row = g - 1 - k % g;
    column = k / g;
  }
  // Cell sizes are truncated, so the last W % g columns and H % g rows of the sheet are left
  // outside every cell.
  const LONG cw = W / g, ch = H / g;
  return RECTL{column * cw, row * ch, column * cw + cw, row * ch + ch};
}

}  // namespace

PagePlace nup_page_place(const SheetLayoutInput& in) {
  PagePlace p{};
  p.cell = cell_of(in);
  const LONG placedWidth = in.quarterTurn ? in.pageHeight : in.pageWidth;
  const LONG placedHeight = in.quarterTurn ? in.pageWidth : in.pageHeight;
  const LONG cw = p.cell.right - p.cell.left, ch = p.cell.bottom - p.cell.top;
  // A page larger than its cell gets a negative offset and spills past the cell evenly on both
  // sides; the caller clips it to the cell.
  p.origin.x = p.cell.left + (cw - placedWidth) / 2 + in.shift.x;
  p.origin.y = p.cell.top + (ch - placedHeight) / 2 + in.shift.y;
  return p;
}

BandTurn nup_band_turn(LONG pagesPerSheet, bool rotationInForce, bool quarterTurn) {
  if (quarterTurn) return BandTurn::Quarter;
  if (pagesPerSheet == 2 && rotationInForce) return BandTurn::Half;
  return BandTurn::None;
}

RECTL nup_band_rect(const PagePlace& place, const SheetLayoutInput& in, BandTurn turn,
                    LONG bandRow, LONG bandRows, LONG bandWidth) {
  const LONG ox = place.origin.x, oy = place.origin.y;
  const LONG pw = in.pageWidth, ph = in.pageHeight;
  switch (turn) {
    case BandTurn::Quarter:
      // Page column x lands on row (pw - 1 - x) of the turned page; the
      // surface's columns past the page's width fall above it.
      return RECTL{ox + bandRow, oy - (bandWidth - pw), ox + bandRow + bandRows, oy + pw};
    case BandTurn::Half:
      // Page row r lands on sheet row oy + ph - 1 - r. The surface's extra bandWidth - pw columns
      // land left of the page, because mirroring puts them first.
      return RECTL{ox - (bandWidth - pw), oy + ph - bandRow - bandRows, ox + pw, oy + ph - bandRow};
    case BandTurn::None:
    default:
      return RECTL{ox, oy + bandRow, ox + bandWidth, oy + bandRow + bandRows};
  }
}

// r = {10, 10, 50, 50} clipped to {20, 0, 40, 100} becomes {20, 10, 40, 50}, and source.x grows by
// 10. Edges that only touch leave nothing, so false is returned and r is left unchanged.
bool nup_clip(RECTL* r, POINTL* source, const RECTL& clip) {
  const LONG left = std::max(r->left, clip.left), top = std::max(r->top, clip.top);
  const LONG right = std::min(r->right, clip.right), bottom = std::min(r->bottom, clip.bottom);
  if (left >= right || top >= bottom) return false;
  source->x += left - r->left;
  source->y += top - r->top;
  *r = RECTL{left, top, right, bottom};
  return true;
}
