// The job reader: language switching, the PCL command dispatch, text and
// cursor, and the hand-off to the raster, font, macro, HP-GL/2 and HBP
// readers. Every loop here advances by at least one byte per step, so any
// input ends.
#include "reader/job_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "reader/fonts.h"
#include "reader/hbp.h"
#include "reader/hpgl2.h"
#include "reader/hpgl2_plotter.h"
#include "reader/macros.h"
#include "reader/page_canvas.h"
#include "reader/pcl_tokenizer.h"
#include "reader/raster_state.h"
#include "reader/soft_font_store.h"
#include "reader/text_drawing.h"

namespace kl::reader {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
// The depth of the loop that makes a call is checked: a top-level call (depth 0) runs at depth 1
// and may call once more (running at depth 2), and a call made at depth 2 is refused.
constexpr int kMaxMacroDepth = 2;
// Bytes of macro replay per job: calls inside calls multiply, and a short
// stream must not be able to ask for endless work.
constexpr std::size_t kMacroReplayBudget = std::size_t{64} << 20;

// The reading modes loop switches between as language commands arrive.
enum class Mode { Pjl, Pcl, Hpgl, Hbp };

// Whole numbers are written without decimals and others with two, so 3 gives "3" and 2.5 gives
// "2.50".
std::string number_text(double v) {
  char buf[40];
  if (v == std::floor(v)) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

class Session {
 public:
  // Members are built in declaration order, not in the order written here. canvas_ comes before
  // the readers that take it, store_ before drawer_, and plotter_ before hpgl_, so each reader is
  // handed a member that is already constructed. Reordering the fields would break that.
  Session(DecodeResult& result, const DecodeOptions& options)
      : result_(result),
        options_(options),
        canvas_(result.pages, options.page_budget, options.render, options.max_page_rows,
                options.keep_empty_pages),
        raster_(canvas_, result.listing),
        fonts_(result.listing),
        drawer_(canvas_, result.listing, store_),
        macros_(result.listing),
        plotter_(canvas_, result.listing),
        hpgl_(result.listing, &plotter_),
        hbp_(canvas_, result.listing, options.hbp_dpi_for_zero) {}

  void run(std::span<const std::uint8_t> in);

 private:
  Listing& listing() { return result_.listing; }
  // Returns false when reading must stop.
  bool pcl_token(std::span<const std::uint8_t> in, PclTokenizer& tok, const PclToken& t, Mode& mode, int depth);
  void parameter(std::span<const std::uint8_t> in, const PclToken& t, Mode& mode, int depth);
  bool page_parameter(std::span<const std::uint8_t> in, const PclToken& t);
  bool hbp_block_in_pcl(std::span<const std::uint8_t> in, PclTokenizer& tok);
  bool cursor_parameter(const PclToken& t);
  void text(std::span<const std::uint8_t> in, const PclToken& t);
  void print_codes(std::span<const std::uint8_t> codes, std::size_t offset);
  void control(const PclToken& t);
  void escape(const PclToken& t);
  bool pjl_line(std::span<const std::uint8_t> in, std::size_t& pos, Mode& mode);
  bool hbp_step(std::span<const std::uint8_t> in, PclTokenizer& tok, Mode& mode);
  void replay_macro(const PclToken& t, int depth);
  void run_overlay();
  void loop(std::span<const std::uint8_t> in, Mode mode, int depth);
  void eject(bool even_blank);
  void printer_reset();
  void update_resolution();
  // The PCL cursor in logical pixels, and back.
  double cursor_px(bool horizontal) const;
  void set_cursor_px(double x, double y);

  DecodeResult& result_;
  const DecodeOptions& options_;
  PageCanvas canvas_;
  RasterState raster_;
  FontLister fonts_;
  SoftFontStore store_;
  TextDrawer drawer_;
  MacroStore macros_;
  HpglPlotter plotter_;
  HpglLister hpgl_;
  HbpReader hbp_;
  // In PCL units, cursor_.units per inch, measured along the logical page.
  PclCursor cursor_;
  // Whether a unit-of-measure command was accepted; only then can it set the page resolution.
  bool units_set_ = false;
  // The highest raster resolution seen, at most 1200; it can raise the page resolution.
  int raster_res_seen_ = 0;
  // Decipoints from the custom-width command, kept until a custom height arrives.
  double custom_width_ = 0;
  // Bytes replayed by macro calls and overlays so far, counted against kMacroReplayBudget.
  std::size_t replayed_ = 0;
  // Set while the overlay runs, so the eject of a form feed inside it cannot start it again.
  bool in_overlay_ = false;
};

// The overlay macro runs at every page end with the caller's cursor kept,
// as a call does; a form feed inside it cannot start it again.
void Session::run_overlay() {
  const std::span<const std::uint8_t> overlay = macros_.overlay_bytes();
  if (in_overlay_ || overlay.empty()) return;
  // The overlay's size is checked against the job's budget before it is counted, so a refused
  // overlay costs nothing.
  if (replayed_ + overlay.size() > kMacroReplayBudget) {
    listing().error(0, "macro replays in this job exceed 64 MB, overlay not run");
    return;
  }
  replayed_ += overlay.size();
  // The loop reads a copy, so its bytes stay put whatever the replayed commands do to the macro
  // store.
  std::vector<std::uint8_t> bytes(overlay.begin(), overlay.end());
  in_overlay_ = true;
  listing().begin_replay(0, "overlay macro " + std::to_string(macros_.overlay_id()));
  const PclCursor saved = cursor_;
  // Depth kMaxMacroDepth - 1 lets the overlay call one macro more. A UEL inside it ends the
  // replay, because PJL mode returns at any depth above 0.
  loop(bytes, Mode::Pcl, kMaxMacroDepth - 1);
  cursor_ = saved;
  listing().end_replay();
  in_overlay_ = false;
}

void Session::eject(bool even_blank) {
  // The overlay runs first, so its marks land on the page that is leaving. The new page starts
  // with the cursor at the top-left corner and its x known.
  run_overlay();
  canvas_.eject(even_blank);
  raster_.end_page();
  cursor_.x = cursor_.y = 0;
  cursor_.x_known = true;
}

void Session::printer_reset() {
  // The page is ejected before macros_.reset, so the overlay can still be found and drawn onto it.
  if (canvas_.marked()) eject(false);
  raster_.reset();
  fonts_.reset();
  store_.reset();
  drawer_.reset();
  macros_.reset();
  hpgl_.reset();
  plotter_.reset();
  // Back to portrait with a default cursor. Since units_set_ is now false, the resolution falls
  // back to PJL or 300. raster_res_seen_ is kept, so an earlier raster resolution still counts.
  canvas_.set_orientation(0);
  cursor_ = PclCursor{};
  units_set_ = false;
  update_resolution();
}

// The page resolution follows the PJL resolution, else the unit of measure.
void Session::update_resolution() {
  const PjlJob& job = result_.job;
  int dpi = std::atoi(job.resolution.c_str());
  // For example, with no PJL resolution atoi gives 0. That is out of range, so an accepted unit of
  // measure between 75 and 2400 is used, else 300.
  if (dpi < 75 || dpi > 2400) dpi = units_set_ && cursor_.units >= 75 && cursor_.units <= 2400 ? cursor_.units : 300;
  if (raster_res_seen_ > dpi) dpi = raster_res_seen_;
  // For example, PJL RESOLUTION=600 with RAS1200MODE=ON makes the canvas 1200 by 600 dpi and
  // raster rows double width. Any other dpi, including one raised by a raster resolution, leaves
  // the canvas square.
  const bool wide = (job.ras1200mode == "ON" || job.ras1200mode == "TRUE") && dpi == 600;
  canvas_.set_resolution(wide ? 1200 : dpi, dpi);
  raster_.set_double_width(wide);
}

// In landscape (odd orientation) the logical horizontal axis lies along the canvas's y, so it
// takes y_dpi. For example, in portrait with 300 units and 600 dpi, x = 150 gives 300 pixels.
double Session::cursor_px(bool horizontal) const {
  const int o = canvas_.orientation();
  const double dpi = (o % 2 != 0) == horizontal ? canvas_.y_dpi() : canvas_.x_dpi();
  return (horizontal ? cursor_.x : cursor_.y) * dpi / cursor_.units;
}

// The inverse of cursor_px. The position becomes exact, so x is known again.
void Session::set_cursor_px(double x, double y) {
  const int o = canvas_.orientation();
  cursor_.x = x * cursor_.units / (o % 2 ? canvas_.y_dpi() : canvas_.x_dpi());
  cursor_.y = y * cursor_.units / (o % 2 ? canvas_.x_dpi() : canvas_.y_dpi());
  cursor_.x_known = true;
}

void Session::text(std::span<const std::uint8_t> in, const PclToken& t) {
  // While a macro is being defined, text is only listed, not drawn.
  if (macros_.defining()) {
    if (listing().wanted())
      listing().line(t.offset, "text \"" + quote_bytes(in.data() + t.offset, t.end - t.offset) +
                                   "\" (stored in the macro)");
    return;
  }
  if (listing().wanted()) {
    std::string at = cursor_.x_known ? number_text(cursor_.x) : std::string("?");
    std::string font = fonts_.selected() >= 0 ? ", font " + std::to_string(fonts_.selected()) : "";
    listing().line(t.offset, "text \"" + quote_bytes(in.data() + t.offset, t.end - t.offset, 200) +
                                 "\" at " + at + "," + number_text(cursor_.y) + font);
  }
  print_codes(in.subspan(t.offset, t.end - t.offset), t.offset);
}

// Characters at the cursor, which moves by their widths; a width the
// reader cannot know leaves the cursor's x unknown.
void Session::print_codes(std::span<const std::uint8_t> codes, std::size_t offset) {
  // The page is marked before drawing, so later checks of canvas_.marked() treat it as used even
  // if nothing shows.
  canvas_.mark();
  const double x = cursor_px(true), y = cursor_px(false);
  const double moved = drawer_.draw(codes, x, y, offset);
  // A negative advance means the drawer could not know the width; y stays and x becomes unknown.
  if (moved < 0) {
    cursor_.x_known = false;
    return;
  }
  set_cursor_px(x + moved, y);
}

void Session::control(const PclToken& t) {
  const bool list = listing().wanted();
  switch (t.final) {
    case '\r':
      cursor_.x = 0;
      cursor_.x_known = true;
      if (list) listing().line(t.offset, "CR");
      return;
    case '\n':
      // Line spacing is the printer's (6 lines per inch unless changed).
      cursor_.y += cursor_.units / 6.0;
      if (list) listing().line(t.offset, "LF");
      return;
    case '\f':
      if (list) listing().line(t.offset, "FF  end of page " + std::to_string(canvas_.pages_ejected() + 1));
      // Inside a macro definition the form feed is listed but ejects nothing.
      if (!macros_.defining()) eject(true);
      return;
    case '\b':
    case '\t':
      // Their widths are not tracked, so x becomes unknown until a CR or an absolute move.
      cursor_.x_known = false;
      if (list) listing().line(t.offset, t.final == '\b' ? "BS" : "HT");
      return;
    // NUL is neither acted on nor listed.
    case 0:
      return;
    default:
      if (list) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "control 0x%02X", static_cast<unsigned char>(t.final));
        listing().line(t.offset, buf);
      }
      return;
  }
}

