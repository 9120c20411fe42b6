// EngStrokePath, EngStrokeAndFillPath and EngLineTo.
//
// Cosmetic lines walk each line of the flattened figures pixel by pixel
// (engine/cosmetic_line.h). Their style counts one unit per pixel along the
// major axis and runs on from line to line and figure to figure, restarting
// at a figure that resets it; the position reached goes back into
// elStyleState. Geometric lines become outlines (engine/path_widen.cpp)
// filled non-zero.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/cosmetic_line.h"
#include "engine/path_draw.h"
#include "engine/span_paint.h"
#include "kernel/errors.h"

namespace {

// Sets the thread's last error and returns false, so a caller can report a failure with `return
// fail(...)`.
bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// The cosmetic style: `lengths` alternates dash, gap (from kl_line_style, so it is either empty or
// has an even count), `total` is their sum, with zero meaning a solid line, and `state` is where
// the current line's first pixel falls in the style.
struct CosmeticStyle {
  std::vector<double> lengths;
  double total = 0;
  LONGLONG state = 0;
  bool styled() const { return total > 0; }
  // Pixel i of a line sits at state + i, wrapped by total. For lengths {1,1} and state 1, pixel 0
  // lands at 1 (a gap) and pixel 1 at 0 (a dash).
  bool gap(LONGLONG i) const {
    return styled() && kl_style_gap(lengths, std::fmod(double(state + i), total));
  }
};

// The count kl_cosmetic_line returns comes back through *advanced, and stroke_cosmetic moves the
// style on by it.
void stroke_line(KlSpanPainter& painter, const CosmeticStyle& style, POINTFIX a, POINTFIX b,
                 LONGLONG* advanced) {
  *advanced = kl_cosmetic_line(a, b, painter.bounds(), [&](LONG x, LONG y, LONGLONG i) {
    // Dash pixels take the foreground ROP. Gap pixels are drawn with the background ROP only when
    // the mix gives a separate one; otherwise they are left untouched.
    if (!style.gap(i))
      painter.pixel(x, y);
    else if (painter.paints_gaps())
      painter.pixel(x, y, true);
  });
}

bool stroke_cosmetic(KlSpanPainter& painter, const std::vector<KlFigure>& figures, LINEATTRS* la) {
  CosmeticStyle style;
  if (!kl_line_style(*la, &style.lengths)) return fail(ERROR_INVALID_PARAMETER);
  for (double v : style.lengths) style.total += v;
  // A negative saved state starts at 0. A solid line never reads or writes elStyleState.
  if (style.styled()) style.state = la->elStyleState.l < 0 ? 0 : la->elStyleState.l;
  std::vector<POINTFIX> flat;
  for (const KlFigure& fig : figures) {
    // A figure flagged to reset its style starts at the beginning of the style; otherwise the
    // position runs on from the figure before it.
    if (fig.reset_style) style.state = 0;
    if (!kl_flatten_figure(fig, &flat)) return false;
    // Repeating the start point makes the closing line get walked too. This needs at least two
    // points.
    if (fig.closed && flat.size() > 1) {
      try {
        flat.push_back(flat[0]);
      } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY);
      }
    }
    for (size_t i = 0; i + 1 < flat.size(); ++i) {
      LONGLONG n = 0;
      stroke_line(painter, style, flat[i], flat[i + 1], &n);
      // The position is wrapped back into 0..total so it carries over into the next line. With
      // total 4, state 3 and 6 pixels, it becomes fmod(9, 4) = 1.
      if (style.styled()) style.state = static_cast<LONGLONG>(std::fmod(double(style.state + n), style.total));
    }
  }
  if (style.styled()) la->elStyleState.l = static_cast<LONG>(style.state);
  return true;
}

bool stroke_geometric(KlSpanPainter& painter, const std::vector<KlFigure>& figures, XFORMOBJ* pxo,
                      const LINEATTRS& la) {
  std::vector<KlOutline> outlines;
  // The painter's bounds serve as the area the outlines must cover. The outlines are then filled
  // span by span through the painter.
  if (!kl_geometric_outlines(figures, pxo, la, &painter.bounds(), &outlines)) return false;
  return kl_fill_outlines(outlines, painter.bounds(),
                          [&](LONG y, LONG x0, LONG x1) { painter.span(y, x0, x1); });
}

}  // namespace

