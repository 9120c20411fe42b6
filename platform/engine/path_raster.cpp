// Outlines filled by FreeType's monochrome rasteriser.
//
// FreeType lights a pixel whose centre (x + 0.5, y + 0.5 in its upward
// coordinates) lies inside the outline. Our pixel centres sit at whole
// coordinates with y downward, so each tile's outline is moved half a pixel
// and flipped; it is also moved 1/64 pixel up and left, so that a centre
// lying exactly on an edge falls inside for a left or top edge and outside
// for a right or bottom one (points are multiples of 4/64, so nothing else
// moves across a centre). Dropout control is off: a thin shape lights only
// the centres it covers. The area is rendered in tiles of bounded size.
#include "engine/path_raster.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kernel/errors.h"

namespace {

constexpr LONG kTileWidth = 4096;
constexpr LONG kTileRows = 512;
constexpr LONGLONG kGuard = 4096;  // pixels kept around the area when cutting

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

struct Box {
  LONGLONG l, t, r, b;  // FIX
};

// One edge of the guard box for Sutherland-Hodgman clipping.
struct Edge {
  int axis;  // 0: x, 1: y
  LONGLONG bound;
  bool keep_below;
};

bool inside(const POINTFIX& p, const Edge& e) {
  LONGLONG v = e.axis == 0 ? p.x : p.y;
  return e.keep_below ? v <= e.bound : v >= e.bound;
}

POINTFIX cross(const POINTFIX& a, const POINTFIX& b, const Edge& e) {
  double av = e.axis == 0 ? a.x : a.y, bv = e.axis == 0 ? b.x : b.y;
  double t = (double(e.bound) - av) / (bv - av);
  double x = a.x + (double(b.x) - a.x) * t, y = a.y + (double(b.y) - a.y) * t;
  if (e.axis == 0) x = double(e.bound);
  else y = double(e.bound);
  return {static_cast<FIX>(x), static_cast<FIX>(y)};
}

// A closed polygon cut to the box: the winding number of every point inside
// the box is kept.
std::vector<POINTFIX> clip_polygon(std::vector<POINTFIX> poly, const Box& box) {
  const Edge edges[4] = {{0, box.l, false}, {0, box.r, true}, {1, box.t, false}, {1, box.b, true}};
  for (const Edge& e : edges) {
    std::vector<POINTFIX> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const POINTFIX& a = poly[i];
      const POINTFIX& b = poly[(i + 1) % poly.size()];
      bool ain = inside(a, e), bin = inside(b, e);
      if (ain) out.push_back(a);
      if (ain != bin) out.push_back(cross(a, b, e));
    }
    poly.swap(out);
    if (poly.empty()) break;
  }
  return poly;
}

bool far_off(const KlFigure& fig, const Box& box) {
  for (const POINTFIX& p : fig.points)
    if (p.x < box.l || p.x > box.r || p.y < box.t || p.y > box.b) return true;
  return false;
}

void add_contour(KlOutline* out, const std::vector<POINTFIX>& pts, const std::vector<bool>* control) {
  for (size_t i = 0; i < pts.size(); ++i) {
    out->points.push_back({static_cast<FT_Pos>(pts[i].x) * 4, static_cast<FT_Pos>(pts[i].y) * 4});
    out->tags.push_back(control && (*control)[i] ? FT_CURVE_TAG_CUBIC : FT_CURVE_TAG_ON);
  }
  out->contours.push_back(static_cast<short>(out->points.size() - 1));
}

}  // namespace

FT_Library kl_outline_library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
  }();
  return library;
}

std::mutex& kl_outline_mutex() {
  static std::mutex m;
  return m;
}

