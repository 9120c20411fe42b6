// The HP-GL/2 commands the plotter runs: parameters checked, then the
// state changed or the drawing made (hpgl2_plotter.cpp).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "reader/hpgl2_plotter.h"
#include "reader/hpgl2_shared.h"

namespace kl::reader {

using namespace hpgl2;

// PM0 empties the buffer and opens its first subpolygon at the pen's position, so the first drawn
// edge starts where the pen already is. PM1 and PM2 only mark the last subpolygon closed, and PM2
// also ends polygon mode. With no parameter the mode is 0, and a fractional mode is cut to an
// integer.
std::string HpglPlotter::polygon_mode(std::span<const double> v) {
  const int mode = v.empty() ? 0 : static_cast<int>(v[0]);
  if (mode == 0) {
    polygon_.clear();
    polygon_closed_.clear();
    polygon_full_ = false;
    polygon_mode_ = true;
    polygon_.push_back({pen_pos_});
    polygon_closed_.push_back(false);
    return "enter polygon mode";
  }
  if (mode != 1 && mode != 2) return ignored("polygon mode must be 0, 1 or 2");
  if (!polygon_mode_) return ignored("not in polygon mode");
  // A closed last subpolygon makes polygon_point open a new one, seeded at the pen position, on
  // the next move.
  if (!polygon_closed_.empty()) polygon_closed_.back() = true;
  if (mode == 2) polygon_mode_ = false;
  return mode == 1 ? "close subpolygon" : "close polygon, leave polygon mode";
}

// Each curve takes six numbers: two control points and an end point. Its start is the pen's user
// position when that curve begins. In BR all three points are offsets from that start, so a chain
// of curves is relative to each previous end and not to the first start.
std::string HpglPlotter::bezier(std::span<const double> v, bool relative) {
  if (v.size() % 6 != 0) return ignored("six numbers per curve expected");
  // The loop makes 15 interior points. The end point is then moved to directly, so each curve
  // becomes 16 chords.
  constexpr int kChords = 16;
  for (std::size_t i = 0; i < v.size(); i += 6) {
    const PointD s = pen_user();
    const auto at = [&](std::size_t k) {
      return relative ? PointD{s.x + v[i + k], s.y + v[i + k + 1]} : PointD{v[i + k], v[i + k + 1]};
    };
    const PointD c1 = at(0), c2 = at(2), e = at(4);
    for (int n = 1; n < kChords; ++n) {
      const double t = static_cast<double>(n) / kChords, u = 1 - t;
      // These are the cubic Bernstein weights and they always sum to 1. For example, t = 0.5 gives
      // a = d = 0.125 and b = c = 0.375.
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      move_user({a * s.x + b * c1.x + c * c2.x + d * e.x, a * s.y + b * c1.y + c * c2.y + d * e.y}, pen_down_);
    }
    // The end is taken from the command's own numbers and not from the formula, so the next curve
    // or relative move starts exactly there.
    move_user(e, pen_down_);
  }
  return "";
}

// The new fill starts as a copy of the current one, so any spacing, angle, level or pattern the
// command omits keeps its earlier value. fill_ is replaced only after every check passes, so a
// rejected FT leaves the fill unchanged.
std::string HpglPlotter::fill_type(std::span<const double> v) {
  if (v.empty()) {
    fill_ = FillType{};
    return "fill solid";
  }
  const int type = static_cast<int>(v[0]);
  FillType f = fill_;
  f.type = type;
  switch (type) {
    case 1:
    case 2: break;
    case 3:
    case 4:
      // A spacing of 0 is kept. Fill then turns it into 1 per cent of the P1-P2 diagonal.
      if (v.size() > 1) f.spacing = v[1];
      if (v.size() > 2) f.angle = v[2];
      if (f.spacing < 0) return ignored("negative hatch spacing");
      break;
    case 10:
      if (v.size() > 1) f.level = v[1];
      if (f.level < 0 || f.level > 100) return ignored("shading level must be 0 to 100");
      break;
    case 11:
    case 22:
      if (v.size() > 1) f.pattern = static_cast<long>(v[1]);
      break;
    default:
      return ignored(("fill type " + std::to_string(type) + " unknown").c_str());
  }
  fill_ = f;
  return "";
}

// RF takes an index, a width, a height and then one number per dot, row by row. Any nonzero pen
// number becomes a black dot. A later RF with the same index replaces the earlier pattern.
std::string HpglPlotter::raster_fill(std::span<const double> v) {
  if (v.empty()) {
    raster_fills_.clear();
    return "clear raster fills";
  }
  if (v.size() < 3) return ignored("index, width and height expected");
  const long index = static_cast<long>(v[0]);
  const int w = static_cast<int>(v[1]), h = static_cast<int>(v[2]);
  if (w < 1 || h < 1 || w > kMaxRasterFillSide || h > kMaxRasterFillSide)
    return ignored("raster fill sides must be 1 to 255");
  // The dot count must match exactly. For example, RF 1,3,2 needs six more numbers, nine in all.
  if (v.size() - 3 != static_cast<std::size_t>(w) * h) return ignored("one pen number per dot expected");
  DotPattern p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
  for (std::size_t i = 0; i < p.dots.size(); ++i) p.dots[i] = v[3 + i] != 0 ? 1 : 0;
  raster_fills_[index] = std::move(p);
  return "raster fill " + std::to_string(index) + ", " + std::to_string(w) + " x " + std::to_string(h);
}

// LT0 draws a dot at each point. A negative type uses the same pattern as its positive. The
// pattern length, when given, must be positive and otherwise keeps its old value. A third number
// of 1 makes the length absolute millimetres; any other value makes it a per cent of the P1-P2
// diagonal, as stroke reads it.
std::string HpglPlotter::line_type(std::span<const double> v) {
  if (v.empty()) {
    line_type_ = 0;
    line_dots_ = false;
    return "solid lines";
  }
  const int type = static_cast<int>(v[0]);
  // Type 99 is accepted without changing any state.
  if (type < -8 || type > 8) return type == 99 ? "" : ignored("line type must be -8 to 8");
  if (v.size() > 1 && v[1] <= 0) return ignored("pattern length must be positive");
  line_dots_ = type == 0;
  line_type_ = type < 0 ? -type : type;
  if (v.size() > 1) line_length_ = v[1];
  if (v.size() > 2) line_length_absolute_ = v[2] == 1;
  return "";
}

// SC type 0 maps xmin..xmax and ymin..ymax onto P1..P2. Type 1 does the same with one scale for
// both axes. For type 2, xmax and ymax are the plotter units per user unit. The cached user
// position of the pen is dropped, because the same plotter point now has other user coordinates.
std::string HpglPlotter::scale(std::span<const double> v) {
  if (v.empty()) {
    pen_user_known_ = false;
    scaling_.on = false;
    return "scaling off";
  }
  if (v.size() < 4) return ignored("four numbers expected");
  Scaling s;
  s.on = true;
  s.xmin = v[0];
  s.xmax = v[1];
  s.ymin = v[2];
  s.ymax = v[3];
  s.type = v.size() > 4 ? static_cast<int>(v[4]) : 0;
  if (s.type < 0 || s.type > 2) return ignored("scaling type must be 0, 1 or 2");
  // The left and bottom percentages are read only when both are given; otherwise the Scaling
  // defaults stay.
  if (s.type == 1 && v.size() > 6) {
    s.left = v[5];
    s.bottom = v[6];
  }
  // A type-2 factor of 0 would collapse an axis. Equal bounds would divide by zero in user_to_plu.
  if (s.type == 2 ? (s.xmax == 0 || s.ymax == 0) : (s.xmin == s.xmax || s.ymin == s.ymax))
    return ignored("a scale without extent");
  pen_user_known_ = false;
  scaling_ = s;
  return "";
}

std::string HpglPlotter::input_window(std::span<const double> v) {
  if (v.empty()) {
    window_ = false;
    return "input window reset";
  }
  if (v.size() < 4) return ignored("four numbers expected");
  // The corners are converted now, so a later SC or IP does not move the window. They may come in
  // any order, and lo and hi sort them.
  const PointD a = user_to_plu({v[0], v[1]}), b = user_to_plu({v[2], v[3]});
  window_ = true;
  window_lo_ = {std::min(a.x, b.x), std::min(a.y, b.y)};
  window_hi_ = {std::max(a.x, b.x), std::max(a.y, b.y)};
  return "";
}

// The opposite corner is the pen position, and the pen itself does not move. For RR and ER the
// given corner is an offset in user units from the pen. A fill uses the even-odd rule, and an edge
// is a closed stroke of the four corners.
std::string HpglPlotter::rectangle(std::span<const double> v, bool relative, bool filled) {
  if (v.size() < 2) return ignored("a corner expected");
  if (polygon_mode_) return ignored("not allowed in polygon mode");
  const PointD a = pen_pos_;
  PointD b;
  if (relative) {
    const PointD u = pen_user();
    b = user_to_plu({u.x + v[0], u.y + v[1]});
  } else {
    b = user_to_plu({v[0], v[1]});
  }
  const Subpath r{a, {b.x, a.y}, b, {a.x, b.y}};
  if (filled) fill({r}, FillRule::EvenOdd);
  else stroke(r, true);
  return "";
}

std::string HpglPlotter::wedge(std::span<const double> v, bool filled) {
  if (v.size() < 3) return ignored("radius, start and sweep expected");
  if (polygon_mode_) return ignored("not allowed in polygon mode");
  // Only the x-axis scale is applied, so the radius is the same length in every direction even
  // when the two axes are scaled differently.
  const double r = v[0] * user_scale();
  const double start = v[1] * std::numbers::pi / 180;
  const PointD c = pen_pos_;
  const PointD s{c.x + r * std::cos(start), c.y + r * std::sin(start)};
  // The wedge goes from the centre out to the start of the arc, round the arc, and is closed back
  // to the centre by the closed stroke or the fill. An angle of 0 lies along the plotter's +x
  // axis.
  Subpath w{c, s};
  const std::vector<PointD> pts = arc_points(c, s, v[2], v.size() > 3 ? v[3] : kDefaultChordDeg);
  w.insert(w.end(), pts.begin(), pts.end());
  if (filled) fill({w}, FillRule::EvenOdd);
  else stroke(w, true);
  return "";
}

std::string HpglPlotter::circle(std::span<const double> v) {
  if (v.empty()) return ignored("a radius expected");
  // A negative radius draws the same circle as a positive one. The pen stays at the centre.
  const double r = std::fabs(v[0]) * user_scale();
  const PointD c = pen_pos_;
  const PointD s{c.x + r, c.y};
  Subpath ring{s};
  const std::vector<PointD> pts = arc_points(c, s, 360, v.size() > 1 ? v[1] : kDefaultChordDeg);
  // A full turn ends back on the start point, so the last arc point is dropped. With 5-degree
  // chords, arc_points gives 72 points, and the ring keeps the start plus 71 of them.
  ring.insert(ring.end(), pts.begin(), pts.end() - 1);
  // In polygon mode the circle becomes its own closed subpolygon and is drawn only by a later EP
  // or FP. If it would pass the point limit, all of it is dropped and none of it is kept.
  if (polygon_mode_) {
    std::size_t points = ring.size();
    for (const Subpath& sp : polygon_) points += sp.size();
    if (points > kMaxPolygonPoints) {
      if (!polygon_full_) listing_.error(offset_, "HP-GL/2 polygon buffer full; further points dropped");
      polygon_full_ = true;
      return ignored("polygon buffer full");
    }
    polygon_.push_back(ring);
    polygon_closed_.push_back(true);
    return "";
  }
  stroke(ring, true);
  return "";
}

std::string HpglPlotter::arc_command(std::span<const double> v, bool relative) {
  if (v.size() < 3) return ignored("centre and sweep expected");
  PointD c;
  if (relative) {
    const PointD u = pen_user();
    c = user_to_plu({u.x + v[0], u.y + v[1]});
  } else {
    c = user_to_plu({v[0], v[1]});
  }
  // The arc starts at the current pen position and its sweep is in degrees. The radius is the
  // distance from the pen to the centre.
  arc(c, v[2], v.size() > 3 ? v[3] : kDefaultChordDeg);
  return "";
}

std::string HpglPlotter::line_attributes(std::span<const double> v) {
  if (v.empty()) {
    style_ = StrokeStyle{};
    return "default line attributes";
  }
  // LA takes kind and value pairs. The pairs are applied to a copy, so one unknown pair rejects
  // the whole command, including the pairs before it. Caps and joins use the value cut to an
  // integer, while the miter limit keeps the full value and must be at least 1.
  if (v.size() % 2 != 0) return ignored("kind and value pairs expected");
  StrokeStyle s = style_;
  for (std::size_t i = 0; i < v.size(); i += 2) {
    const int kind = static_cast<int>(v[i]), value = static_cast<int>(v[i + 1]);
    if (kind == 1 && value >= 1 && value <= 4) {
      static constexpr LineCap kCaps[] = {LineCap::Butt, LineCap::Square, LineCap::Triangular, LineCap::Round};
      s.cap = kCaps[value - 1];
    } else if (kind == 2 && value >= 1 && value <= 6) {
      static constexpr LineJoin kJoins[] = {LineJoin::Mitered, LineJoin::MiterBevel, LineJoin::Triangular,
                                            LineJoin::Round,   LineJoin::Beveled,    LineJoin::None};
      s.join = kJoins[value - 1];
    } else if (kind == 3 && v[i + 1] >= 1) {
      s.miter_limit = v[i + 1];
    } else {
      return ignored("unknown line attribute");
    }
  }
  style_ = s;
  return "";
}

std::string HpglPlotter::pen_width(std::span<const double> v) {
  // With no width, PW takes the default for the current unit: 0.1 per cent in relative mode, or
  // kDefaultWidthMm.
  const double w = v.empty() ? (width_relative_ ? 0.1 : kDefaultWidthMm) : v[0];
  if (w < 0) return ignored("negative width");
  // A relative width is kept as a per cent of the P1-P2 diagonal and turned into plotter units
  // only when drawn. A metric width is converted now.
  const double stored = width_relative_ ? w : w * kPluPerMm;
  if (v.size() > 1) {
    const long pen = static_cast<long>(v[1]);
    if (pen < 0) return ignored("negative pen");
    // There are only two width slots. Pen 0 uses the first, and every positive pen shares the
    // second. Without a pen number, both slots are set.
    widths_[pen == 0 ? 0 : 1] = stored;
  } else {
    widths_.fill(stored);
  }
  return "";
}

std::string HpglPlotter::select_pen(std::span<const double> v) {
  long pen = v.empty() ? 0 : static_cast<long>(v[0]);
  if (pen < 0) return ignored("negative pen");
  // Two pens: higher numbers wrap onto pen 1.
  pen_ = pen == 0 ? 0 : 1;
  return pen_ == 0 ? "white pen" : "black pen";
}

std::string HpglPlotter::input_p1p2(std::span<const double> v, bool relative) {
  if (v.empty()) {
    default_p1p2();
    pen_user_known_ = false;
    return "";
  }
  // With two numbers, only P1 is given and P2 follows it at the same offset it had from the old
  // P1.
  if (v.size() != 2 && v.size() != 4) return ignored("two or four numbers expected");
  PointD a{v[0], v[1]};
  if (relative) {
    // Per cent of the frame (the hard-clip limits).
    const bool turned = rotation_ % 180 != 0;
    const double w = turned ? frame_h_plu() : frame_w_plu(), h = turned ? frame_w_plu() : frame_h_plu();
    // For example, IR 0,0,100,100 on an unrotated frame puts P1 at the frame's origin and P2 at
    // its far corner. At 90 or 270 degrees the frame's width and height are swapped first.
    a = {v[0] / 100 * w, v[1] / 100 * h};
    PointD b = v.size() == 4 ? PointD{v[2] / 100 * w, v[3] / 100 * h} : PointD{a.x + p2_.x - p1_.x, a.y + p2_.y - p1_.y};
    p1_ = a;
    p2_ = b;
  } else {
    const PointD b = v.size() == 4 ? PointD{v[2], v[3]} : PointD{a.x + p2_.x - p1_.x, a.y + p2_.y - p1_.y};
    p1_ = a;
    p2_ = b;
  }
  p1p2_default_ = false;
  pen_user_known_ = false;
  return "";
}

std::string HpglPlotter::rotate(std::span<const double> v) {
  const int angle = v.empty() ? 0 : static_cast<int>(v[0]);
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return ignored("angle must be 0, 90, 180 or 270");
  rotation_ = angle;
  // Rotation resets P1 and P2 to the defaults for the new orientation, replacing any earlier IP or
  // IR.
  default_p1p2();
  pen_user_known_ = false;
  return "";
}

// Each step is one pen move, and pen_steps pairs a step index with a pen number. Every pen change
// whose index is at or before the step is applied before that step. Changes left after the last
// step are still applied. At the end, pen_down_ takes the state of the last step.
std::string HpglPlotter::polyline_encoded(const PeDecode& pe) {
  std::size_t pen_at = 0;
  bool down = true;
  for (std::size_t i = 0; i < pe.steps.size(); ++i) {
    while (pen_at < pe.pen_steps.size() && pe.pen_steps[pen_at].first <= i) {
      flush();  // the lines so far keep their pen
      const double p = static_cast<double>(pe.pen_steps[pen_at++].second);
      select_pen(std::span<const double>(&p, 1));
    }
    const PeStep& s = pe.steps[i];
    // A coordinate is an integer over 2^fraction_bits. For example, x = 5 with 2 fraction bits is
    // 1.25 user units. Relative steps are added to the pen's user position.
    const double k = std::ldexp(1.0, -s.fraction_bits);
    const double x = static_cast<double>(s.x) * k, y = static_cast<double>(s.y) * k;
    const PointD u = pen_user();
    down = !s.pen_up;
    move_user(s.absolute ? PointD{x, y} : PointD{u.x + x, u.y + y}, down);
  }
  while (pen_at < pe.pen_steps.size()) {
    const double p = static_cast<double>(pe.pen_steps[pen_at++].second);
    select_pen(std::span<const double>(&p, 1));
  }
  if (!pe.steps.empty()) pen_down_ = down;
  return "";
}

void HpglPlotter::label() { canvas_.mark(); }

std::string HpglPlotter::command(const std::string& name, std::string_view params, std::size_t offset) {
  // Only pen moves continue a polyline; anything else may change how it is
  // drawn, so it is drawn first.
  offset_ = offset;
  // PU is not in this list, so a pending polyline is drawn before the pen lifts.
  if (name != "PD" && name != "PA" && name != "PR" && name != "AA" && name != "AR" && name != "BZ" && name != "BR")
    flush();
  std::vector<double> v;
  // Numbers that fail to parse, or fall out of range, reject the command unless it is one that
  // takes text; those go on with no numbers at all.
  if (!parse_numbers(params, v) || !in_range(v)) {
    // Commands that take text or no numbers are not checked.
    static const char* const kText[] = {"CO", "SL", "SD", "AD", "DT", "LB", "BP", "CF"};
    bool text = false;
    for (const char* t : kText) text = text || name == t;
    if (!text) {
      listing_.error(offset, "HP-GL/2 " + name + ": parameters are not numbers in range; command ignored");
      return ignored("bad parameters");
    }
    v.clear();
  }
  const std::span<const double> p(v);
  // IN resets all state through defaults(true). DF keeps P1, P2, the rotation, the pen, its
  // position and state, and the pen widths.
  if (name == "IN") {
    defaults(true);
    return "initialise";
  }
  if (name == "DF") {
    defaults(false);
    return "defaults";
  }
  // PU and PD set the pen state and then move in the current absolute or relative mode. PA and PR
  // set the mode and then move with the current pen state.
  if (name == "PU" || name == "PD") {
    pen_down_ = name == "PD";
    plot(p, pen_down_, relative_);
    return "";
  }
  if (name == "PA" || name == "PR") {
    relative_ = name == "PR";
    plot(p, pen_down_, relative_);
    return "";
  }
  if (name == "SP") return select_pen(p);
  if (name == "PW") return pen_width(p);
  if (name == "WU") {
    // Changing the width unit resets every width to the default for that unit, so a width set in
    // the old unit is not read in the new one.
    width_relative_ = !p.empty() && p[0] == 1;
    widths_.fill(width_relative_ ? 0.1 : kDefaultWidthMm * kPluPerMm);
    return width_relative_ ? "widths relative" : "widths in millimetres";
  }
  if (name == "LA") return line_attributes(p);
  if (name == "LT") return line_type(p);
  if (name == "UL") {
    if (p.empty()) {
      for (auto& u : user_lines_) u.clear();
      return "";
    }
    // A negative index selects the same entry as its positive, and entries 1 to 8 are used
    // directly. With no numbers, all entries are cleared.
    const int index = static_cast<int>(std::fabs(p[0]));
    if (index < 1 || index > 8) return ignored("line type must be 1 to 8");
    user_lines_[index].assign(p.begin() + 1, p.end());
    // A pattern with a negative element is cleared again, so that line type goes back to its fixed
    // pattern.
    if (std::any_of(p.begin() + 1, p.end(), [](double x) { return x < 0; })) {
      user_lines_[index].clear();
      return ignored("negative pattern element");
    }
    return "";
  }
  if (name == "SC") return scale(p);
  if (name == "IP") return input_p1p2(p, false);
  if (name == "IR") return input_p1p2(p, true);
  if (name == "RO") return rotate(p);
  if (name == "IW") return input_window(p);
  if (name == "TR") {
    // TR on its own, or with any nonzero value, is transparent: the white parts of fills, hatches
    // and shades leave the page as it is.
    transparent_ = p.empty() || p[0] != 0;
    return transparent_ ? "transparent" : "opaque";
  }
  if (name == "FT") return fill_type(p);
  if (name == "RF") return raster_fill(p);
  if (name == "AC") {
    // The anchor is kept in user units and converted only when a fill uses it, so it follows later
    // SC and IP changes.
    anchor_corner_ = p.size() >= 2 ? PointD{p[0], p[1]} : PointD{};
    return "";
  }
  if (name == "SV") {
    const int type = p.empty() ? 0 : static_cast<int>(p[0]);
    if (type != 0 && type != 1) return ignored(("screen type " + std::to_string(type) + " unknown").c_str());
    screen_type_ = type;
    // A screen of type 1 makes stroke_solid shade the pen's strokes at this level.
    screen_level_ = p.size() > 1 ? p[1] : 0;
    return "";
  }
  if (name == "PM") return polygon_mode(p);
  if (name == "EP") {
    // Each subpolygon with at least two points is stroked as a closed line. The buffer is kept, so
    // an FP can still follow.
    for (std::size_t i = 0; i < polygon_.size(); ++i)
      if (polygon_[i].size() > 1) stroke(polygon_[i], true);
    return "";
  }
  if (name == "FP") {
    const int rule = p.empty() ? 0 : static_cast<int>(p[0]);
    if (rule != 0 && rule != 1) return ignored("fill rule must be 0 or 1");
    // FP fills every subpolygon together as one polygon, so inner subpolygons can make holes. The
    // buffer is kept.
    fill(polygon_, rule == 1 ? FillRule::NonZero : FillRule::EvenOdd);
    return rule == 1 ? "non-zero winding" : "even-odd";
  }
  if (name == "RA" || name == "RR") return rectangle(p, name == "RR", true);
  if (name == "EA" || name == "ER") return rectangle(p, name == "ER", false);
  if (name == "WG" || name == "EW") return wedge(p, name == "WG");
  if (name == "CI") return circle(p);
  if (name == "AA" || name == "AR") return arc_command(p, name == "AR");
  if (name == "BZ" || name == "BR") return bezier(p, name == "BR");
  // Known, without effect on a page the reader draws: labels' attributes,
  // the pen count, merge and comments.
  static const char* const kQuiet[] = {"CO", "NP", "MC", "PP", "SD", "SS", "SA", "SI", "SL", "SR", "DI", "DR",
                                       "LO", "ES", "CF", "CP", "FI", "FN", "TD", "DV", "LM", "DT", "BP", "PS",
                                       "CT", "QL", "PC", "CR", "AD"};
  for (const char* q : kQuiet)
    if (name == q) return "(not drawn)";
  return "(unknown, skipped)";
}

}  // namespace kl::reader