void Session::escape(const PclToken& t) {
  const bool list = listing().wanted();
  std::string cmd = std::string("\\e") + t.final;
  switch (t.final) {
    case 'E':
      if (list) listing().line(t.offset, cmd + "  printer reset");
      // A reset inside a macro definition is listed only.
      if (!macros_.defining()) printer_reset();
      return;
    case '9':
      if (list) listing().line(t.offset, cmd + "  clear horizontal margins");
      return;
    case '=':
      if (list) listing().line(t.offset, cmd + "  half line feed");
      // Half of the 6-per-inch line: at 300 units that is 25.
      cursor_.y += cursor_.units / 12.0;
      return;
    default:
      if (list) listing().line(t.offset, cmd);
      return;
  }
}

// Returns true for every command it recognises, also when that command is rejected and reported,
// so the caller lists nothing more.
bool Session::page_parameter(std::span<const std::uint8_t> in, const PclToken& t) {
  const bool list = listing().wanted();
  const std::string cmd = list ? describe_parameter(t) : std::string();
  if (t.param == '&' && t.group == 'l') {
    std::string what;
    switch (t.letter) {
      case 'O': {
        static const char* const kNames[] = {"portrait", "landscape", "reverse portrait", "reverse landscape"};
        if (t.number < 0 || t.number > 3) {
          listing().error(t.offset, "orientation must be 0 to 3, got " + std::to_string(t.number));
          return true;
        }
        // A page already marked is ejected only when the orientation actually changes, so one page
        // never mixes two orientations.
        if (canvas_.marked() && t.number != canvas_.orientation()) eject(false);
        canvas_.set_orientation(static_cast<int>(t.number));
        what = std::string("orientation ") + kNames[t.number];
        break;
      }
      case 'A': {
        const PaperSize* p = paper_for_pcl_code(t.number);
        if (p != nullptr) {
          // The size changes only for a known code, and a marked page leaves first.
          if (canvas_.marked()) eject(false);
          canvas_.set_paper(*p);
          what = std::string("page size ") + p->name;
        } else {
          what = "page size code " + std::to_string(t.number) + " (unknown to the reader, size kept)";
        }
        break;
      }
      case 'X': what = "copies " + std::to_string(t.number); break;
      // Every value other than 0 and 1 is listed as short-edge.
      case 'S': what = t.number == 0 ? "simplex" : t.number == 1 ? "duplex, long-edge binding" : "duplex, short-edge binding"; break;
      case 'U': what = "left offset registration " + std::to_string(t.number) + " decipoints"; break;
      case 'Z': what = "top offset registration " + std::to_string(t.number) + " decipoints"; break;
      case 'H': what = "paper source " + std::to_string(t.number); break;
      case 'E': what = "top margin"; break;
      case 'F': what = "text length"; break;
      case 'L': what = "perforation skip"; break;
      case 'C': what = "vertical motion index"; break;
      case 'D': what = "line spacing"; break;
      case 'M': what = "media type " + std::to_string(t.number); break;
      default: what = ""; break;
    }
    if (list) listing().line(t.offset, what.empty() ? cmd : cmd + "  " + what);
    return true;
  }
  if (t.param == '&' && t.group == 'f' && (t.letter == 'G' || t.letter == 'F')) {
    // The custom paper size of this printer family, in decipoints.
    if (t.letter == 'G') {
      // The width is kept across pages. A height sets the paper only once a positive width is
      // known; for example, 6120 decipoints / 720 = 8.5 inches.
      custom_width_ = t.value;
    } else if (custom_width_ > 0 && t.value > 0) {
      PaperSize p{custom_width_ / 720.0, t.value / 720.0, "custom"};
      if (canvas_.marked()) eject(false);
      canvas_.set_paper(p);
    }
    if (list)
      listing().line(t.offset, cmd + (t.letter == 'G' ? "  custom paper width " : "  custom paper height ") +
                                   number_text(t.value) + " decipoints");
    return true;
  }
  if (t.param == '&' && t.group == 'u' && t.letter == 'D') {
    if (t.number >= 1 && t.number <= 7200) {
      cursor_.units = static_cast<int>(t.number);
      units_set_ = true;
      // A new unit can set the page resolution when PJL gives none, so the resolution is
      // recomputed.
      update_resolution();
      if (list) listing().line(t.offset, cmd + "  unit of measure " + std::to_string(t.number) + " per inch");
    } else {
      listing().error(t.offset, "unit of measure must be 1 to 7200, got " + number_text(t.value));
    }
    return true;
  }
  if (t.param == '&' && t.group == 'n' && t.letter == 'W') {
    if (list) {
      std::string s;
      if (t.data_size > 0) s = quote_bytes(in.data() + t.data_offset + 1, t.data_size - 1);
      listing().line(t.offset, cmd + "  alphanumeric ID" + (t.data_size > 0 ? " \"" + s + "\"" : ""));
    }
    return true;
  }
  if (t.param == '~' && t.group == 'l' && t.letter == 'X') {
    if (list) listing().line(t.offset, cmd + "  printer copies (last two digits) " + std::to_string(t.number));
    return true;
  }
  return false;
}

