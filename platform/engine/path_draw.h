// Private to the engine: the steps the path drawing calls share.
#pragma once

#include <vector>

#include "engine/eng_path.h"
#include "engine/path_private.h"
#include "engine/path_raster.h"

// EngFillPath without counting the change to the surface.
bool kl_fill_path(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* origin,
                  MIX mix, FLONG options);
// EngStrokePath without counting the change to the surface.
bool kl_stroke_path(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                    POINTL* origin, LINEATTRS* la, MIX mix);
// The outlines (device 26.6) of the figures stroked with the geometric pen
// `la`, to be filled non-zero. With `near`, lines reaching far off that
// area (pixels) are cut short first, well outside it. False
// with ERROR_INVALID_PARAMETER for an unusable width, transform or style,
// or ERROR_NOT_ENOUGH_MEMORY.
bool kl_geometric_outlines(const std::vector<KlFigure>& figures, XFORMOBJ* pxo,
                           const LINEATTRS& la, const RECTL* near, std::vector<KlOutline>* out);
// The style of a cosmetic or geometric line: dash and gap lengths, dash
// first; empty for a solid line. False for a style array that is missing
// or has a negative or non-finite entry.
bool kl_line_style(const LINEATTRS& la, std::vector<double>* lengths);
// Whether position `pos` of a style (0 <= pos < total) falls in a gap.
bool kl_style_gap(const std::vector<double>& lengths, double pos);
