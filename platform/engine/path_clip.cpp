// The path calls that meet a clip region: CLIPOBJ_ppoGetPath (a region's
// outline as a path) and the enumeration of a path's cosmetic lines as runs
// of pixels inside a region (PATHOBJ_vEnumStartClipLines and
// PATHOBJ_bEnumClipLines).
//
// The outline is one closed figure per band of the region: rectangles of
// equal top and bottom that touch side by side are one figure. Filled, it
// covers exactly the region's pixels; figures of neighbouring bands share
// edges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/clip_private.h"
#include "engine/cosmetic_line.h"
#include "engine/path_draw.h"
#include "engine/surface_format.h"
#include "kernel/errors.h"

namespace {

// Sorts by top, bottom, then left, and joins a rectangle onto the previous one when both share top
// and bottom and the previous one's right equals its left. For example, {0,0,5,10} and {5,0,9,10}
// become {0,0,9,10}, while {12,0,15,10} stays a separate figure.
std::vector<RECTL> merged_bands(std::vector<RECTL> rects) {
  std::sort(rects.begin(), rects.end(), [](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return a.top < b.top;
    if (a.bottom != b.bottom) return a.bottom < b.bottom;
    return a.left < b.left;
  });
  std::vector<RECTL> out;
  for (const RECTL& r : rects) {
    if (!out.empty() && out.back().top == r.top && out.back().bottom == r.bottom &&
        out.back().right == r.left)
      out.back().right = r.right;
    else
      out.push_back(r);
  }
  return out;
}

// Pixels become FIX by multiplying by 16 in 64 bits, then clamping so that huge coordinates cannot
// overflow a FIX. For example, 3 becomes 48.
FIX fix_of(LONG v) {
  return static_cast<FIX>(std::clamp<LONGLONG>(LONGLONG(v) * 16, -0x7FFFFFF0LL, 0x7FFFFFF0LL));
}

// Traces top-left, top-right, bottom-right, bottom-left and closes. Right and bottom are
// exclusive, so the fill rule lights exactly the rectangle's pixels. The && chain stops at the
// first failing call.
bool add_rect(PATHOBJ* ppo, const RECTL& r) {
  POINTFIX corners[3] = {{fix_of(r.right), fix_of(r.top)},
                         {fix_of(r.right), fix_of(r.bottom)},
                         {fix_of(r.left), fix_of(r.bottom)}};
  return PATHOBJ_bMoveTo(ppo, {fix_of(r.left), fix_of(r.top)}) &&
         PATHOBJ_bPolyLineTo(ppo, corners, 3) && PATHOBJ_bCloseFigure(ppo);
}

// The test is half-open, matching RECTL's exclusive right and bottom.
bool contains(const RECTL& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The visible runs of one line, numbered along the line.
void line_runs(POINTFIX a, POINTFIX b, const RECTL& area, const std::vector<RECTL>* rects,
               std::vector<RUN>* runs, LONGLONG* count) {
  *count = kl_cosmetic_line(a, b, area, [&](LONG x, LONG y, LONGLONG i) {
    // With no rectangles (an unclipped line), every pixel the line steps on is kept.
    if (rects && std::none_of(rects->begin(), rects->end(),
                              [&](const RECTL& r) { return contains(r, x, y); }))
      return;
    auto at = static_cast<LONG>(i);
    // Consecutive indices extend the last run and a gap starts a new one. For example, 3, 4, 5, 8
    // gives {3,5} and {8,8}.
    if (!runs->empty() && runs->back().iStop == at - 1)
      runs->back().iStop = at;
    else
      runs->push_back({at, at});
  });
}

}  // namespace

extern "C" PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (!pco) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECTL> rects;
  if (!kl_clip_rectangles(pco, &rects)) return nullptr;
  PATHOBJ* ppo = EngCreatePath();
  if (!ppo) return nullptr;
  try {
    // A trivial clip is outlined by its bounds alone, whatever rectangles were listed.
    if (pco->iDComplexity == DC_TRIVIAL) rects.assign(1, pco->rclBounds);
    for (const RECTL& r : merged_bands(std::move(rects))) {
      if (r.right <= r.left || r.bottom <= r.top) continue;
      // A partly built path is freed, so the caller gets null rather than half an outline.
      if (!add_rect(ppo, r)) {
        EngDeletePath(ppo);
        return nullptr;
      }
    }
  } catch (const std::bad_alloc&) {
    EngDeletePath(ppo);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return ppo;
}

extern "C" void PATHOBJ_vEnumStartClipLines(PATHOBJ* ppo, CLIPOBJ* pco, SURFOBJ* pso,
                                            LINEATTRS* pla) {
  KlClipLines* state = kl_path_clip_lines(ppo);
  if (!state) return;
  *state = KlClipLines{};
  std::vector<KlFigure> figures;
  std::vector<RECTL> rects;
  if (!kl_path_figures(ppo, &figures) || !kl_clip_rectangles(pco, &rects)) return;
  bool clipped = pco && pco->iDComplexity != DC_TRIVIAL;
  constexpr LONG kFar = std::numeric_limits<LONG>::max();
  RECTL area{-kFar, -kFar, kFar, kFar};
  KlPixelPlane plane{};
  // The area is the surface when its pixel plane is known, otherwise nearly unbounded. A
  // non-trivial clip then narrows it to the clip bounds.
  if (kl_pixel_plane(pso, &plane)) area = {0, 0, plane.width, plane.height};
  if (clipped) {
    area.left = std::max(area.left, pco->rclBounds.left);
    area.top = std::max(area.top, pco->rclBounds.top);
    area.right = std::min(area.right, pco->rclBounds.right);
    area.bottom = std::min(area.bottom, pco->rclBounds.bottom);
  }
  std::vector<double> style;
  double total = 0;
  if (pla && kl_line_style(*pla, &style))
    for (double v : style) total += v;
  // The caller's style position is taken only for a style of positive total length.
  LONGLONG pos = total > 0 && pla->elStyleState.l > 0 ? pla->elStyleState.l : 0;
  try {
    std::vector<POINTFIX> flat;
    for (const KlFigure& fig : figures) {
      // Figures begun after a move restart the style at 0.
      if (fig.reset_style) pos = 0;
      if (!kl_flatten_figure(fig, &flat)) return;
      // A closed figure gets its closing line back to the start point.
      if (fig.closed && flat.size() > 1) flat.push_back(flat[0]);
      for (size_t i = 0; i + 1 < flat.size(); ++i) {
        KlClipLine line{flat[i], flat[i + 1], static_cast<LONG>(pos), {}};
        LONGLONG count = 0;
        line_runs(line.a, line.b, area, clipped ? &rects : nullptr, &line.runs, &count);
        // The style advances by every pixel the line steps through, clipped or not, wrapped by the
        // total. For example, total 6, pos 4 and count 5 give 3.
        if (total > 0) pos = static_cast<LONGLONG>(std::fmod(double(pos + count), total));
        // A fully clipped line is dropped, though it has already advanced the style.
        if (!line.runs.empty()) state->lines.push_back(std::move(line));
      }
    }
  } catch (const std::bad_alloc&) {
    state->lines.clear();
    return;
  }
  state->started = true;
}

extern "C" BOOL PATHOBJ_bEnumClipLines(PATHOBJ* ppo, ULONG cb, CLIPLINE* pcl) {
  KlClipLines* state = kl_path_clip_lines(ppo);
  // The buffer must hold the header and at least one RUN.
  if (!pcl || cb < offsetof(CLIPLINE, arun) + sizeof(RUN) || !state || !state->started) {
    if (pcl && cb >= offsetof(CLIPLINE, arun)) pcl->c = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pcl->c = 0;
  if (state->next_line >= state->lines.size()) return FALSE;
  const KlClipLine& line = state->lines[state->next_line];
  pcl->ptfxA = line.a;
  pcl->ptfxB = line.b;
  pcl->lStyleState = line.style;
  // A line with more runs than fit is handed out over several calls with the same endpoints;
  // next_run resumes where the last call stopped.
  size_t room = (cb - offsetof(CLIPLINE, arun)) / sizeof(RUN);
  // The caller's buffer runs past the one RUN that CLIPLINE declares.
  BYTE* out = reinterpret_cast<BYTE*>(pcl) + offsetof(CLIPLINE, arun);
  ULONG c = 0;
  for (; c < room && state->next_run < line.runs.size(); ++c)
    std::memcpy(out + c * sizeof(RUN), &line.runs[state->next_run++], sizeof(RUN));
  pcl->c = c;
  if (state->next_run >= line.runs.size()) {
    ++state->next_line;
    state->next_run = 0;
  }
  // The result is FALSE after the last line's final chunk, even though that chunk still fills
  // pcl->c runs.
  return state->next_line < state->lines.size() ? TRUE : FALSE;
}