bool Session::cursor_parameter(const PclToken& t) {
  // For example, "&a+5C" at 300 units moves x by 5 × 300 / 10 = 150. H and V are decipoints (720
  // per inch), C columns of a tenth of an inch, and R rows of a sixth.
  double units_per = 0;  // PCL units per command unit
  if (t.param == '*' && t.group == 'p' && (t.letter == 'X' || t.letter == 'Y')) units_per = 1;
  else if (t.param == '&' && t.group == 'a' && (t.letter == 'H' || t.letter == 'V')) units_per = cursor_.units / 720.0;
  else if (t.param == '&' && t.group == 'a' && t.letter == 'C') units_per = cursor_.units / 10.0;
  else if (t.param == '&' && t.group == 'a' && t.letter == 'R') units_per = cursor_.units / 6.0;
  else return false;
  const bool horizontal = t.letter == 'X' || t.letter == 'H' || t.letter == 'C';
  const double v = t.value * units_per;
  double& axis = horizontal ? cursor_.x : cursor_.y;
  const bool relative = t.plus;
  // A relative move after text of unknown width stays unknown.
  const bool unknown = relative && horizontal && !cursor_.x_known;
  axis = relative ? axis + v : v;
  // Only an absolute horizontal move makes x known; a vertical move leaves it as it was.
  if (horizontal && !relative) cursor_.x_known = true;
  if (listing().wanted())
    listing().line(t.offset, describe_parameter(t) + "  cursor " + (horizontal ? "x" : "y") +
                                 (relative ? " by " + number_text(v) : "") + " to " +
                                 (unknown ? std::string("? (after text)") : number_text(axis)));
  return true;
}

