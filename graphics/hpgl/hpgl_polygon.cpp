// Paths as HP-GL/2 polygons: each figure a subpolygon, begun with an
// absolute pen-up move, its lines as relative polyline-encoded steps and
// its curves as relative Béziers, in whole device pixels with y upwards.
//
// Béziers continue from the point before them (the figure's start for a
// run that begins a figure), three points to a curve; a run that is not
// whole curves fails the path with ERROR_INVALID_PARAMETER before anything
// of it is sent, so no half-drawn curve reaches the printer.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/eng_path.h"
#include "engine/pathobj.h"
#include "hpgl/hpgl.h"
#include "kernel/errors.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "pdev/driver_pdev.h"

namespace {

struct Point {
  LONG x;
  LONG y;  // upwards
};

class PolygonText {
 public:
  explicit PolygonText(LONG height) : height_(height) {}

  Point at(const POINTFIX& p) const { return {p.x >> 4, height_ - (p.y >> 4)}; }

  void number(LONG v) {
    BYTE b[8];
    const int n = hpgl_encode_number(v, b);
    text_.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
  }
  void move(Point p) {
    text_ += "PE=<";
    number(p.x);
    number(p.y);
    text_ += ';';
  }
  // Relative pen-down steps through `points` from `from`.
  void lines(Point from, const POINTFIX* points, ULONG count) {
    if (count == 0) return;
    text_ += "PE";
    for (ULONG i = 0; i < count; ++i) {
      const Point to = at(points[i]);
      number(to.x - from.x);
      number(to.y - from.y);
      from = to;
    }
    text_ += ';';
  }
  void curves(Point from, const POINTFIX* points, ULONG count) {
    text_ += ";PDBR";
    for (ULONG i = 0; i + 2 < count; i += 3) {
      const Point c1 = at(points[i]), c2 = at(points[i + 1]), end = at(points[i + 2]);
      if (i) text_ += ',';
      text_ += std::to_string(c1.x - from.x) + ',' + std::to_string(c1.y - from.y) + ',' +
               std::to_string(c2.x - from.x) + ',' + std::to_string(c2.y - from.y) + ',' +
               std::to_string(end.x - from.x) + ',' + std::to_string(end.y - from.y);
      from = end;
    }
    text_ += "PU";
  }
  void append(const char* s) { text_ += s; }
  const std::string& text() const { return text_; }

 private:
  LONG height_;
  std::string text_;
};

// One run of the path; `last` is the pen position before it, updated.
bool add_run(PolygonText* out, const PATHDATA& pd, bool firstRun, Point* last) {
  const POINTFIX* pts = pd.pptfx;
  ULONG count = pd.count;
  if (count == 0 || !pts) return true;
  if (pd.flags & PD_BEGINSUBPATH) {
    *last = out->at(pts[0]);
    out->move(*last);
    if (firstRun) out->append("PM");
    ++pts;
    --count;
  }
  if (pd.flags & PD_BEZIERS) {
    if (count % 3 != 0) return false;
    if (count) out->curves(*last, pts, count);
  } else {
    out->lines(*last, pts, count);
  }
  if (count) *last = out->at(pts[count - 1]);
  return true;
}

}  // namespace

int hpgl_encode_number(LONG v, BYTE* out) {
  std::uint64_t e = v >= 0 ? 2 * static_cast<std::uint64_t>(v) : 1 + 2 * static_cast<std::uint64_t>(-static_cast<std::int64_t>(v));
  int n = 0;
  while (e >= 64) {
    out[n++] = static_cast<BYTE>(e % 64 + 63);
    e /= 64;
  }
  out[n++] = static_cast<BYTE>(e + 191);
  return n;
}

BOOL hpgl_path_polygon(DriverPdev* pdev, PATHOBJ* ppo) {
  if (!ppo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!hpgl_vectors(pdev)) return TRUE;
  pdev->hpgl.polygonCurrent = 0;
  PolygonText out(hpgl_page_height(pdev));
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd{};
  Point last{0, 0};
  bool first = true, more = true, open = false;
  while (more) {
    more = PATHOBJ_bEnum(ppo, &pd) != FALSE;
    if (pd.count == 0) break;
    if (first && !(pd.flags & PD_BEGINSUBPATH)) {
      // A path must begin a figure before it draws.
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!add_run(&out, pd, first, &last)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    first = false;
    open = true;
    if ((pd.flags & PD_ENDSUBPATH) && more) out.append("PM1");
  }
  if (!open) return TRUE;  // an empty path defines nothing
  out.append("PM2;");
  const std::string& text = out.text();
  if (!output_write_hpgl(pdev, text.data(), static_cast<DWORD>(text.size()))) return FALSE;
  pdev->hpgl.polygonCurrent = 1;
  return TRUE;
}

BOOL hpgl_rect_polygon(DriverPdev* pdev, const RECTL& rect) {
  const auto deleter = [](PATHOBJ* p) { EngDeletePath(p); };
  std::unique_ptr<PATHOBJ, decltype(deleter)> path(EngCreatePath(), deleter);
  if (!path) return FALSE;
  const auto fix = [](LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; };
  POINTFIX corners[] = {fix(rect.right, rect.top), fix(rect.right, rect.bottom), fix(rect.left, rect.bottom)};
  if (!PATHOBJ_bMoveTo(path.get(), fix(rect.left, rect.top)) || !PATHOBJ_bPolyLineTo(path.get(), corners, 3) ||
      !PATHOBJ_bCloseFigure(path.get()))
    return FALSE;
  return hpgl_path_polygon(pdev, path.get());
}
