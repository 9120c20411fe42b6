// Helpers of the path tests: paths from whole-pixel points, engine objects
// freed at the end of a test, and a bitmap's pixels as rows of '#' (the
// value asked for) and '.' so that expected pictures read as drawn.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/xform_control.h"
#include "engine_test_util.h"

namespace path_test {

inline POINTFIX px(LONG x, LONG y) { return {x * 16, y * 16}; }

struct Path {
  Path() : po(EngCreatePath()) {}
  ~Path() { EngDeletePath(po); }
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;
  // A figure through the points; closed when asked.
  void figure(std::initializer_list<POINTFIX> points, bool close) {
    std::vector<POINTFIX> v(points);
    EXPECT_TRUE(PATHOBJ_bMoveTo(po, v[0]));
    EXPECT_TRUE(PATHOBJ_bPolyLineTo(po, v.data() + 1, static_cast<ULONG>(v.size() - 1)));
    if (close) {
      EXPECT_TRUE(PATHOBJ_bCloseFigure(po));
    }
  }
  PATHOBJ* po;
};

struct Brush {
  explicit Brush(BRUSHOBJ* b) : bo(b) {}
  ~Brush() { kl_engine_delete_brush(bo); }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  BRUSHOBJ* bo;
};

struct Clip {
  explicit Clip(CLIPOBJ* c) : co(c) {}
  ~Clip() { kl_engine_delete_clip(co); }
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;
  CLIPOBJ* co;
};

struct Xform {
  explicit Xform(const XFORML& m) : xo(kl_engine_create_xform(&m)) {}
  ~Xform() { kl_engine_delete_xform(xo); }
  Xform(const Xform&) = delete;
  Xform& operator=(const Xform&) = delete;
  XFORMOBJ* xo;
};

// Rows of the bitmap: '#' where the pixel is `on`, '.' elsewhere.
inline std::vector<std::string> picture(const SURFOBJ* so, ULONG on) {
  std::vector<std::string> rows;
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    std::string row;
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) row += engine_test::pixel(so, x, y) == on ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

inline int count(const SURFOBJ* so, ULONG on) {
  int n = 0;
  for (const std::string& row : picture(so, on))
    for (char c : row) n += c == '#';
  return n;
}

inline LINEATTRS cosmetic() {
  LINEATTRS la{};
  la.elWidth.l = 1;
  return la;
}

inline LINEATTRS geometric(FLOATL width, ULONG cap, ULONG join, FLOATL miter = 10) {
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.elWidth.e = width;
  la.iEndCap = cap;
  la.iJoin = join;
  la.eMiterLimit = miter;
  return la;
}

}  // namespace path_test