void Session::replay_macro(const PclToken& t, int depth) {
  // The depth check comes before the budget check, so a refused nested call does not count against
  // the budget.
  if (depth >= kMaxMacroDepth) {
    listing().error(t.offset, "macro nested deeper than " + std::to_string(kMaxMacroDepth) + " levels, not run");
    return;
  }
  if (replayed_ + macros_.run_bytes().size() > kMacroReplayBudget) {
    listing().error(t.offset, "macro replays in this job exceed 64 MB, call not run");
    return;
  }
  replayed_ += macros_.run_bytes().size();
  // A copy: the macro may redefine itself while it runs.
  std::vector<std::uint8_t> bytes(macros_.run_bytes().begin(), macros_.run_bytes().end());
  listing().begin_replay(t.offset, "in macro " + std::to_string(macros_.current_id()));
  const PclCursor saved = cursor_;
  loop(bytes, Mode::Pcl, depth + 1);
  // Only macro control 3 restores the caller's cursor. Any other run leaves the cursor where the
  // macro moved it.
  if (t.number == 3) cursor_ = saved;  // a call keeps the caller's environment
  listing().end_replay();
}

// The order of handlers matters. Language switches come first and act even while a macro is being
// defined. Then macro control, HBP rows, raster, transparent data, fonts, the plotter, page and
// cursor commands; anything still unclaimed is just listed.
void Session::parameter(std::span<const std::uint8_t> in, const PclToken& t, Mode& mode, int depth) {
  const bool list = listing().wanted();
  if (t.param == '%' && t.group == 0) {
    if (t.letter == 'X' && t.number == -12345) {
      if (list) listing().line(t.offset, "UEL  universal exit language");
      // A UEL ejects a marked page and returns to PJL. An HBP job that was cut off is restarted,
      // which ends its page.
      if (canvas_.marked()) eject(false);
      if (mode == Mode::Hbp) hbp_.start_job();  // an HBP job cut short: its page is over
      mode = Mode::Pjl;
      return;
    }
    if (t.letter == 'B') {
      if (list)
        listing().line(t.offset, describe_parameter(t) + "  enter HP-GL/2" +
                                     (t.number == 1 ? ", pen at the PCL cursor" : ""));
      // The pen is placed only when coming from another mode, so a repeated "\e%#B" inside HP-GL/2
      // leaves the pen where it is.
      if (mode != Mode::Hpgl) plotter_.enter(t.number, cursor_px(true), cursor_px(false));
      mode = Mode::Hpgl;
      return;
    }
    if (t.letter == 'A') {
      if (list)
        listing().line(t.offset, describe_parameter(t) + "  enter PCL" +
                                     (t.number == 1 ? ", cursor at the HP-GL/2 pen" : ""));
      // The cursor moves to the pen only when leaving HP-GL/2 with 1; otherwise it stays where PCL
      // left it.
      if (mode == Mode::Hpgl && t.number == 1) {
        double x = 0, y = 0;
        plotter_.pen_as_cursor(x, y);
        set_cursor_px(x, y);
      }
      mode = Mode::Pcl;
      return;
    }
  }
  const MacroStore::Action a = macros_.handle(t, in);
  if (a == MacroStore::Action::Run) {
    replay_macro(t, depth);
    return;
  }
  if (a == MacroStore::Action::Handled) return;
  if (macros_.defining()) {
    if (list) listing().line(t.offset, describe_parameter(t) + "  (stored in the macro)");
    return;
  }
  if (mode == Mode::Hbp && t.param == '*' && t.group == 'b' && t.letter == 'W') {
    if (list) listing().line(t.offset, describe_parameter(t) + "  HBP rows, " + std::to_string(t.data_size) + " bytes");
    hbp_.rows(t.data_offset, in.subspan(t.data_offset, t.data_size));
    return;
  }
  if (t.param == '*' && t.group == 't' && t.letter == 'R' && t.number > raster_res_seen_ && t.number <= 1200) {
    raster_res_seen_ = static_cast<int>(t.number);
    // A higher raster resolution is always recorded, but it changes the page resolution only while
    // the page is still blank, so existing marks keep their scale.
    if (!canvas_.marked()) update_resolution();
  }
  if (raster_.handle(t, in, cursor_)) return;
  if (t.param == '&' && t.group == 'p' && t.letter == 'X') {
    if (list) listing().line(t.offset, describe_parameter(t) + "  transparent print data \"" +
                                           quote_bytes(in.data() + t.data_offset, t.data_size, 200) + "\"");
    print_codes(in.subspan(t.data_offset, t.data_size), t.offset);
    return;
  }
  // The soft font store and the drawer see every token that reaches this point, before fonts_ may
  // claim it.
  store_.observe(t, in);
  drawer_.observe(t);
  if (fonts_.handle(t, in)) return;
  if (plotter_.pcl_parameter(t, in, cursor_px(true), cursor_px(false))) return;
  if (page_parameter(in, t)) return;
  if (cursor_parameter(t)) return;
  if (list) {
    std::string text = describe_parameter(t);
    if (t.data_size > 0) text += "  " + std::to_string(t.data_size) + " data bytes";
    listing().line(t.offset, text);
  }
}