bool kl_line_style(const LINEATTRS& la, std::vector<double>* lengths) {
  lengths->clear();
  // Alternate style applies only to cosmetic lines: one pixel on, one off.
  if (la.fl & LA_ALTERNATE && !(la.fl & LA_GEOMETRIC)) {
    lengths->assign({1.0, 1.0});
  } else if (la.fl & LA_STYLED) {
    // A nonzero count needs a style array. Geometric lines read floats and cosmetic lines read
    // integers, and negative or non-finite entries are rejected.
    if (la.cstyle && !la.pstyle) return false;
    for (ULONG i = 0; i < la.cstyle; ++i) {
      double v = (la.fl & LA_GEOMETRIC) ? double(la.pstyle[i].e) : double(la.pstyle[i].l);
      if (!std::isfinite(v) || v < 0) return false;
      lengths->push_back(v);
    }
    // An odd count repeats with dashes and gaps swapped.
    if (lengths->size() % 2) lengths->insert(lengths->end(), lengths->begin(), lengths->end());
  }
  double total = 0;
  for (double v : *lengths) total += v;
  // A style that sums to zero, such as no style flags at all, becomes the empty list, which means
  // solid.
  if (total <= 0) {
    lengths->clear();
    return true;
  }
  // A leading zero-length dash makes the first real entry a gap. A zero gap then restores pairs,
  // so {2,1} becomes {0,2,1,0}.
  if (la.fl & LA_STARTGAP) lengths->insert(lengths->begin(), 0.0);
  if (lengths->size() % 2) lengths->push_back(0.0);
  return true;
}

bool kl_style_gap(const std::vector<double>& lengths, double pos) {
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (pos < lengths[i]) return i % 2 == 1;
    pos -= lengths[i];
  }
  return false;
}

bool kl_stroke_path(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                    POINTL* origin, LINEATTRS* la, MIX mix) {
  if (!la) return fail(ERROR_INVALID_PARAMETER);
  KlSpanPainter painter;
  if (!painter.init(pso, pco, pbo, origin, mix)) return false;
  std::vector<KlFigure> figures;
  if (!kl_path_figures(ppo, &figures)) return false;
  // Allocation failures from either kind of stroking end here as ERROR_NOT_ENOUGH_MEMORY.
  try {
    if (la->fl & LA_GEOMETRIC) return stroke_geometric(painter, figures, pxo, *la);
    return stroke_cosmetic(painter, figures, la);
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

extern "C" BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                              BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (!kl_stroke_path(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix)) return FALSE;
  // iUniq is bumped only after drawing succeeded.
  ++pso->iUniq;
  return TRUE;
}

extern "C" BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                     BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                     POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  if (!plineattrs) return fail(ERROR_INVALID_PARAMETER);
  // The fill is drawn first so the stroke lands on top of it. The stroke also uses mixFill. iUniq
  // counts the fill even if the stroke then fails.
  if (!kl_fill_path(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) return FALSE;
  ++pso->iUniq;
  return kl_stroke_path(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}

extern "C" BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2,
                          LONG y2, RECTL* prclBounds, MIX mix) {
  KlSpanPainter painter;
  if (!painter.init(pso, pco, pbo, nullptr, mix)) return FALSE;
  RECTL area = painter.bounds();
  if (prclBounds) {
    area.left = std::max(area.left, prclBounds->left);
    area.top = std::max(area.top, prclBounds->top);
    area.right = std::min(area.right, prclBounds->right);
    area.bottom = std::min(area.bottom, prclBounds->bottom);
  }
  // Whole pixels as FIX, kept in range by working in 64 bits first.
  auto fix = [](LONG v) {
    // Multiplying by 16 turns pixels into 28.4. It is done in 64 bits because a large LONG times
    // 16 would overflow 32 bits. The limit 0x7FFFFFF0 is a multiple of 16, so clamped points stay
    // whole pixels.
    LONGLONG f = static_cast<LONGLONG>(v) * 16;
    return static_cast<FIX>(std::clamp<LONGLONG>(f, -0x7FFFFFF0LL, 0x7FFFFFF0LL));
  };
  kl_cosmetic_line({fix(x1), fix(y1)}, {fix(x2), fix(y2)}, area,
                   [&](LONG x, LONG y, LONGLONG) { painter.pixel(x, y); });
  ++pso->iUniq;
  return TRUE;
}
