// EngFillPath and EngPaint: a path's interior, or the clip region, painted
// with a brush and a mix. For the winding rule the path becomes one
// FreeType outline; the alternate rule is filled by scanlines here
// (engine/even_odd_fill.cpp). The runs covered inside the surface and the
// clip bounds are painted rectangle by rectangle of the clip.
#include <vector>

#include "engine/eng_path.h"
#include "engine/path_private.h"
#include "engine/path_raster.h"
#include "engine/span_paint.h"
#include "kernel/errors.h"

namespace {

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

// Shared with EngStrokeAndFillPath: fills without counting the change.
bool kl_fill_path(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* origin,
                  MIX mix, FLONG options) {
  if (options != FP_ALTERNATEMODE && options != FP_WINDINGMODE) return fail(ERROR_INVALID_PARAMETER);
  KlSpanPainter painter;
  if (!painter.init(pso, pco, pbo, origin, mix)) return false;
  std::vector<KlFigure> figures;
  if (!kl_path_figures(ppo, &figures)) return false;
  auto paint = [&](LONG y, LONG x0, LONG x1) { painter.span(y, x0, x1); };
  if (options == FP_ALTERNATEMODE) return kl_fill_even_odd(figures, painter.bounds(), paint);
  std::vector<KlOutline> outlines(1);
  if (!kl_outline_of(figures, painter.bounds(), &outlines[0])) return false;
  return kl_fill_outlines(outlines, painter.bounds(), paint);
}

extern "C" BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                            POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
  if (!kl_fill_path(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions)) return FALSE;
  ++pso->iUniq;
  return TRUE;
}

extern "C" BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  KlSpanPainter painter;
  if (!painter.init(pso, pco, pbo, pptlBrushOrg, mix)) return FALSE;
  const RECTL& b = painter.bounds();
  for (LONG y = b.top; y < b.bottom; ++y) painter.span(y, b.left, b.right);
  ++pso->iUniq;
  return TRUE;
}