bool Session::pcl_token(std::span<const std::uint8_t> in, PclTokenizer& tok, const PclToken& t, Mode& mode,
                        int depth) {
  switch (t.kind) {
    case PclTokenKind::End:
      // End of input, or a stop after an error, returns false and ends the loop.
      return false;
    case PclTokenKind::Error:
      listing().error(t.offset, t.error);
      if (options_.on_error == ErrorPolicy::Stop) {
        result_.stopped = true;
        return false;
      }
      // With any other error policy the tokenizer resynchronises and reading goes on.
      tok.resync();
      return true;
    case PclTokenKind::Text:
      text(in, t);
      return true;
    case PclTokenKind::Control:
      control(t);
      return true;
    case PclTokenKind::Escape:
      escape(t);
      return true;
    case PclTokenKind::CardList:
      if (listing().wanted()) listing().line(t.offset, describe_parameter(t) + "  print the card list");
      return true;
    case PclTokenKind::Parameter:
      parameter(in, t, mode, depth);
      return true;
  }
  return true;
}

bool Session::pjl_line(std::span<const std::uint8_t> in, std::size_t& pos, Mode& mode) {
  PjlParse p = parse_pjl_line(in, pos);
  if (!p.ok) {
    listing().error(pos, p.error);
    if (options_.on_error == ErrorPolicy::Stop) {
      result_.stopped = true;
      return false;
    }
    // Go on at the next line or escape.
    std::size_t q = pos + 1;
    while (q < in.size() && in[q] != '\n' && in[q] != kEsc) ++q;
    // A line feed is consumed. An escape is left in place so PCL can read it.
    pos = q < in.size() && in[q] == '\n' ? q + 1 : q;
    return true;
  }
  apply_pjl(p.line, result_.job);
  if (listing().wanted()) listing().line(pos, describe_pjl(p.line));
  if (p.line.command == "SET") {
    for (const PjlVariable& v : p.line.variables) {
      if (v.name == "RESOLUTION" || v.name == "RAS1200MODE") update_resolution();
      // A PJL paper size is applied without ejecting a marked page first.
      if (v.name == "PAPER")
        if (const PaperSize* paper = paper_for_pjl_name(v.value)) canvas_.set_paper(*paper);
    }
  }
  if (p.line.command == "ENTER") {
    const std::string& lang = result_.job.language;
    // The language is read from the job after apply_pjl, so it reflects this ENTER line. Any name
    // other than HBP is read as PCL, and names other than PCL are reported.
    if (lang == "HBP") {
      mode = Mode::Hbp;
      hbp_.start_job();
    } else {
      if (lang != "PCL") listing().error(pos, "language \"" + lang + "\" is not one this reader knows; read as PCL");
      mode = Mode::Pcl;
    }
  }
  pos = p.next;
  return true;
}

