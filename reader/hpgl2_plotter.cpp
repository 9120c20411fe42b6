// HP-GL/2 drawing: state, the PCL frame, transforms, painting, movement
// and the polygon buffer. The commands themselves are in hpgl2_commands.cpp.
#include "reader/hpgl2_plotter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "reader/hpgl2_shared.h"

namespace kl::reader {

namespace {

using namespace hpgl2;

// The fixed line types, in per cent of the pattern length: line, gap, ...
const std::vector<double> kFixedLines[9] = {
    {},
    {0, 100},
    {50, 50},
    {70, 30},
    {80, 10, 0, 10},
    {70, 10, 10, 10},
    {50, 10, 10, 10, 10, 10},
    {70, 10, 0, 10, 0, 10},
    {50, 10, 0, 10, 10, 10, 0, 10},
};

// The ordered matrix of the shading fills: level L per cent blackens the
// cells below L × 64 / 100.
constexpr std::uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// The result is never negative for a positive m. For example, floor_mod(-3, 8) = 5, so pattern
// tiles repeat to the left of their anchor too.
long floor_mod(long a, long m) { return ((a % m) + m) % m; }


}  // namespace

HpglPlotter::HpglPlotter(PageCanvas& canvas, Listing& listing) : canvas_(canvas), listing_(listing) { reset(); }

// Zero frame and plot sizes mean both are taken from the canvas until a PCL command sets them.
void HpglPlotter::reset() {
  pending_.clear();
  anchor_x_ = anchor_y_ = 0;
  frame_w_dp_ = frame_h_dp_ = 0;
  plot_w_in_ = plot_h_in_ = 0;
  pattern_id_ = 0;
  pcl_patterns_.clear();
  defaults(true);
}

void HpglPlotter::set_budget(std::size_t input_bytes) {
  // The budget grows with the input's size, so a short file cannot make unbounded drawing work. A
  // new budget is reported again once it runs out.
  const std::uint64_t per_byte = static_cast<std::uint64_t>(input_bytes) * kPixelBudgetPerByte;
  raster_ = Rasterizer(kPixelBudgetFloor + per_byte);
  budget_reported_ = false;
}

void HpglPlotter::defaults(bool whole) {
  // IN passes true. DF passes false and keeps P1, P2, the rotation, the pen, its position and
  // state, and the widths.
  if (whole) {
    default_p1p2();
    rotation_ = 0;
    pen_pos_ = {};
    pen_user_known_ = false;
    pen_down_ = false;
    pen_ = 1;
    width_relative_ = false;
    widths_.fill(kDefaultWidthMm * kPluPerMm);
  }
  scaling_ = Scaling{};
  relative_ = false;
  style_ = StrokeStyle{};
  line_type_ = 0;
  line_dots_ = false;
  line_length_ = 4;
  line_length_absolute_ = false;
  for (auto& u : user_lines_) u.clear();
  fill_ = FillType{};
  anchor_corner_ = {};
  transparent_ = true;
  screen_type_ = 0;
  screen_level_ = 0;
  window_ = false;
  raster_fills_.clear();
  polygon_mode_ = false;
  polygon_.clear();
  polygon_closed_.clear();
  polygon_full_ = false;
}

double HpglPlotter::frame_w_plu() const {
  // The frame size is in decipoints, 720 to the inch. Without one, the canvas's logical size at
  // its resolution is used.
  const double w = frame_w_dp_ > 0 ? frame_w_dp_ / 720 : canvas_.logical_width() / static_cast<double>(lx_dpi());
  return w * kPluPerInch;
}

double HpglPlotter::frame_h_plu() const {
  const double h = frame_h_dp_ > 0 ? frame_h_dp_ / 720 : canvas_.logical_height() / static_cast<double>(ly_dpi());
  return h * kPluPerInch;
}

void HpglPlotter::default_p1p2() {
  const bool turned = rotation_ % 180 != 0;
  const double pw = plot_w_in_ > 0 ? plot_w_in_ * kPluPerInch : frame_w_plu();
  const double ph = plot_h_in_ > 0 ? plot_h_in_ * kPluPerInch : frame_h_plu();
  p1_ = {0, 0};
  // P2 is the plot size if one was given, otherwise the frame size, with width and height swapped
  // at 90 or 270 degrees.
  p2_ = turned ? PointD{ph, pw} : PointD{pw, ph};
  p1p2_default_ = true;
}

// --- PCL side ---------------------------------------------------------

bool HpglPlotter::pcl_parameter(const PclToken& t, std::span<const std::uint8_t> in, double cursor_x,
                                double cursor_y) {
  const bool list = listing_.wanted();
  // Only the ESC * c family is handled here. false tells the caller the token is someone else's.
  // Negative sizes become 0, which falls back to the canvas.
  if (t.param != '*' || t.group != 'c') return false;
  std::string what;
  switch (t.letter) {
    case 'X': frame_w_dp_ = std::max(0.0, t.value); what = "picture frame width"; break;
    case 'Y': frame_h_dp_ = std::max(0.0, t.value); what = "picture frame height"; break;
    case 'K': plot_w_in_ = std::max(0.0, t.value); what = "HP-GL/2 plot width (inches)"; break;
    case 'L': plot_h_in_ = std::max(0.0, t.value); what = "HP-GL/2 plot height (inches)"; break;
    case 'T':
      // Only value 0 anchors the frame at the cursor. Other values are listed but change nothing.
      if (t.number == 0) {
        anchor_x_ = cursor_x;
        anchor_y_ = cursor_y;
      }
      what = "picture frame anchor at the cursor";
      break;
    case 'G': pattern_id_ = t.number; what = "pattern ID " + std::to_string(t.number); break;
    case 'W':
      user_pattern(t, in.subspan(t.data_offset, t.data_size));
      what = "user pattern " + std::to_string(pattern_id_);
      break;
    default: return false;
  }
  // A new frame or plot size resets P1 and P2 to their defaults, replacing any earlier IP or IR.
  if (t.letter == 'X' || t.letter == 'Y' || t.letter == 'K' || t.letter == 'L') default_p1p2();
  if (list) listing_.line(t.offset, describe_parameter(t) + "  " + what);
  return true;
}

void HpglPlotter::user_pattern(const PclToken& t, std::span<const std::uint8_t> d) {
  // The header needs format 0 or 20 in its first byte and one bit per dot in its third. Height and
  // width are big-endian in bytes 4 to 7. Format 20 has a 12-byte header, and format 0 an 8-byte
  // one.
  if (d.size() < 8 || (d[0] != 0 && d[0] != 20) || d[2] != 1) {
    listing_.error(t.offset, "user pattern: header of format 0 or 20 with one bit per dot expected");
    return;
  }
  const std::size_t header = d[0] == 20 ? 12 : 8;
  const int h = d[4] << 8 | d[5], w = d[6] << 8 | d[7];
  // Each row is padded to whole bytes, with the highest bit first. For example, a width of 10
  // takes 2 bytes per row.
  const std::size_t stride = (static_cast<std::size_t>(w) + 7) / 8;
  if (w == 0 || h == 0 || d.size() < header || d.size() - header < stride * static_cast<std::size_t>(h)) {
    listing_.error(t.offset, "user pattern: " + std::to_string(w) + " x " + std::to_string(h) +
                                 " dots need more data than the command carries");
    return;
  }
  DotPattern p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.dots[static_cast<std::size_t>(y) * w + x] = (d[header + y * stride + x / 8] >> (7 - x % 8)) & 1;
  // The pattern is stored under the last pattern ID, replacing any pattern already there.
  pcl_patterns_[pattern_id_] = std::move(p);
}

void HpglPlotter::enter(long how, double cursor_x, double cursor_y) {
  // Only mode 1 takes the pen position from the PCL cursor; other values leave the pen where it
  // was.
  if (how != 1) return;
  // The PCL cursor as a plotter position (the inverse of plu_to_pixel
  // without rotation).
  const double s = plu_per_pixel();
  const double fx = (cursor_x - anchor_x_) * s;
  // Pixel rows count down from the frame's top, while plotter y counts up from its bottom, so y is
  // measured back from the frame's bottom edge.
  const double fy = (anchor_y_ + frame_h_plu() / s - cursor_y) * s;
  pen_pos_ = {fx, fy};
  pen_user_known_ = false;
}

void HpglPlotter::pen_as_cursor(double& x, double& y) const {
  const PointD p = plu_to_pixel(pen_pos_);
  // This subtracts the half pixel that plu_to_pixel adds.
  x = p.x - 0.5;
  y = p.y - 0.5;
}

// --- Transforms -------------------------------------------------------

PointD HpglPlotter::user_to_plu(PointD u) const {
  if (!scaling_.on) return u;
  const Scaling& s = scaling_;
  // Type 2 multiplies each user offset from xmin and ymin by the factor in xmax and ymax.
  if (s.type == 2) return {p1_.x + (u.x - s.xmin) * s.xmax, p1_.y + (u.y - s.ymin) * s.ymax};
  double kx = (p2_.x - p1_.x) / (s.xmax - s.xmin), ky = (p2_.y - p1_.y) / (s.ymax - s.ymin);
  double ox = 0, oy = 0;
  // For example, P1-P2 of 10000 x 5000 with SC 0,100,0,100,1,50,50 gives kx = 100 and ky = 50.
  // Both become 50, and half the 5000 spare units go to the left: ox = 2500, oy = 0.
  if (s.type == 1) {
    const double k = std::min(std::fabs(kx), std::fabs(ky));
    const double nx = std::copysign(k, kx), ny = std::copysign(k, ky);
    ox = ((p2_.x - p1_.x) - nx * (s.xmax - s.xmin)) * s.left / 100;
    oy = ((p2_.y - p1_.y) - ny * (s.ymax - s.ymin)) * s.bottom / 100;
    kx = nx;
    ky = ny;
  }
  return {p1_.x + ox + (u.x - s.xmin) * kx, p1_.y + oy + (u.y - s.ymin) * ky};
}

PointD HpglPlotter::plu_to_user(PointD p) const {
  if (!scaling_.on) return p;
  // The transform is a scale and a shift per axis: invert from two points.
  const PointD o = user_to_plu({0, 0}), e = user_to_plu({1, 1});
  const double kx = e.x - o.x, ky = e.y - o.y;
  return {kx != 0 ? (p.x - o.x) / kx : 0, ky != 0 ? (p.y - o.y) / ky : 0};
}

double HpglPlotter::user_scale() const {
  if (!scaling_.on) return 1;
  // Only the x scale is measured. Radii and hatch spacing use it whatever the y scale is.
  return std::fabs(user_to_plu({1, 0}).x - user_to_plu({0, 0}).x);
}

PointD HpglPlotter::plu_to_frame(PointD p) const {
  const double pw = plot_w_in_ > 0 ? plot_w_in_ * kPluPerInch : frame_w_plu();
  const double ph = plot_h_in_ > 0 ? plot_h_in_ * kPluPerInch : frame_h_plu();
  PointD f = p;
  switch (rotation_) {
    // Rotation turns the plot inside its own size. For example, at 90 degrees the point (0,0) goes
    // to (pw, 0).
    case 90: f = {pw - p.y, p.x}; break;
    case 180: f = {pw - p.x, ph - p.y}; break;
    case 270: f = {p.y, ph - p.x}; break;
    default: break;
  }
  // The plot size scales the plot into the frame.
  return {f.x * frame_w_plu() / pw, f.y * frame_h_plu() / ph};
}

// The horizontal resolution is used for both axes wherever this is used.
double HpglPlotter::plu_per_pixel() const { return kPluPerInch / lx_dpi(); }

PointD HpglPlotter::plu_to_pixel(PointD p) const {
  const PointD f = plu_to_frame(p);
  const double fh_px = frame_h_plu() * ly_dpi() / kPluPerInch;
  // Snapped to 1/4096 dot: the same point reached by different sums of
  // user units lands on the same side of a dot's centre.
  auto snap = [](double v) { return std::isfinite(v) ? std::round(v * 4096) / 4096 : 0.0; };
  // The half pixel puts a point on the anchor at that pixel's centre, where fill samples. y is
  // flipped, because plotter y = 0 is the bottom of the frame.
  return {snap(anchor_x_ + f.x * lx_dpi() / kPluPerInch + 0.5),
          snap(anchor_y_ + fh_px - f.y * ly_dpi() / kPluPerInch + 0.5)};
}

ClipBox HpglPlotter::clip_box() const {
  const double fw_px = frame_w_plu() * lx_dpi() / kPluPerInch;
  const double fh_px = frame_h_plu() * ly_dpi() / kPluPerInch;
  auto to_int = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  ClipBox c{to_int(std::floor(anchor_x_)), to_int(std::floor(anchor_y_)),
            to_int(std::floor(anchor_x_ + fw_px)), to_int(std::floor(anchor_y_ + fh_px))};
  c.left = std::max(c.left, 0);
  c.top = std::max(c.top, 0);
  c.right = std::min(c.right, canvas_.logical_width());
  c.bottom = std::min(c.bottom, canvas_.logical_height());
  // The window can only narrow the frame and the canvas, never widen them.
  if (window_) {
    const PointD a = plu_to_pixel(window_lo_), b = plu_to_pixel(window_hi_);
    // The window's edges are inside it: a dot whose centre lies on one is drawn.
    c.left = std::max(c.left, to_int(std::floor(std::min(a.x, b.x))));
    c.right = std::min(c.right, to_int(std::floor(std::max(a.x, b.x))) + 1);
    c.top = std::max(c.top, to_int(std::floor(std::min(a.y, b.y))));
    c.bottom = std::min(c.bottom, to_int(std::floor(std::max(a.y, b.y))) + 1);
  }
  return c;
}

// --- Painting ---------------------------------------------------------

void HpglPlotter::paint(const std::vector<Subpath>& paths_plu, FillRule rule, const PaintFn& fn, int solid) {
  // Once the budget is spent nothing is drawn, and it is reported only once.
  if (raster_.spent()) {
    if (!budget_reported_) listing_.error(offset_, "HP-GL/2 drawing beyond the reader's work limit is not drawn");
    budget_reported_ = true;
    return;
  }
  PageBitmap* page = canvas_.page();
  // Without a page bitmap, nothing is painted and the canvas is only marked.
  if (page == nullptr) {
    canvas_.mark();
    return;
  }
  std::vector<Subpath> px;
  px.reserve(paths_plu.size());
  for (const Subpath& s : paths_plu) {
    Subpath q;
    q.reserve(s.size());
    for (const PointD& p : s) q.push_back(plu_to_pixel(p));
    px.push_back(std::move(q));
  }
  // Only the rows the page keeps are walked (a capped page is shorter than
  // its paper).
  ClipBox clip = clip_box();
  const int o = canvas_.orientation();
  // At an odd orientation the page is stored turned, so its width and height swap places in
  // logical terms.
  clip.right = std::min(clip.right, o % 2 ? page->height : page->width);
  clip.bottom = std::min(clip.bottom, o % 2 ? page->width : page->height);
  bool any = false;
  raster_.fill(px, rule, clip, [&](int y, int x0, int x1) {
    any = true;
    // A solid colour on an unturned page is written as whole runs. Everything else goes dot by dot
    // through to_physical, and fn decides each dot, where -1 leaves it as it was.
    if (solid >= 0 && o == 0) {
      page->fill_span(y, x0, x1, solid == 1);
      return;
    }
    for (int x = x0; x < x1; ++x) {
      const int v = solid >= 0 ? solid : fn(x, y);
      if (v < 0) continue;
      long phx = 0, phy = 0;
      canvas_.to_physical(x, y, phx, phy);
      if (v == 1) page->set_black(static_cast<int>(phx), static_cast<int>(phy));
      else page->set_white(static_cast<int>(phx), static_cast<int>(phy));
    }
  });
  // The canvas is marked only when at least one dot was covered.
  if (any) canvas_.mark();
}

int HpglPlotter::shade(int x, int y, double level) const {
  // The level becomes a count from 0 to 64 of blackened matrix cells. For example, 50 per cent
  // makes the 32 cells below 32 black in each 8 x 8 tile.
  const int cells = static_cast<int>(std::lround(std::clamp(level, 0.0, 100.0) * 64 / 100));
  return kBayer8[y & 7][x & 7] < cells ? 1 : 0;
}

double HpglPlotter::pen_width_plu() const {
  const double w = widths_[pen_ == 0 ? 0 : 1];
  double plu = w;
  // A relative width is a per cent of the P1-P2 diagonal. For example, 0.1 on a 10000-unit
  // diagonal is 10 plotter units. Lines are never thinner than one pixel.
  if (width_relative_) plu = w / 100 * std::hypot(p2_.x - p1_.x, p2_.y - p1_.y);
  return std::max(plu, plu_per_pixel());
}

bool HpglPlotter::visible(const std::vector<PointD>& line_plu, double reach_plu) const {
  const ClipBox c = clip_box();
  if (c.empty()) return false;
  // The reach is the width turned into horizontal pixels, scaled up when rows are finer than
  // columns, plus a 2-pixel margin. The test compares the line's pixel bounding box, widened by
  // that reach, with the clip.
  const double reach = reach_plu / plu_per_pixel() * std::max(1.0, static_cast<double>(ly_dpi()) / lx_dpi()) + 2;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const PointD& p : line_plu) {
    const PointD q = plu_to_pixel(p);
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  return x1 + reach >= c.left && x0 - reach <= c.right && y1 + reach >= c.top && y0 - reach <= c.bottom;
}

void HpglPlotter::stroke_solid(const std::vector<PointD>& line_plu, bool closed) {
  StrokeStyle s = style_;
  s.width = pen_width_plu();
  // Pieces that cannot reach the clip are not built at all.
  if (!visible(line_plu, s.width)) return;
  const int colour = pen_colour();
  const int screen = screen_type_;
  const double level = screen_level_;
  const bool transparent = transparent_;
  paint(
      stroke_polygons(line_plu, closed, s), FillRule::NonZero,
      [=, this](int x, int y) {
        const int v = shade(x, y, level);
        return v == 1 ? 1 : (transparent ? -1 : 0);
      },
      colour == 0 || screen != 1 ? colour : -1);
}

void HpglPlotter::stroke(const std::vector<PointD>& line_plu, bool closed) {
  if (line_plu.empty()) return;
  if (line_dots_) {
    // LT0: a dot at each point.
    for (const PointD& p : line_plu) stroke_solid({p}, false);
    return;
  }
  // A user-defined pattern replaces the fixed pattern of the same number.
  const std::vector<double>& pattern =
      line_type_ == 0 ? kFixedLines[0]
                      : (!user_lines_[line_type_].empty() ? user_lines_[line_type_] : kFixedLines[line_type_]);
  if (pattern.empty()) {
    stroke_solid(line_plu, closed);
    return;
  }
  double length = line_length_absolute_ ? line_length_ * kPluPerMm
                                        : line_length_ / 100 * std::hypot(p2_.x - p1_.x, p2_.y - p1_.y);
  double total = 0;
  for (double v : pattern) total += v;
  // A pattern no longer than one pixel, or a NaN length, draws a solid line instead.
  if (!(length > plu_per_pixel()) || total <= 0) {
    stroke_solid(line_plu, closed);
    return;
  }
  std::vector<PointD> pts = line_plu;
  if (closed && pts.size() > 2) pts.push_back(pts.front());
  // Walk the line, drawing the pattern's odd elements (its lines).
  std::size_t element = 0, dashes = 0;
  // left is how much of the current element remains, in plotter units. For example, type 2 with
  // length 400 gives 200-unit dashes and 200-unit gaps. Even indices are lines, and odd indices
  // are gaps.
  double left = pattern[0] / total * length;
  std::vector<PointD> dash;
  if (element % 2 == 0) dash.push_back(pts[0]);
  for (std::size_t i = 0; i + 1 < pts.size() && dashes < kMaxDashes; ++i) {
    PointD a = pts[i];
    const PointD b = pts[i + 1];
    double seg = std::hypot(b.x - a.x, b.y - a.y);
    if (!visible({a, b}, pen_width_plu())) {
      // Out of sight: only the pattern's phase moves on.
      if (element % 2 == 0 && !dash.empty()) {
        dash.push_back(a);
        stroke_solid(dash, false);
        dash.clear();
      }
      // Whole pattern periods are skipped with fmod, so a long segment out of sight costs at most
      // one period of element steps.
      double rest = seg;
      if (rest > left) {
        rest -= left;
        element = (element + 1) % pattern.size();
        rest = std::fmod(rest, length);
        left = pattern[element] / total * length;
        while (rest > left) {
          rest -= left;
          element = (element + 1) % pattern.size();
          left = pattern[element] / total * length;
        }
      }
      left -= rest;
      if (element % 2 == 0) dash = {b};
      continue;
    }
    while (seg > 0 && dashes < kMaxDashes) {
      const double step = std::min(seg, left);
      const double k = step / seg;
      a = {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
      seg -= step;
      left -= step;
      if (element % 2 == 0) dash.push_back(a);
      // The small tolerance ends an element even when the sums leave a rounding remainder.
      if (left <= 1e-9) {
        if (element % 2 == 0) {
          stroke_solid(dash, false);
          ++dashes;
        }
        dash.clear();
        element = (element + 1) % pattern.size();
        left = pattern[element] / total * length;
        if (element % 2 == 0) dash.push_back(a);
      }
    }
  }
  // The dash still open at the end is drawn only if it holds two or more points.
  if (element % 2 == 0 && dash.size() > 1) stroke_solid(dash, false);
}

void HpglPlotter::fill(const std::vector<Subpath>& paths_plu, FillRule rule) {
  const int colour = pen_colour();
  const bool transparent = transparent_;
  const auto background = [transparent](int v) { return v == 1 ? 1 : (transparent ? -1 : 0); };
  switch (fill_.type) {
    case 3:
    case 4: {
      // The spacing is in user units along x. With none given, it is 1 per cent of the P1-P2
      // diagonal.
      const double spacing_plu = fill_.spacing > 0 ? fill_.spacing * user_scale()
                                                   : 0.01 * std::hypot(p2_.x - p1_.x, p2_.y - p1_.y);
      // Hatching in isotropic pixels: y counted at the x resolution.
      const double aspect = static_cast<double>(lx_dpi()) / ly_dpi();
      const double spacing = spacing_plu / plu_per_pixel();
      const double half = std::max(pen_width_plu() / plu_per_pixel(), 1.0) / 2;
      const PointD a = plu_to_pixel(user_to_plu(anchor_corner_));
      // The rotation is added, so hatching turns with the plot.
      const double angle = (fill_.angle + rotation_) * std::numbers::pi / 180;
      const bool cross = fill_.type == 4;
      const double s1 = std::sin(angle), c1 = std::cos(angle);
      paint(paths_plu, rule, [=](int x, int y) {
        const double dx = x + 0.5 - a.x, dy = (y + 0.5 - a.y) * aspect;
        // Distance from the lines through the anchor at the angle (y up),
        // and at a quarter turn from it.
        auto on = [&](double d) {
          const double m = d - std::floor(d / spacing) * spacing;
          return m < half || spacing - m <= half;
        };
        // When the spacing is one pixel or less, every dot counts as on a line.
        const bool line = spacing <= 1 || on(dx * s1 + dy * c1) || (cross && on(dx * c1 - dy * s1));
        return line ? colour : (transparent ? -1 : 0);
      });
      return;
    }
    case 10: {
      const double level = fill_.level;
      paint(paths_plu, rule, [=, this](int x, int y) {
        // A white pen paints the whole area white, whatever the level.
        if (colour == 0) return 0;
        return background(shade(x, y, level));
      });
      return;
    }
    case 11:
    case 22: {
      const auto& table = fill_.type == 11 ? raster_fills_ : pcl_patterns_;
      const auto it = table.find(fill_.pattern);
      // This falls through to the solid fill below.
      if (it == table.end()) break;  // an undefined pattern fills solid
      const DotPattern pattern = it->second;
      const PointD a = plu_to_pixel(user_to_plu(anchor_corner_));
      // Tiles start at the anchor corner's pixel, and floor_mod wraps dots above and to the left
      // of it.
      const long ax = static_cast<long>(std::floor(a.x)), ay = static_cast<long>(std::floor(a.y));
      paint(paths_plu, rule, [=](int x, int y) {
        const bool black = pattern.black(static_cast<int>(floor_mod(x - ax, pattern.width)),
                                         static_cast<int>(floor_mod(y - ay, pattern.height)));
        return black ? colour : (transparent ? -1 : 0);
      });
      return;
    }
    default: break;
  }
  // Fill types 1 and 2, and an undefined pattern, paint solid in the pen's colour.
  paint(paths_plu, rule, PaintFn{}, colour);
}

// --- Movement and the polygon buffer ----------------------------------

void HpglPlotter::polygon_point(PointD plu, bool down) {
  std::size_t points = 0;
  for (const Subpath& s : polygon_) points += s.size();
  // The limit counts the points of every subpolygon. Only the first overflow is reported.
  if (points >= kMaxPolygonPoints) {
    if (!polygon_full_) listing_.error(offset_, "HP-GL/2 polygon buffer full; further points dropped");
    polygon_full_ = true;
    return;
  }
  // A new subpolygon starts at the pen position when the buffer is empty or the last one was
  // closed.
  if (polygon_.empty() || polygon_closed_.back()) {
    polygon_.push_back({pen_pos_});
    polygon_closed_.push_back(false);
  }
  if (!down) {
    // A pen-up move starts another subpolygon.
    if (polygon_.back().size() <= 1) {
      polygon_.back() = {plu};
    } else {
      polygon_.push_back({plu});
      polygon_closed_.push_back(false);
    }
    return;
  }
  polygon_.back().push_back(plu);
}

void HpglPlotter::flush() {
  if (pending_.size() > 1) stroke(pending_, false);
  pending_.clear();
}

void HpglPlotter::move_to(PointD plu, bool down) {
  if (polygon_mode_) {
    polygon_point(plu, down);
  } else if (down) {
    // A polyline starts at the pen position before its first pen-down move.
    if (pending_.empty()) pending_.push_back(pen_pos_);
    pending_.push_back(plu);
    // A very long polyline is drawn in pieces.
    if (pending_.size() >= kMaxPolygonPoints) {
      flush();
      // After a flush the polyline restarts at its last point, so the pieces join without a gap.
      pending_.push_back(plu);
    }
  } else {
    flush();
  }
  pen_pos_ = plu;
  pen_user_known_ = false;
}

void HpglPlotter::move_user(PointD user, bool down) {
  move_to(user_to_plu(user), down);
  // The exact user position is cached, so relative moves keep adding in user units and do not go
  // through plu_to_user each time.
  pen_user_ = user;
  pen_user_known_ = true;
}

void HpglPlotter::plot(std::span<const double> v, bool down, bool relative) {
  // An unpaired last number is ignored. With no numbers, only the pen state or mode changes and
  // the pen does not move.
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    const PointD u = pen_user();
    move_user(relative ? PointD{u.x + v[i], u.y + v[i + 1]} : PointD{v[i], v[i + 1]}, down);
  }
}

std::vector<PointD> HpglPlotter::arc_points(PointD c, PointD start, double sweep, double chord) const {
  if (!std::isfinite(chord) || chord < 0.5) chord = 0.5;
  if (chord > 90) chord = 90;
  sweep = std::clamp(sweep, -360.0, 360.0);
  const double r = std::hypot(start.x - c.x, start.y - c.y);
  const double a0 = std::atan2(start.y - c.y, start.x - c.x);
  // The start point is left out and the end point is included. For example, a 90-degree sweep with
  // 5-degree chords gives 18 points. A positive sweep turns counter-clockwise in plotter units,
  // with y up.
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord)));
  std::vector<PointD> pts;
  for (int i = 1; i <= n; ++i) {
    const double a = a0 + sweep * std::numbers::pi / 180 * i / n;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return pts;
}

void HpglPlotter::arc(PointD centre, double sweep, double chord) {
  const std::vector<PointD> pts = arc_points(centre, pen_pos_, sweep, chord);
  if (polygon_mode_) {
    for (const PointD& p : pts) polygon_point(p, pen_down_);
  } else if (pen_down_) {
    for (const PointD& p : pts) move_to(p, true);
  } else {
    flush();
  }
  if (!pts.empty()) {
    pen_pos_ = pts.back();
    pen_user_known_ = false;
  }
}

}  // namespace kl::reader
