// Geometric (wide) lines: each figure stroked by FreeType's stroker into an
// outline, for EngStrokePath to fill and for GDI's WidenPath.
//
// The pen is round in world space, so under a transform that stretches
// one way more than another it is an ellipse on the device. The stroker
// only knows round pens; the figures are therefore taken to a space where
// the transform's linear part has been divided by N = M / sqrt|det M|
// (area kept, so lengths stay close to pixels), stroked there with the
// width times sqrt|det M|, and the outline taken back through N. Without a
// transform, world units are pixels. Dashed geometric lines are cut into
// open pieces first, each stroked with the line's caps.
#include <ft2build.h>
#include FT_STROKER_H

#include <cmath>
#include <new>
#include <vector>

#include "engine/path_control.h"
#include "engine/path_draw.h"
#include "engine/xform_private.h"
#include "kernel/errors.h"

namespace {

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

struct Pen {
  KlMatrix to_pen{};    // device pixels -> pen space (pixels)
  KlMatrix from_pen{};  // and back
  double radius = 0;    // pen space pixels
  double unit = 1;      // pen space pixels per world unit along a line
  double reach = 0;     // device pixels the outline may reach from the line
  bool guarded = false; // lines are cut to `guard`
  double gl = 0, gt = 0, gr = 0, gb = 0;  // the guard box, FIX
};

bool make_pen(XFORMOBJ* pxo, const LINEATTRS& la, Pen* pen) {
  double width = la.elWidth.e;
  if (!std::isfinite(width) || width < 0) return false;
  KlMatrix m{1, 0, 0, 1, 0, 0};
  if (pxo && !kl_xform_matrix(pxo, &m)) return false;
  m.dx = m.dy = 0;
  double det = m.m11 * m.m22 - m.m12 * m.m21;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  double k = std::sqrt(std::fabs(det));
  pen->from_pen = {m.m11 / k, m.m12 / k, m.m21 / k, m.m22 / k, 0, 0};
  if (!kl_matrix_invert(pen->from_pen, &pen->to_pen)) return false;
  pen->unit = k;
  pen->radius = width * k / 2;
  // A pen too thin to cover a pixel centre still draws something.
  if (pen->radius < 0.5) pen->radius = 0.5;
  double stretch = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12 + m.m21 * m.m21 + m.m22 * m.m22);
  pen->reach = std::max(width * stretch, 1.0);
  return pen->radius < 1e6;
}

// Cuts lines to a box some way around `near`, far enough that miters, caps
// and the ends of the cut pieces stay out of sight.
void set_guard(Pen* pen, const RECTL& near, double miter) {
  double margin = 64 + pen->reach * std::max(miter, 2.0);
  pen->guarded = margin < 1e7;
  pen->gl = (near.left - margin) * 16;
  pen->gt = (near.top - margin) * 16;
  pen->gr = (near.right + margin) * 16;
  pen->gb = (near.bottom + margin) * 16;
}

// The part t0..t1 (0 <= t0 <= t1 <= 1) of the line a-b inside the guard
// box; false when none is (Liang-Barsky).
bool visible_part(const Pen& pen, const POINTFIX& a, const POINTFIX& b, double* t0, double* t1) {
  *t0 = 0;
  *t1 = 1;
  if (!pen.guarded) return true;
  double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - pen.gl, pen.gr - a.x, a.y - pen.gt, pen.gb - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0)
      *t0 = std::max(*t0, r);
    else
      *t1 = std::min(*t1, r);
  }
  return *t0 <= *t1;
}

bool far_off(const Pen& pen, const KlFigure& fig) {
  if (!pen.guarded) return false;
  for (const POINTFIX& p : fig.points)
    if (p.x < pen.gl || p.x > pen.gr || p.y < pen.gt || p.y > pen.gb) return true;
  return false;
}

POINTFIX along(const POINTFIX& a, const POINTFIX& b, double t) {
  return {static_cast<FIX>(std::lround(a.x + (double(b.x) - a.x) * t)),
          static_cast<FIX>(std::lround(a.y + (double(b.y) - a.y) * t))};
}