bool Session::hbp_step(std::span<const std::uint8_t> in, PclTokenizer& tok, Mode& mode) {
  const std::size_t pos = tok.position();
  if (in[pos] == '@') {
    std::size_t next = pos + 1;
    const HbpReader::Result r = hbp_.record(in, pos, next);
    // After a bad record, with Stop not set, reading skips to the next '@' or escape. `next` is at
    // least pos + 1, so each step consumes a byte.
    if (r == HbpReader::Result::Bad) {
      if (options_.on_error == ErrorPolicy::Stop) {
        result_.stopped = true;
        return false;
      }
      // Resynchronise at the next record or escape.
      while (next < in.size() && in[next] != '@' && in[next] != kEsc) ++next;
    }
    tok.set_position(next);
    // The end of an HBP job goes back to PJL.
    if (r == HbpReader::Result::EndOfJob) mode = Mode::Pjl;
    return true;
  }
  // A chained sequence ("\e*b1w 1w 1W") goes on without an escape.
  if (in[pos] == kEsc || tok.chained()) return pcl_token(in, tok, tok.next(), mode, 0);
  std::size_t next = pos + 1;
  while (next < in.size() && in[next] != '@' && in[next] != kEsc) ++next;
  // Stray bytes up to the next '@' or escape are reported once, as a single run, and skipped.
  listing().error(pos, std::to_string(next - pos) + " bytes outside any HBP record: \"" +
                           quote_bytes(in.data() + pos, next - pos, 32) + "\"");
  if (options_.on_error == ErrorPolicy::Stop) {
    result_.stopped = true;
    return false;
  }
  tok.set_position(next);
  return true;
}

