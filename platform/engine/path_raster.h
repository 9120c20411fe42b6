// Private to the engine: filling outlines with FreeType's monochrome
// rasteriser and handing back the runs of pixels set.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <functional>
#include <mutex>
#include <vector>

#include "engine/path_private.h"
#include "kernel/windef.h"

// An outline in device coordinates of 26.6 fixed point (a FIX times 4),
// with FreeType's point tags and contour ends.
struct KlOutline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
};

// The figures of a path as one outline (curves kept), figures that lie
// far off the area `near` (pixels) cut to a guard box around it first.
// False with ERROR_NOT_ENOUGH_MEMORY when it exceeds FreeType's limits.
bool kl_outline_of(const std::vector<KlFigure>& figures, const RECTL& near, KlOutline* out);

// Calls span(y, x0, x1) for every run of pixels of `area` whose centres lie
// inside any of `outlines` (each filled by the non-zero rule;
// a centre on a left or top edge is in, on a right or bottom edge out).
// False with ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_PARAMETER when
// FreeType fails.
bool kl_fill_outlines(const std::vector<KlOutline>& outlines, const RECTL& area,
                      const std::function<void(LONG, LONG, LONG)>& span);

// The even-odd fill of the figures (which FreeType's monochrome
// rasteriser does not do), by the same pixel rule.
bool kl_fill_even_odd(const std::vector<KlFigure>& figures, const RECTL& area,
                      const std::function<void(LONG, LONG, LONG)>& span);

// The process's FreeType library for outline work, and the lock that
// guards its use.
FT_Library kl_outline_library();
std::mutex& kl_outline_mutex();