// A figure reaching far off cut into open pieces of lines inside the
// guard box; the pieces join where the figure runs on inside it.
void cut_figure(const Pen& pen, const KlFigure& fig, std::vector<KlFigure>* out) {
  std::vector<POINTFIX> flat;
  if (!kl_flatten_figure(fig, &flat)) throw std::bad_alloc();
  if (fig.closed && flat.size() > 1) flat.push_back(flat[0]);
  size_t first_piece = out->size();
  bool drawing = false;
  for (size_t i = 0; i + 1 < flat.size(); ++i) {
    double t0 = 0, t1 = 0;
    if (!visible_part(pen, flat[i], flat[i + 1], &t0, &t1)) {
      drawing = false;
      continue;
    }
    if (!drawing || t0 > 0) {
      out->emplace_back();
      out->back().points.push_back(along(flat[i], flat[i + 1], t0));
      out->back().control.push_back(false);
    }
    out->back().points.push_back(along(flat[i], flat[i + 1], t1));
    out->back().control.push_back(false);
    drawing = t1 >= 1;
  }
  // A closed figure whose start lies inside: its last piece runs on into
  // its first.
  if (fig.closed && drawing && out->size() - first_piece > 1) {
    KlFigure& last = out->back();
    KlFigure& first = (*out)[first_piece];
    last.points.insert(last.points.end(), first.points.begin() + 1, first.points.end());
    last.control.resize(last.points.size(), false);
    first = std::move(last);
    out->pop_back();
  }
}

FT_Vector to_ft(const Pen& pen, const POINTFIX& p) {
  double x = 0, y = 0;
  kl_matrix_apply(pen.to_pen, p.x / 16.0, p.y / 16.0, &x, &y);
  return {static_cast<FT_Pos>(std::lround(x * 64)), static_cast<FT_Pos>(std::lround(y * 64))};
}

FT_Stroker_LineJoin join_of(ULONG join) {
  switch (join) {
    case JOIN_BEVEL: return FT_STROKER_LINEJOIN_BEVEL;
    case JOIN_MITER: return FT_STROKER_LINEJOIN_MITER_FIXED;
    default: return FT_STROKER_LINEJOIN_ROUND;
  }
}

FT_Stroker_LineCap cap_of(ULONG cap) {
  switch (cap) {
    case ENDCAP_SQUARE: return FT_STROKER_LINECAP_SQUARE;
    case ENDCAP_BUTT: return FT_STROKER_LINECAP_BUTT;
    default: return FT_STROKER_LINECAP_ROUND;
  }
}

// Feeds one figure to the stroker.
void feed(FT_Stroker st, const Pen& pen, const KlFigure& fig) {
  FT_Vector start = to_ft(pen, fig.points[0]);
  FT_Stroker_BeginSubPath(st, &start, fig.closed ? 0 : 1);
  for (size_t i = 1; i < fig.points.size();) {
    if (fig.control[i] && i + 2 < fig.points.size()) {
      FT_Vector c1 = to_ft(pen, fig.points[i]), c2 = to_ft(pen, fig.points[i + 1]);
      FT_Vector e = to_ft(pen, fig.points[i + 2]);
      FT_Stroker_CubicTo(st, &c1, &c2, &e);
      i += 3;
    } else {
      FT_Vector e = to_ft(pen, fig.points[i]);
      FT_Stroker_LineTo(st, &e);
      ++i;
    }
  }
  FT_Stroker_EndSubPath(st);
}

// The stroker's outline taken back to device 26.6, on the FIX grid.
bool export_outline(FT_Stroker st, const Pen& pen, KlOutline* out) {
  FT_UInt np = 0, nc = 0;
  if (FT_Stroker_GetCounts(st, &np, &nc) != 0) return fail(ERROR_NOT_ENOUGH_MEMORY);
  if (np > 32767 || nc > 32767) return fail(ERROR_NOT_ENOUGH_MEMORY);
  std::vector<FT_Vector> points(np);
  std::vector<char> tags(np);
  std::vector<short> contours(nc);
  FT_Outline ol{};
  ol.points = points.data();
  ol.tags = tags.data();
  ol.contours = contours.data();
  FT_Stroker_Export(st, &ol);
  out->points.clear();
  out->tags.clear();
  out->contours.assign(contours.begin(), contours.begin() + ol.n_contours);
  for (short i = 0; i < ol.n_points; ++i) {
    double x = 0, y = 0;
    kl_matrix_apply(pen.from_pen, points[i].x / 64.0, points[i].y / 64.0, &x, &y);
    // On the FIX grid, as path points are: the fill's edge rule needs it.
    out->points.push_back({static_cast<FT_Pos>(std::lround(x * 16)) * 4,
                           static_cast<FT_Pos>(std::lround(y * 16)) * 4});
    out->tags.push_back(tags[i]);
  }
  return true;
}

