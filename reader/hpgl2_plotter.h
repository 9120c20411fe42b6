// The HP-GL/2 plotter: the reader draws HP-GL/2 as a printer would, onto
// the page canvas at the page's resolution.
//
// Coordinates. User units (when SC scales) map onto plotter units (1016
// per inch) through P1 and P2 (IP, IR); RO turns the plotter system inside
// the PCL picture frame; plotter units become page pixels through the
// frame: its anchor (the PCL cursor at "\e*c0T"), its size ("\e*c#X",
// "\e*c#Y", decipoints) and the plot size ("\e*c#K", "\e*c#L", inches),
// which scales the plot into the frame. Plotter y runs up from the frame's
// bottom edge. A point falls on the centre of its dot; a fill takes the
// dots whose centres it covers. Drawing is clipped to the frame, the input
// window (IW) and the page.
//
// Pens: pen 0 is white, every other pen black (a monochrome printer's
// two-pen palette: higher numbers wrap onto pen 1). Lines have the pen's
// width (PW, in millimetres or, after WU1, per cent of the P1-P2 diagonal;
// never less than one dot), the caps and joins of LA and the dashes of LT
// (the fixed types, or those UL defines). SV1 screens lines with a shade.
//
// Fills (RA, RR, WG, FP and the polygon buffer): FT1 and FT2 solid, FT3
// and FT4 hatching (spacing and angle, through the anchor corner AC), FT10
// shading (per cent of dots black, an 8 x 8 ordered matrix), FT11 the
// raster fill RF defines, FT22 a PCL user pattern ("\e*c#G" and
// "\e*c#W"). With TR1 (the default) the white dots of a pattern leave the
// page as it is; TR0 paints them white.
//
// Cubic Béziers (BZ absolute, BR each curve relative to its start) are
// drawn as 16 chords with the pen as it is.
//
// Polygon mode (PM0 ... PM1 ... PM2) gathers PU, PD, PA, PR, PE, CI, AA,
// AR, BZ and BR into the polygon buffer instead of drawing; EP edges it, FP fills
// it (FP0 or none: even-odd, FP1: non-zero winding). The buffer holds at
// most kMaxPolygonPoints points; further points are dropped and reported.
//
// Parameters out of range, or not numbers, make a command be ignored, as a
// printer ignores it, and are reported. Commands the plotter does not know
// are listed and skipped. All drawing of a job shares one pixel budget,
// so no input can ask for endless work.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reader/hpgl2.h"
#include "reader/hpgl2_paint.h"
#include "reader/listing.h"
#include "reader/page_canvas.h"
#include "reader/pcl_tokenizer.h"

namespace kl::reader {

// A pattern of dots, rows top to bottom, set = black.
struct DotPattern {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;  // width × height, 0 or 1
  bool black(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x] != 0; }
};

class HpglPlotter {
 public:
  static constexpr std::size_t kMaxPolygonPoints = 20000;
  // Dots visited by fills over a whole job: a floor, and more for each byte
  // of input, so that a short stream cannot ask for hours of painting
  // while a long job gets room for its pages.
  static constexpr std::uint64_t kPixelBudgetFloor = std::uint64_t{1} << 26;
  static constexpr std::uint64_t kPixelBudgetPerByte = 4096;

  HpglPlotter(PageCanvas& canvas, Listing& listing);

  // PCL: printer reset and a new page.
  void reset();
  // The work allowed for a job of `input_bytes`.
  void set_budget(std::size_t input_bytes);
  // The PCL commands that set the picture frame and the user patterns;
  // false when `t` is not one of them. `cursor_x`, `cursor_y`: the PCL
  // cursor in logical pixels.
  bool pcl_parameter(const PclToken& t, std::span<const std::uint8_t> in, double cursor_x, double cursor_y);
  // "\e%#B": with 1 the pen moves to the PCL cursor.
  void enter(long how, double cursor_x, double cursor_y);
  // "\e%#A" with 1: where the PCL cursor goes (logical pixels).
  void pen_as_cursor(double& x, double& y) const;

  // One command; returns a note for the listing ("" when nothing to say).
  std::string command(const std::string& name, std::string_view params, std::size_t offset);
  std::string polyline_encoded(const PeDecode& pe);
  void label();
  // Draws the lines gathered so far: connected pen-down moves make one
  // polyline, joined at its corners. Called before any other drawing and
  // when HP-GL/2 is left.
  void flush();

 private:
  struct Scaling {
    bool on = false;
    int type = 0;
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    double left = 50, bottom = 50;
  };
  struct FillType {
    int type = 1;
    double spacing = 0;  // 0: the default, 1 % of the diagonal
    double angle = 0;
    double level = 0;
    long pattern = 0;
  };

  void defaults(bool whole);
  void default_frame();
  void default_p1p2();
  double frame_w_plu() const;
  double frame_h_plu() const;