// Method 1028 sends runs of white rows as HBP "@G" blocks even in PCL.
bool Session::hbp_block_in_pcl(std::span<const std::uint8_t> in, PclTokenizer& tok) {
  const std::size_t pos = tok.position();
  // The layout is "@G", then a 3-byte big-endian length, then that many bytes; for example, 00 01
  // 00 announces 256. Anything that does not start this way returns false and is read as PCL.
  if (in.size() - pos < 5 || in[pos + 1] != 'G') return false;
  const std::size_t n = static_cast<std::size_t>(in[pos + 2]) << 16 | static_cast<std::size_t>(in[pos + 3]) << 8 |
                        in[pos + 4];
  if (in.size() - pos - 5 < n) {
    listing().error(pos, "\"@G\" block announces " + std::to_string(n) + " bytes, only " +
                             std::to_string(in.size() - pos - 5) + " left");
    // A truncated block consumes the rest of the input, so nothing after it is read.
    tok.set_position(in.size());
    return true;
  }
  if (listing().wanted()) listing().line(pos, "@G  white rows for method 1028, " + std::to_string(n) + " bytes");
  raster_.white_block(pos + 5, in.subspan(pos + 5, n));
  tok.set_position(pos + 5 + n);
  return true;
}

void Session::loop(std::span<const std::uint8_t> in, Mode mode, int depth) {
  PclTokenizer tok(in);
  while (tok.position() < in.size() && !result_.stopped) {
    const std::size_t pos = tok.position();
    switch (mode) {
      case Mode::Pjl: {
        // A UEL ends a macro or overlay replay; PJL is read only at the top level.
        if (depth > 0) return;  // a UEL inside a macro ends the macro
        std::size_t p = pos;
        // Blank bytes between PJL lines.
        while (p < in.size() && (in[p] == '\r' || in[p] == '\n' || in[p] == ' ' || in[p] == 0)) ++p;
        if (p >= in.size()) {
          tok.set_position(p);
          break;
        }
        if (starts_pjl(in, p)) {
          if (!pjl_line(in, p, mode)) return;
          tok.set_position(p);
        } else {
          // Bytes that are not PJL switch to PCL without being consumed, so PCL reads them next.
          tok.set_position(p);
          mode = Mode::Pcl;
        }
        break;
      }
      case Mode::Pcl:
        // '@' is tested as a block header only while raster block rows are active; otherwise it is
        // ordinary text.
        if (in[pos] == '@' && raster_.block_rows_active() && hbp_block_in_pcl(in, tok)) break;
        if (!pcl_token(in, tok, tok.next(), mode, depth)) return;
        if (mode == Mode::Hbp && depth > 0) mode = Mode::Pcl;
        break;
      case Mode::Hpgl:
        if (in[pos] == kEsc) {
          plotter_.flush();  // an escape ends the HP-GL/2 run: its lines are drawn
          if (!pcl_token(in, tok, tok.next(), mode, depth)) return;
        } else {
          // hpgl_.run returns the position where its commands end, so the next escape is read as
          // PCL.
          tok.set_position(hpgl_.run(in, pos));
        }
        break;
      case Mode::Hbp:
        if (!hbp_step(in, tok, mode)) return;
        break;
    }
  }
}