// The pieces of a figure its dashes draw, as open figures of lines.
void dash_figure(const KlFigure& fig, const Pen& pen, const std::vector<double>& lengths,
                 double* state, std::vector<KlFigure>* out) {
  double total = 0;
  for (double v : lengths) total += v * pen.unit;
  std::vector<POINTFIX> flat;
  if (!kl_flatten_figure(fig, &flat)) throw std::bad_alloc();
  if (fig.closed && flat.size() > 1) flat.push_back(flat[0]);
  bool drawing = false;
  for (size_t i = 0; i + 1 < flat.size(); ++i) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    kl_matrix_apply(pen.to_pen, flat[i].x / 16.0, flat[i].y / 16.0, &ax, &ay);
    kl_matrix_apply(pen.to_pen, flat[i + 1].x / 16.0, flat[i + 1].y / 16.0, &bx, &by);
    double len = std::hypot(bx - ax, by - ay), done = 0;
    double t0 = 0, t1 = 0;
    if (!visible_part(pen, flat[i], flat[i + 1], &t0, &t1)) t0 = t1 = 1;
    // What lies outside the guard box only moves the style along.
    if (t0 > 0) {
      done = t0 * len;
      *state += done;
      drawing = false;
    }
    double end = t1 * len;
    while (done < end) {
      // The style entry at the current position and the room left in it.
      double pos = std::fmod(*state, total), left = pos;
      size_t k = 0;
      while (k + 1 < lengths.size() && left >= lengths[k] * pen.unit) left -= lengths[k++] * pen.unit;
      double room = lengths[k] * pen.unit - left;
      double step = std::min(room > 1e-9 ? room : 1e-9, end - done);
      bool dash = k % 2 == 0;
      auto at = [&](double t) {
        double u = (done + t) / len;
        double x = 0, y = 0;
        kl_matrix_apply(pen.from_pen, ax + (bx - ax) * u, ay + (by - ay) * u, &x, &y);
        return POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
      };
      if (dash) {
        if (!drawing) {
          out->emplace_back();
          out->back().points.push_back(at(0));
          out->back().control.push_back(false);
          drawing = true;
        }
        out->back().points.push_back(at(step));
        out->back().control.push_back(false);
      } else {
        drawing = false;
      }
      done += step;
      *state += step;
    }
    if (end < len) {
      *state += len - end;
      drawing = false;
    }
  }
}

bool stroke_figures(FT_Stroker st, const Pen& pen, const std::vector<KlFigure>& figures,
                    std::vector<KlOutline>* out) {
  for (const KlFigure& fig : figures) {
    if (fig.points.size() < 2) continue;
    FT_Stroker_Rewind(st);
    feed(st, pen, fig);
    out->emplace_back();
    if (!export_outline(st, pen, &out->back())) return false;
  }
  return true;
}

}  // namespace

