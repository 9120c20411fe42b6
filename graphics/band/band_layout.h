// The arithmetic of the band surface: how many pixels a page has against
// the budget, how a page is cut into bands for a number of bands, and
// where each band (or poster tile band) lies on the page. Pure functions of
// their inputs; the surface code (enable_surface.cpp) and the band routine
// (band_flow.cpp) apply them to a device context.
#pragma once

#include "kernel/windef.h"

// Pages of more pixels than this do not fit one grey surface with vector
// fills.
inline constexpr ULONGLONG kPixelBudget = 0x3FFFFFF;
// Beyond this the page asks for 4 bands rather than 2.
inline constexpr ULONGLONG kPixelBudgetTwoBands = 0x8000000;
inline constexpr LONG kMaxBands = 8;

inline LONG round_up(LONG v, LONG m) { return (v + m - 1) / m * m; }

// The bands asked for: the banding mode (0 or 1 meaning one), raised to 2
// or 4 when the page is over the pixel budget.
LONG requested_bands(WORD bandingMode, bool tooLarge, ULONGLONG pixels);

struct BandGeometry {
  LONG width;      // page width in pixels
  LONG height;     // page height in pixels
  bool landscape;  // bands are vertical strips from the right
  bool nup;        // portrait band heights are rounded up to 8
  // Rows merged in pairs (1200 x 600): portrait band heights are even, so
  // no band splits a pair.
  bool pairedRows = false;
};

struct BandLayout {
  LONG count;      // bands per page
  LONG size;       // rows of a band (columns of a strip in landscape)
  LONG lastSize;   // rows (columns) of the final band
  LONG pageExtent; // the page's size across the bands: height, or width in landscape
  LONG surfaceWidth;
  LONG surfaceHeight;
};

// The layout for `bands` bands (the size is the rows or columns each band
// needs, rounded as the surface needs; the count is then the number of
// such bands that cover the page, so a rounded size never leaves a band
// past the page's end).
BandLayout band_layout(const BandGeometry& g, LONG bands);

// Band origins. `index` is the band within the page (or tile).
struct OriginInput {
  LONG index;
  LONG count;
  LONG size;
  LONG pageWidth;       // landscape: strips run from this edge leftwards;
                        // bottom-up portrait: the page height, bands run up from it
  bool landscape;
  bool bottomUp;        // a bottom-up surface: the page prints turned, so
                        // its bottom band goes out first
  bool mirrored;        // landscape rows mirrored (the page turned or
                        // mirrored): its leftmost strip goes out first
  bool leftToRight;     // HBP with 2 pages a sheet: strips run from the left
  // Poster without a poster surface: tiles of a page, g a side.
  LONG tileIndex;
  LONG tileCount;       // 0 when not a poster
  LONG tilesPerSide;
  LONG tileWidth;       // the page width and height in pixels
  LONG tileHeight;
};

// The band's origin, or false when the page (all tiles) is done.
bool band_origin(const OriginInput& in, POINTL* origin);
