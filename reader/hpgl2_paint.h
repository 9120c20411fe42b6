// Scan conversion for the HP-GL/2 reader: closed polygons filled by the
// even-odd or the non-zero winding rule, pixel by pixel at pixel centres,
// inside a clip rectangle; the covered dots are handed out as runs along
// a row, and what they become (black, white or nothing: patterns, shading
// and transparency) is the caller's. Strokes are turned into polygons
// here too: a wide segment is a rectangle, with the caps and joins of the
// line attributes.
//
// Work is bounded: coordinates are clamped to a range no page reaches,
// rows are walked only inside the clip, and each call counts the pixels it
// visits against a budget the caller holds; once the budget is spent
// nothing more is painted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kl::reader {

struct PointD {
  double x = 0;
  double y = 0;
};

// A polygon of one or more closed subpaths, in page pixels (y down).
using Subpath = std::vector<PointD>;

struct ClipBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
};

enum class FillRule { EvenOdd, NonZero };

// What a painted pixel becomes: 1 black, 0 white, -1 left alone.
using PaintFn = std::function<int(int x, int y)>;
// A run of covered dots x0 .. x1 - 1 on row y, inside the clip.
using SpanFn = std::function<void(int y, int x0, int x1)>;

class Rasterizer {
 public:
  explicit Rasterizer(std::uint64_t budget) : budget_(budget) {}

  void fill(const std::vector<Subpath>& paths, FillRule rule, const ClipBox& clip, const SpanFn& span);
  bool spent() const { return budget_ == 0; }

 private:
  std::uint64_t budget_;
};

enum class LineCap { Butt, Square, Triangular, Round };
enum class LineJoin { Mitered, MiterBevel, Triangular, Round, Beveled, None };

struct StrokeStyle {
  double width = 1;  // pixels
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Mitered;
  double miter_limit = 5;
};

// The polygons that paint a polyline of the given width (closed: the last
// point joins the first). Each is filled with the non-zero rule.
std::vector<Subpath> stroke_polygons(const std::vector<PointD>& line, bool closed, const StrokeStyle& style);

// A circle as a polygon of chords at most `chord_deg` apart.
Subpath circle_points(PointD centre, double radius, double chord_deg);

}  // namespace kl::reader