bool kl_geometric_outlines(const std::vector<KlFigure>& figures, XFORMOBJ* pxo,
                           const LINEATTRS& la, const RECTL* near, std::vector<KlOutline>* out) {
  Pen pen;
  std::vector<double> lengths;
  if (!make_pen(pxo, la, &pen) || !kl_line_style(la, &lengths)) return fail(ERROR_INVALID_PARAMETER);
  double miter = std::isfinite(la.eMiterLimit) && la.eMiterLimit > 1 ? la.eMiterLimit : 1.0;
  if (miter > 1000) miter = 1000;
  std::lock_guard<std::mutex> lock(kl_outline_mutex());
  FT_Library lib = kl_outline_library();
  FT_Stroker st = nullptr;
  if (!lib || FT_Stroker_New(lib, &st) != 0) return fail(ERROR_NOT_ENOUGH_MEMORY);
  FT_Stroker_Set(st, static_cast<FT_Fixed>(std::lround(pen.radius * 64)), cap_of(la.iEndCap),
                 join_of(la.iJoin), static_cast<FT_Fixed>(std::lround(miter * 65536)));
  bool ok = false;
  try {
    double period = 0;
    for (double v : lengths) period += v * pen.unit;
    if (period < 0.05) lengths.clear();  // dashes finer than this draw a solid line
    if (near) set_guard(&pen, *near, miter);
    if (lengths.empty()) {
      std::vector<KlFigure> cut;
      bool any = false;
      for (const KlFigure& fig : figures) {
        if (far_off(pen, fig)) {
          cut_figure(pen, fig, &cut);
          any = true;
        } else {
          cut.push_back(fig);
        }
      }
      ok = stroke_figures(st, pen, any ? cut : figures, out);
    } else {
      std::vector<KlFigure> dashes;
      double state = std::isfinite(la.elStyleState.e) && la.elStyleState.e > 0 ? la.elStyleState.e * pen.unit : 0;
      for (const KlFigure& fig : figures) {
        if (fig.reset_style) state = 0;
        dash_figure(fig, pen, lengths, &state, &dashes);
      }
      ok = stroke_figures(st, pen, dashes, out);
    }
  } catch (const std::bad_alloc&) {
    ok = fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  FT_Stroker_Done(st);
  return ok;
}

namespace {

POINTFIX fix_of(const FT_Vector& v) {
  return {static_cast<FIX>(std::lround(v.x / 4.0)), static_cast<FIX>(std::lround(v.y / 4.0))};
}

// One contour of an outline as a closed figure; conic arcs become cubics.
void add_figure(const KlOutline& o, size_t first, size_t last, std::vector<KlFigure>* out) {
  KlFigure fig;
  fig.closed = true;
  auto on = [&](size_t i) { return FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON; };
  size_t start = first;
  while (start <= last && !on(start)) ++start;
  if (start > last) return;
  size_t n = last - first + 1;
  fig.points.push_back(fix_of(o.points[start]));
  fig.control.push_back(false);
  FT_Vector prev = o.points[start];
  for (size_t k = 1; k <= n; ++k) {
    size_t i = first + (start - first + k) % n;
    char tag = FT_CURVE_TAG(o.tags[i]);
    if (tag == FT_CURVE_TAG_ON) {
      fig.points.push_back(fix_of(o.points[i]));
      fig.control.push_back(false);
      prev = o.points[i];
    } else if (tag == FT_CURVE_TAG_CUBIC) {
      size_t j = first + (start - first + k + 1) % n, e = first + (start - first + k + 2) % n;
      for (size_t q : {i, j}) {
        fig.points.push_back(fix_of(o.points[q]));
        fig.control.push_back(true);
      }
      fig.points.push_back(fix_of(o.points[e]));
      fig.control.push_back(false);
      prev = o.points[e];
      k += 2;
    } else {
      size_t j = first + (start - first + k + 1) % n;
      FT_Vector c = o.points[i], end = o.points[j];
      if (FT_CURVE_TAG(o.tags[j]) == FT_CURVE_TAG_CONIC) end = {(c.x + end.x) / 2, (c.y + end.y) / 2};
      else ++k;
      FT_Vector c1{prev.x + (c.x - prev.x) * 2 / 3, prev.y + (c.y - prev.y) * 2 / 3};
      FT_Vector c2{end.x + (c.x - end.x) * 2 / 3, end.y + (c.y - end.y) * 2 / 3};
      for (const FT_Vector& v : {c1, c2}) {
        fig.points.push_back(fix_of(v));
        fig.control.push_back(true);
      }
      fig.points.push_back(fix_of(end));
      fig.control.push_back(false);
      prev = end;
    }
  }
  out->push_back(std::move(fig));
}

}  // namespace

PATHOBJ* kl_engine_widen_path(PATHOBJ* ppo, XFORMOBJ* pxo, const LINEATTRS* pla) {
  if (!pla || !(pla->fl & LA_GEOMETRIC)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<KlFigure> figures;
  std::vector<KlOutline> outlines;
  if (!kl_path_figures(ppo, &figures) || !kl_geometric_outlines(figures, pxo, *pla, nullptr, &outlines))
    return nullptr;
  std::vector<KlFigure> wide;
  try {
    for (const KlOutline& o : outlines) {
      size_t first = 0;
      for (short end : o.contours) {
        add_figure(o, first, static_cast<size_t>(end), &wide);
        first = static_cast<size_t>(end) + 1;
      }
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  PATHOBJ* out = EngCreatePath();
  if (!out) return nullptr;
  if (!kl_path_append(out, wide)) {
    EngDeletePath(out);
    return nullptr;
  }
  return out;
}
