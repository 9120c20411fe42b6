// A picture as a metafile record carries it: a BITMAPINFOHEADER with its
// colour table (RGBQUADs, DIB_RGB_COLORS) and the rows, padded to 32 bits,
// top-down or bottom-up.
#pragma once

#include <vector>

#include "gdi/gdi_objects.h"

struct EmfDib {
  std::vector<BYTE> info;  // header and colour table
  std::vector<BYTE> bits;
};

// `dib`'s rows are top-down; `bottom_up` stores them the other way, with a
// positive height. `height` (when not 0) is the height the header gives
// in place of the rows' count, for a run of scans of a taller picture.
EmfDib emf_dib_of(const Dib& dib, bool bottom_up, LONG height = 0);
