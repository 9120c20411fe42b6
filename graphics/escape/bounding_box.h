// The "%%BoundingBox:" comment of an EPS text and the transformation that
// maps its box onto a parallelogram of the page.
//
// Scanning: every position of the text is tried for the 14-byte token; a
// token whose four numbers cannot be read (such as "(atend)", which points
// to a later comment) is passed over and the scan goes on at the next '%'.
// A number is: spaces and tabs, an optional '-', then a digit or '.', the
// integer digits, and optionally '.' with further digits of which the first
// five count. Nothing is read beyond the text.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct BoundingBox {
  double llx, lly, urx, ury;
};

bool find_bounding_box(const char* text, std::size_t size, BoundingBox* box);

// Destination corners in device pixels: p0 receives the box's (llx, ury),
// p1 (urx, ury), p2 (llx, lly).
struct EpsCorners {
  float x0, y0, x1, y1, x2, y2;
};

// The six numbers a b c d tx ty of the PostScript matrix that takes the box
// onto the corners, each in 24.8 fixed point (truncated). FALSE for a box
// without width or height, or a matrix whose numbers do not fit 24.8.
bool eps_matrix(const BoundingBox& box, const EpsCorners& corners, LONG out[6]);
