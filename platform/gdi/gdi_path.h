// GDI's path as a value: the figures a path bracket collects, in device
// space, as GetPath hands them back (after converting to logical units),
// FlattenPath, and PathToRegion. Which DC a path belongs to, BeginPath and
// the current position belong to the callers in platform/gdi; shapes come
// from gdi/shape_outline.h.
//
// Points are device coordinates in 28.4 fixed point (KlFixPoint: 16 units
// to the pixel), the precision the engine's paths carry, so a transformed
// point keeps its fraction; they stay within +-KlRegion::kFixLimit. Each
// point has a type: kMoveTo starts a figure, kLineTo ends a line at the
// point, kBezierTo comes in threes (two control points, then the end), and
// kCloseFigure on a line's or curve's end closes its figure. The values
// are those of PT_MOVETO, PT_LINETO, PT_BEZIERTO and PT_CLOSEFIGURE.
//
// Invariant: the path is empty or starts with kMoveTo; kBezierTo points
// come in whole threes; a figure holds its kMoveTo and at least one more
// point (a lone move is kept as the pending position, never stored).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "gdi/region_set.h"
#include "kernel/windef.h"

// The DC's logical-to-device transform (the world transform followed by
// the mapping mode): x' = x * eM11 + y * eM21 + eDx,
// y' = x * eM12 + y * eM22 + eDy.
struct KlXform {
  double eM11, eM12, eM21, eM22, eDx, eDy;
};

constexpr KlXform kKlIdentity{1, 0, 0, 1, 0, 0};

struct KlPointD {
  double x;
  double y;
};

KlPointD kl_xform_apply(const KlXform& xf, KlPointD p);
// A logical point in device 28.4, rounded to the nearest sixteenth and
// held within the limits (a NaN gives 0).
KlFixPoint kl_to_fix(const KlXform& xf, KlPointD p);
// The inverse transform; false when `xf` has no inverse.
bool kl_xform_invert(const KlXform& xf, KlXform* out);
// A device 28.4 point in logical units through the inverse transform.
KlPointD kl_fix_to_logical(const KlXform& inverse, KlFixPoint p);

// ExtCreateRegion with a transform: every non-empty rectangle mapped by
// `xf` as a four-cornered figure, the figures filled together (their
// union) as polygon regions are. False for want of memory or beyond the
// region limits, `out` unchanged.
[[nodiscard]] bool kl_region_from_rects(std::span<const RECT> rects, const KlXform& xf, KlRegion* out);

class KlGdiPath {
 public:
  static constexpr BYTE kCloseFigure = 0x01;
  static constexpr BYTE kLineTo = 0x02;
  static constexpr BYTE kBezierTo = 0x04;
  static constexpr BYTE kMoveTo = 0x06;
  static constexpr std::size_t kMaxPoints = std::size_t{1} << 24;
  // FlattenPath's tolerance when none is given, in device pixels.
  static constexpr double kDefaultFlatness = 0.25;

  // Calls that add points return false for want of memory or past
  // kMaxPoints, and leave the path as it was.

  // Empties the path; the pending position becomes (0, 0). A caller
  // starting a path bracket follows with move_to(the current position).
  void clear();
  // MoveToEx: the next line or curve starts a new figure here.
  void move_to(KlFixPoint p);
  // LineTo: continues the open figure when its last point is the pending
  // position, else starts a figure there first.
  [[nodiscard]] bool line_to(KlFixPoint p);
  [[nodiscard]] bool bezier_to(KlFixPoint c1, KlFixPoint c2, KlFixPoint end);
  // CloseFigure: false when no figure is open.
  bool close_figure();
  // Appends the figures of `fragment` (built on a fresh path). With
  // `moves_position` (the *To calls) its first figure continues this
  // path's open figure when it starts at this path's position, and the
  // fragment's position becomes this path's; else its figures stand alone
  // and the position stays.
  [[nodiscard]] bool append(const KlGdiPath& fragment, bool moves_position);

  std::span<const KlFixPoint> points() const { return points_; }
  std::span<const BYTE> types() const { return types_; }
  bool empty() const { return points_.empty(); }
  // The pending position: the last point added or moved to.
  KlFixPoint position() const { return pos_; }
  bool has_curves() const;

  // FlattenPath: every curve replaced by lines that stay within
  // `tolerance` device pixels of it (kDefaultFlatness for 0, a negative
  // value or NaN).
  [[nodiscard]] bool flatten(double tolerance);
  // The whole pixels the points (control points included) reach:
  // left and top rounded down, right and bottom up; all zero when empty.
  RECT bounds() const;
  // PathToRegion: every figure, flattened and closed, filled under `mode`
  // at whole pixel corners as polygon regions are.
  [[nodiscard]] bool to_region(KlFillMode mode, KlRegion* out) const;

 private:
  bool figure_open() const;
  void start_figure_if_needed();
  bool room_for(std::size_t count) const;
  std::vector<KlFixPoint> points_;
  std::vector<BYTE> types_;
  KlFixPoint pos_{0, 0};
  bool new_figure_ = true;  // after a move or a close
};