void Session::run(std::span<const std::uint8_t> in) {
  // The resolution is set before any byte is read, and the plotter's budget grows with the input
  // size.
  update_resolution();
  plotter_.set_budget(in.size());
  loop(in, Mode::Pjl, 0);
  // Lines still pending in the plotter are drawn before the last page is ejected.
  plotter_.flush();
  if (macros_.defining()) listing().error(in.size(), "input ends inside a macro definition");
  // A page that is still marked is ejected. Totals are then copied from the canvas into the
  // result.
  if (canvas_.marked()) eject(false);
  result_.pages_ejected = canvas_.pages_ejected();
  result_.pages_dropped = canvas_.pages_dropped();
  result_.dots_clipped = canvas_.dots_clipped();
}

}  // namespace

DecodeResult read_job(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  // The session holds references into `result`, so `result` is built first and outlives it.
  DecodeResult result{Listing(options.listing), {}, {}, false, 0, 0, 0};
  Session session(result, options);
  session.run(bytes);
  return result;
}

std::vector<PageBitmap> decode_pages(std::span<const std::uint8_t> bytes) {
  // Default options with the listing turned off; only the pages are returned.
  DecodeOptions o;
  o.listing = false;
  return read_job(bytes, o).pages;
}

}  // namespace kl::reader
