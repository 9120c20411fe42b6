// Private to the engine: a path's figures as the drawing code walks them.
#pragma once

#include <vector>

#include "engine/pathobj.h"

// One figure: its start point, then per point whether it is a Bézier
// control point (two controls precede each curve's end point).
struct KlFigure {
  std::vector<POINTFIX> points;
  std::vector<bool> control;
  bool closed = false;
  bool reset_style = true;
};

// The figures of an engine path, empty ones left out. False with
// ERROR_INVALID_PARAMETER for a null or foreign path, or
// ERROR_NOT_ENOUGH_MEMORY.
bool kl_path_figures(const PATHOBJ* ppo, std::vector<KlFigure>* out);
// `ppo` with `figures` appended (for paths the engine builds).
bool kl_path_append(PATHOBJ* ppo, const std::vector<KlFigure>& figures);
// The figure with its curves replaced by lines within a sixteenth of a
// pixel-ish tolerance: the start point, then the end of every line.
bool kl_flatten_figure(const KlFigure& figure, std::vector<POINTFIX>* out);

// A line of a path clipped for PATHOBJ_bEnumClipLines.
struct KlClipLine {
  POINTFIX a, b;
  LONG style;
  std::vector<RUN> runs;
};
struct KlClipLines {
  std::vector<KlClipLine> lines;
  size_t next_line = 0;
  size_t next_run = 0;
  bool started = false;
};
// The clip-line enumeration state kept on an engine path; null for a
// foreign one.
KlClipLines* kl_path_clip_lines(PATHOBJ* ppo);