bool kl_outline_of(const std::vector<KlFigure>& figures, const RECTL& near, KlOutline* out) {
  Box guard{(near.left - kGuard) * 16, (near.top - kGuard) * 16, (near.right + kGuard) * 16,
            (near.bottom + kGuard) * 16};
  try {
    for (const KlFigure& fig : figures) {
      if (fig.points.size() < 2) continue;
      if (!far_off(fig, guard)) {
        add_contour(out, fig.points, &fig.control);
      } else {
        std::vector<POINTFIX> flat;
        if (!kl_flatten_figure(fig, &flat)) return false;
        flat = clip_polygon(std::move(flat), guard);
        if (flat.size() >= 2) add_contour(out, flat, nullptr);
      }
      if (out->points.size() > 32767) return fail(ERROR_NOT_ENOUGH_MEMORY);
    }
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return true;
}

namespace {

// Renders the outlines moved into the tile's bitmap coordinates.
bool render_tile(const std::vector<KlOutline>& outlines, LONG left, LONG top,
                 FT_Bitmap* bm, std::vector<FT_Vector>* moved) {
  FT_Library lib = kl_outline_library();
  if (!lib) return fail(ERROR_NOT_ENOUGH_MEMORY);
  const FT_Pos ox = static_cast<FT_Pos>(left) * 64 - 31;
  const FT_Pos oy = (static_cast<FT_Pos>(top) + bm->rows) * 64 - 31;
  for (const KlOutline& o : outlines) {
    if (o.points.empty()) continue;
    moved->resize(o.points.size());
    for (size_t i = 0; i < o.points.size(); ++i)
      (*moved)[i] = {o.points[i].x - ox, oy - o.points[i].y};
    FT_Outline ol{};
    ol.n_contours = static_cast<short>(o.contours.size());
    ol.n_points = static_cast<short>(o.points.size());
    ol.points = moved->data();
    ol.tags = const_cast<char*>(o.tags.data());
    ol.contours = const_cast<short*>(o.contours.data());
    ol.flags = FT_OUTLINE_IGNORE_DROPOUTS | FT_OUTLINE_HIGH_PRECISION;
    // Flipping y turns every contour around; the non-zero rule does not care.
    FT_BBox box{};
    FT_Outline_Get_CBox(&ol, &box);
    if (box.xMax < 0 || box.yMax < 0 || box.xMin > static_cast<FT_Pos>(bm->width) * 64 ||
        box.yMin > static_cast<FT_Pos>(bm->rows) * 64)
      continue;
    FT_Error err = FT_Outline_Get_Bitmap(lib, &ol, bm);
    if (err) return fail(err == FT_Err_Out_Of_Memory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
  }
  return true;
}

void emit_runs(const FT_Bitmap& bm, LONG left, LONG top,
               const std::function<void(LONG, LONG, LONG)>& span) {
  for (unsigned y = 0; y < bm.rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<size_t>(y) * bm.pitch;
    unsigned x = 0;
    while (x < bm.width) {
      if (!row[x >> 3] && (x & 7) == 0) {
        x += 8;
        continue;
      }
      if (!((row[x >> 3] >> (7 - (x & 7))) & 1)) {
        ++x;
        continue;
      }
      unsigned start = x;
      while (x < bm.width && ((row[x >> 3] >> (7 - (x & 7))) & 1)) ++x;
      span(top + static_cast<LONG>(y), left + static_cast<LONG>(start), left + static_cast<LONG>(x));
    }
  }
}

}  // namespace

bool kl_fill_outlines(const std::vector<KlOutline>& outlines, const RECTL& area,
                      const std::function<void(LONG, LONG, LONG)>& span) {
  if (area.right <= area.left || area.bottom <= area.top) return true;
  std::lock_guard<std::mutex> lock(kl_outline_mutex());
  std::vector<unsigned char> buffer;
  std::vector<FT_Vector> moved;
  try {
    for (LONG top = area.top; top < area.bottom; top += kTileRows)
      for (LONG left = area.left; left < area.right; left += kTileWidth) {
        FT_Bitmap bm{};
        bm.width = static_cast<unsigned>(std::min<LONGLONG>(kTileWidth, LONGLONG(area.right) - left));
        bm.rows = static_cast<unsigned>(std::min<LONGLONG>(kTileRows, LONGLONG(area.bottom) - top));
        bm.pitch = static_cast<int>((bm.width + 7) / 8);
        buffer.assign(static_cast<size_t>(bm.pitch) * bm.rows, 0);
        bm.buffer = buffer.data();
        bm.num_grays = 2;
        bm.pixel_mode = FT_PIXEL_MODE_MONO;
        if (!render_tile(outlines, left, top, &bm, &moved)) return false;
        emit_runs(bm, left, top, span);
      }
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return true;
}