  // Transforms.
  PointD user_to_plu(PointD u) const;
  PointD plu_to_user(PointD p) const;
  double user_scale() const;  // plu per user unit along x (1 without scaling)
  PointD plu_to_frame(PointD p) const;
  PointD plu_to_pixel(PointD p) const;
  double plu_per_pixel() const;
  // Dots per inch along the logical page's axes (turned in landscape).
  int lx_dpi() const { return canvas_.orientation() % 2 ? canvas_.y_dpi() : canvas_.x_dpi(); }
  int ly_dpi() const { return canvas_.orientation() % 2 ? canvas_.x_dpi() : canvas_.y_dpi(); }
  ClipBox clip_box() const;

  // Drawing.
  void stroke(const std::vector<PointD>& line_plu, bool closed);
  void stroke_solid(const std::vector<PointD>& line_plu, bool closed);
  // Whether a line of these points, `reach_plu` wide, can touch the clip.
  bool visible(const std::vector<PointD>& line_plu, double reach_plu) const;
  void fill(const std::vector<Subpath>& paths_plu, FillRule rule);
  // `solid`: 0 or 1 when every dot becomes white or black (painted by
  // runs), -1 when `fn` decides dot by dot.
  void paint(const std::vector<Subpath>& paths_plu, FillRule rule, const PaintFn& fn, int solid = -1);
  int pen_colour() const { return pen_ == 0 ? 0 : 1; }
  int shade(int x, int y, double level) const;
  double pen_width_plu() const;

  // Movement and the polygon buffer.
  void move_to(PointD plu, bool down);
  // Moves kept in user units as given, so that relative steps add up
  // exactly whatever the scaling.
  void move_user(PointD user, bool down);
  PointD pen_user() const { return pen_user_known_ ? pen_user_ : plu_to_user(pen_pos_); }
  void plot(std::span<const double> v, bool down, bool relative);
  void polygon_point(PointD plu, bool down);
  void arc(PointD centre_plu, double sweep_deg, double chord_deg);
  std::vector<PointD> arc_points(PointD centre, PointD start, double sweep_deg, double chord_deg) const;

  std::string fill_type(std::span<const double> v);
  std::string raster_fill(std::span<const double> v);
  std::string line_type(std::span<const double> v);
  std::string scale(std::span<const double> v);
  std::string input_window(std::span<const double> v);
  std::string polygon_mode(std::span<const double> v);
  std::string rectangle(std::span<const double> v, bool relative, bool filled);
  std::string wedge(std::span<const double> v, bool filled);
  std::string circle(std::span<const double> v);
  std::string arc_command(std::span<const double> v, bool relative);
  std::string bezier(std::span<const double> v, bool relative);
  std::string line_attributes(std::span<const double> v);
  std::string pen_width(std::span<const double> v);
  std::string select_pen(std::span<const double> v);
  std::string input_p1p2(std::span<const double> v, bool relative);
  std::string rotate(std::span<const double> v);

  void user_pattern(const PclToken& t, std::span<const std::uint8_t> data);

  PageCanvas& canvas_;
  Listing& listing_;
  Rasterizer raster_{kPixelBudgetFloor};
  bool budget_reported_ = false;
  std::size_t offset_ = 0;  // of the command being run, for reports

  // PCL picture frame (logical pixels for the anchor, decipoints for the
  // size, inches for the plot size; 0: not set).
  double anchor_x_ = 0, anchor_y_ = 0;
  double frame_w_dp_ = 0, frame_h_dp_ = 0;
  double plot_w_in_ = 0, plot_h_in_ = 0;
  long pattern_id_ = 0;
  std::map<long, DotPattern> pcl_patterns_;

  // HP-GL/2 state.
  PointD p1_{}, p2_{};
  bool p1p2_default_ = true;
  int rotation_ = 0;
  Scaling scaling_{};
  PointD pen_pos_{};
  PointD pen_user_{};
  bool pen_user_known_ = false;
  bool pen_down_ = false;
  bool relative_ = false;
  long pen_ = 1;
  bool width_relative_ = false;
  std::array<double, 2> widths_{};  // pen 0 and pen 1, plotter units or per cent
  StrokeStyle style_{};
  int line_type_ = 0;    // 0: solid (no LT pattern)
  bool line_dots_ = false;  // LT0
  double line_length_ = 4;
  bool line_length_absolute_ = false;
  std::array<std::vector<double>, 9> user_lines_{};
  FillType fill_{};
  PointD anchor_corner_{};
  bool transparent_ = true;
  int screen_type_ = 0;
  double screen_level_ = 0;
  bool window_ = false;
  PointD window_lo_{}, window_hi_{};  // plotter units
  std::map<long, DotPattern> raster_fills_;

  std::vector<PointD> pending_;  // plotter units

  bool polygon_mode_ = false;
  std::vector<Subpath> polygon_;
  std::vector<bool> polygon_closed_;  // per subpath: PM1 or PM2 closed it
  bool polygon_full_ = false;
};

}  // namespace kl::reader
