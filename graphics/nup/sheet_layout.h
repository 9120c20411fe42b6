// Where the pages of an N-up sheet go: the cell of each page, the page
// centred in it, and the rectangle a band of the page covers on the
// sheet. Pure arithmetic on sheet pixels; the sheet code (nup_sheet.cpp)
// applies it to a device context's bands.
//
// Cells: 2 pages take the upper and lower halves of the sheet (the second
// page first while the rotation is in force); g x g pages run left to
// right, top to bottom, or with the rotation bottom to top, then left to
// right. A page turned a quarter (the sheet's pages are turned) runs up
// the sheet: its top edge lies on the cell's left.
#pragma once

#include "kernel/windef.h"

// Pages per side of the square layouts; 0 for 2 pages or anything else.
LONG nup_pages_per_side(LONG pagesPerSheet);

struct SheetLayoutInput {
  LONG sheetWidth;       // W
  LONG sheetHeight;      // H
  LONG pagesPerSheet;    // 2, 4, 9, 16 or 25
  LONG pageIndex;        // the page's place on its sheet, 0-based
  bool rotationInForce;  // the sheet's current N-up rotation
  bool quarterTurn;      // the derived rotation: pages are turned a quarter
  LONG pageWidth;        // the logical page as drawn, in sheet pixels
  LONG pageHeight;
  POINTL shift;          // the binding shift
};

struct PagePlace {
  RECTL cell;     // the page's cell, without the binding shift
  POINTL origin;  // top-left of the page (as it lies on the sheet), shifted
};

PagePlace nup_page_place(const SheetLayoutInput& in);

// How a band's pixels reach the sheet.
enum class BandTurn { None, Quarter, Half };

BandTurn nup_band_turn(LONG pagesPerSheet, bool rotationInForce, bool quarterTurn);

// The sheet rectangle of a band, before clipping: the band holds rows
// [bandRow, bandRow + bandRows) of the page and is `bandWidth` pixels wide
// (the surface may be wider than the page, by `bandWidth - pageWidth`).
// For a quarter turn the rectangle is the band as turned (bandRows wide,
// bandWidth high); for a half turn the band is read turned in place.
RECTL nup_band_rect(const PagePlace& place, const SheetLayoutInput& in, BandTurn turn,
                    LONG bandRow, LONG bandRows, LONG bandWidth);

// `r` cut to `clip`; the source origin moves by what was cut from the
// left and top. False when nothing is left.
bool nup_clip(RECTL* r, POINTL* source, const RECTL& clip);
