// Round trips through the whole driver: a test page printed by the host
// through KLGR64 on each sample model, at each resolution the model
// offers, portrait and landscape, turned and not, whole-page and banded,
// reaching every raster method the dispatch has; the job is read back by
// the independent reader and the decoded page must hold the test page's
// pixels exactly, at the printable area's place on the sheet.
//
// Methods and how the cases reach them:
//   KL600D  300/600           advanced block transfer (1030)
//   KL1200  300/600           compression 1028 (the model declares it)
//   KL1200  300/600 + fonts   row method, PCL methods 0/2/9 (device fonts
//                             on a model that cannot mix them with blocks)
//   KL1200  1200              1200 x 600, paired variant of 1030
//   KL1200  1200 + fonts      1200-dpi row method (true 1200-dpi rows)
//   KL1200S 1200              1200 x 600, plain 1030 (rows merged in pairs,
//                             counted at 600 per inch)
//   KL1200S 1200 + fonts      1200-dpi row method at 1200 x 600
//   KL600D, KL1200S paper 61  1030 on A5 fed long edge first: portrait
//                             pages go out as strips, landscape as rows,
//                             always as one band (banded cases check it)
//   KL600D  paper 61 + binding  row method on A5 fed long edge first (the
//                             duplex unit with a binding margin turns
//                             block raster off)
//   KLHB20  300/600           HBP rows
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "growth_limit_page.h"
#include "host/document_settings.h"
#include "host/feature_gate.h"
#include "host/print_job.h"
#include "kernel/paths.h"
#include "reader/job_reader.h"
#include "reader/page_compare.h"
#include "run_klprint.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"
#include "test_pages.h"

namespace {

std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One system root with a printer per sample model, for the whole suite.
class RoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempSystemRoot;
    for (const char* model : {"KL600D", "KL1200", "KL1200S", "KLHB20"}) {
      const KlprintRun run =
          run_klprint({"printer", "add", model, "--model", std::string(KL_MODELS_PATH) + "/" + model + ".KMD"});
      ASSERT_EQ(run.exit_code, 0) << run.output;
    }
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  static TempSystemRoot* root_;
};
TempSystemRoot* RoundTrip::root_ = nullptr;

struct Case {
  const char* model;
  int dpi;
  bool landscape;
  bool turned;       // printed turned by 180 degrees
  int bands;         // 0: the whole page at once
  bool device_fonts;
  const char* method;  // the command that shows the method in the job
  const char* gap;     // a known fault this case still shows, or nullptr
  const char* paper = nullptr;  // default: Postcard at 1200 dpi, else A5 (small, to keep the suite quick)
  bool mirrored = false;        // printed mirrored
  // Two-sided on the duplex unit with a binding margin: block raster is
  // off (the row method at 300 and 600 dpi).
  bool binding = false;
};

// Paper code 61: A5 fed long edge first.
constexpr const char* kA5LongEdge = "61";

bool long_edge_a5(const Case& c) { return c.paper != nullptr && std::string(c.paper) == kA5LongEdge; }

// Rows reach the sheet merged in pairs (1200 dots across, 600 rows per
// inch): every method of the 1200 x 600 printer, and on the paired printer
// the block transfer (its word blocks carry true 1200-dpi rows).
bool rows_merged(const Case& c) {
  return c.dpi == 1200 && (std::string(c.model) == "KL1200S" || std::string(c.method) == "\x1b*b1030M");
}

std::string name_of(const Case& c) {
  std::string n = std::string(c.model) + (long_edge_a5(c) ? "_A5LongEdge" : c.paper ? std::string("_") + c.paper : "") + "_" + std::to_string(c.dpi) + (c.landscape ? "_landscape" : "_portrait") +
                  (c.turned ? "_turned" : "") + (c.bands ? "_" + std::to_string(c.bands) + "bands" : "_wholepage") +
                  (c.device_fonts ? "_devicefonts" : "") + (c.mirrored ? "_mirrored" : "") +
                  (c.binding ? "_binding" : "");
  return n;
}

void PrintTo(const Case& c, std::ostream* os) { *os << name_of(c); }

// The settings record of a case, from the printer's defaults.
bool case_settings(const Case& c, DriverDevmode* dm, std::string* error) {
  HANDLE printer = nullptr;
  std::u16string name(c.model, c.model + std::char_traits<char>::length(c.model));
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    *error = "cannot open the printer";
    return false;
  }
  // Raster graphics: in HP-GL/2 mode (KL600D's default) pages take the
  // row method, and these cases are about every method.
  std::vector<std::string> named = {
      "graphics=raster", "resolution=" + std::to_string(c.dpi), std::string("orientation=") + (c.landscape ? "landscape" : "portrait"),
      "banding=" + std::to_string(c.bands), std::string("devicefonts=") + (c.device_fonts ? "on" : "off"),
      std::string("paper=") + (c.paper ? c.paper : c.dpi == 1200 ? "Postcard" : "A5")};
  // Device fonts count only when the user chose the fonts (manual).
  if (c.device_fonts) named.insert(named.end(), {"manual=on", "grey=off"});
  if (c.turned) named.push_back("rotate=on");
  if (c.mirrored) named.push_back("mirror=on");
  if (c.binding) named.insert(named.end(), {"duplex=long", "mduplex=512"});
  const bool ok = document_settings(printer, name, named, dm, error);
  ClosePrinter(printer);
  if (!ok) return false;
  avoid_unbuilt_defaults(dm, named);
  if (c.binding) {
    dm->priv.MBind = static_cast<BYTE>(dm->priv.MBind | 0x2);
    dm->priv.MEdge = 10;
  }
  return true;
}

// Quarter turns from the page as drawn to the sheet as it leaves the
// printer: landscape pages run up the sheet, turned pages add a half turn.
// A5 fed long edge first enters the printer with the page's left edge
// leading: a portrait page lies on the sheet turned a quarter clockwise, a
// landscape page as drawn.
int quarter_turns(const Case& c) {
  if (long_edge_a5(c)) return (c.landscape ? 0 : 1) + (c.turned ? 2 : 0);
  return (c.landscape ? 3 : 0) + (c.turned ? 2 : 0);
}

constexpr const char* kA5LongEdgeRows =
    "A5 fed long edge first in the row method: portrait and landscape pages alike go out as landscape strips "
    "(the page's columns read from the right) placed with registration offsets (a portrait page's bottom margin "
    "as the left offset, -7324 decipoints as a landscape page's top offset); how the printer lays a logical page "
    "and those offsets on a long-edge sheet is not settled, and the reader models neither";

const Case kCases[] = {
    {"KL600D", 600, false, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL600D", 600, false, false, 3, false, "\x1b*b1030M", nullptr},
    {"KL600D", 300, true, false, 2, false, "\x1b*b1030M", nullptr},
    {"KL600D", 600, true, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL600D", 600, false, true, 0, false, "\x1b*b1030M", nullptr},
    {"KL600D", 600, false, true, 2, false, "\x1b*b1030M", nullptr},
    {"KL600D", 300, true, true, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200", 600, false, false, 3, false, "\x1b*b1028M", nullptr},
    {"KL1200", 300, false, false, 0, false, "\x1b*b1028M", nullptr},
    {"KL1200", 600, true, false, 2, false, "\x1b*b1028M", nullptr},
    {"KL1200", 300, false, true, 0, false, "\x1b*b1028M", nullptr},
    {"KL1200", 300, false, true, 2, false, "\x1b*b1028M", nullptr},
    {"KL1200", 600, false, false, 2, true, "\x1b*r1A", nullptr},
    {"KL1200", 300, false, false, 0, true, "\x1b*r1A", nullptr},
    {"KL1200", 300, true, false, 0, true, "\x1b*r1A", nullptr},
    {"KL1200", 600, false, true, 0, true, "\x1b*r1A", nullptr},
    {"KL1200", 300, false, true, 2, true, "\x1b*r1A", nullptr},
    {"KL1200", 300, true, true, 0, true, "\x1b*r1A", nullptr},
    {"KL1200", 600, true, true, 2, true, "\x1b*r1A", nullptr},
    {"KL600D", 300, true, true, 1, false, "\x1b*b1030M", nullptr},
    {"KL600D", 300, true, true, 2, false, "\x1b*b1030M", nullptr},
    {"KL600D", 600, true, true, 3, false, "\x1b*b1030M", nullptr},
    {"KL1200", 300, true, true, 1, false, "\x1b*b1028M", nullptr},
    {"KL1200", 600, true, true, 2, false, "\x1b*b1028M", nullptr},
    {"KLHB20", 300, true, true, 1, false, "@G", nullptr},
    {"KLHB20", 600, true, true, 2, false, "@G", nullptr},
    {"KL1200", 1200, false, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, false, false, 4, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, false, false, 4, false, "\x1b*b1030M", nullptr, "A5"},
    {"KL1200", 1200, true, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, true, false, 0, false, "\x1b*b1030M", nullptr, "A5"},
    {"KL1200", 1200, true, false, 3, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, true, true, 2, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, false, true, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, false, true, 2, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, false, false, 3, true, "\x1b*b1027m", nullptr},
    {"KL1200", 1200, true, false, 0, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, false, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, false, false, 4, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, false, false, 3, false, "\x1b*b1030M", nullptr, "A5"},
    {"KL1200S", 1200, true, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, true, false, 2, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, false, true, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, false, true, 2, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, false, false, 0, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, false, false, 3, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, true, false, 0, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, true, false, 2, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, true, false, 0, true, "\x1b*b1027m", nullptr, "A5"},
    {"KL600D", 600, false, false, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 600, false, false, 3, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 300, true, false, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 600, true, false, 2, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 600, false, true, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 300, false, true, 2, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 600, true, true, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 300, true, true, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 300, true, true, 2, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL1200S", 1200, true, false, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL1200S", 1200, true, true, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL600D", 600, false, false, 0, false, "\x1b*r1A", kA5LongEdgeRows, kA5LongEdge, false, true},
    {"KL600D", 300, true, false, 0, false, "\x1b*r1A", kA5LongEdgeRows, kA5LongEdge, false, true},
    {"KL1200S", 1200, false, false, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL1200S", 1200, false, false, 3, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL1200S", 1200, true, false, 2, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL1200S", 1200, false, true, 0, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KLHB20", 600, false, false, 0, false, "@G", nullptr},
    {"KLHB20", 600, false, false, 3, false, "@G", nullptr},
    {"KLHB20", 300, true, false, 2, false, "@G", nullptr},
    {"KLHB20", 600, false, true, 0, false, "@G", nullptr},
    {"KLHB20", 600, false, true, 2, false, "@G", nullptr},
    {"KL600D", 300, false, false, 0, false, "\x1b*b1030M", nullptr, "Letter", true},
    {"KL600D", 300, false, true, 0, false, "\x1b*b1030M", nullptr, "Letter"},
    {"KL600D", 300, false, false, 0, false, "\x1b*b1030M", nullptr, "Letter"},
    {"KL600D", 600, true, false, 0, false, "\x1b*b1030M", nullptr, nullptr, true},
    {"KL600D", 600, true, false, 2, false, "\x1b*b1030M", nullptr, nullptr, true},
    {"KL600D", 600, false, true, 2, false, "\x1b*b1030M", nullptr, nullptr, true},
    {"KL1200", 600, false, false, 2, false, "\x1b*b1028M", nullptr, nullptr, true},
    {"KLHB20", 600, false, false, 2, false, "@G", nullptr, nullptr, true},
};

// The methods that code rows as row groups (advanced block transfer,
// compression 1028, HBP).
bool uses_row_groups(const Case& c) {
  const std::string m = c.method;
  return m == "\x1b*b1030M" || m == "\x1b*b1028M" || m == "@G";
}

// A case printed and read back: the decoded page, the test page as it
// should come back, and where the printable area landed on the sheet.
struct Printed {
  std::string base;  // the case's files, without extension
  kl::reader::PageBitmap expected;
  kl::reader::PageBitmap page;
  int dx = 0, dy = 0;
  kl::reader::PageDifference diff;
  PrintResult result;
};

// Prints `c` under `root`; fatal failures end the caller (check
// HasFatalFailure()).
void print_case(const TempSystemRoot& root, const Case& c, Printed* out) {
  static int serial = 0;
  out->base = root.path() + "/case" + std::to_string(serial++);
  DriverDevmode dm{};
  std::string error;
  ASSERT_TRUE(case_settings(c, &dm, &error)) << error;
  TestPageSource source(out->base + ".pbm");
  PrintRequest req;
  req.printer = std::u16string(c.model, c.model + std::char_traits<char>::length(c.model));
  req.settings = &dm;
  req.output_file = kl_windows_path_of(out->base + ".prn");
  req.source = &source;
  req.document = u"roundtrip";
  out->result = print_document(req);
  const PrintResult& r = out->result;
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.page.dpi_x, c.dpi);
  const std::vector<std::uint8_t> job = read_all(out->base + ".prn");
  const std::string text(job.begin(), job.end());
  EXPECT_NE(text.find(c.method), std::string::npos) << "the job does not use the expected raster method";

  kl::reader::DecodeResult decoded = kl::reader::read_job(job);
  for (const auto& e : decoded.listing.errors()) ADD_FAILURE() << "reader: at " << e.offset << ": " << e.message;
  ASSERT_EQ(decoded.pages.size(), 1u);
  out->page = std::move(decoded.pages[0]);

  out->expected = to_page_bitmap(source.image(), c.dpi, quarter_turns(c), c.mirrored);
  if (rows_merged(c)) {
    // A page read at 1200 rows per inch shows each merged row twice. A
    // turned page is merged as drawn and then mirrored. Strips are reduced
    // two byte columns at a time: landscape bands are strips that end at
    // the page's right edge, while a whole page is one surface that runs on
    // to the next multiple of 32 columns. A5 fed long edge first exchanges
    // the two: a portrait page goes out as a strip read from its left edge
    // (turned, from the surface's rounding to whole bytes past its right
    // edge, mirrored to the front), a landscape page as rows merged in
    // pairs of its surface, whose columns start before the page's left edge
    // when it is banded.
    const int width = static_cast<int>(source.image().width);
    const bool long_edge = long_edge_a5(c);
    if (long_edge && !c.landscape) {
      out->expected = merge_strip_pairs(out->expected, c.turned ? (8 - width % 8) % 8 : 0, true);
    } else if (c.landscape && !long_edge) {
      out->expected = merge_strip_pairs(out->expected, c.bands == 0 ? (32 - width % 32) % 32 : 0);
    } else {
      const int leading = long_edge && c.bands != 0 ? (32 - width % 32) % 32 : 0;
      out->expected = merge_row_pairs(out->expected, ((c.turned ? out->expected.width - 1 : 0) + leading) % 2);
    }
    if (out->page.y_dpi == 1200) out->expected = double_rows(out->expected);
  }
  // The frame on the printable area's edges makes the black boxes the
  // printable area itself: its place on the decoded page is where the
  // job put it.
  kl::reader::align_black_boxes(out->expected, out->page, out->dx, out->dy);
  // The block methods' row groups do not grow a row past the growth limit
  // of the printer's frame: the dots shifted out of a row that ends there
  // are not sent (the page's frame position is where it landed). A
  // portrait page's rows are mirrored when exactly one of turn and mirror
  // is asked for; they then begin where the surface does, which is whole
  // bytes before the page's right edge read backwards: at the bit offset of
  // the page's right end.
  if (uses_row_groups(c)) {
    const bool mirrored_rows = !c.landscape && c.turned != c.mirrored;
    const int bit_offset = mirrored_rows ? out->dx + out->expected.width : out->dx;
    out->expected = drop_past_growth_limit(out->expected, out->dx, bit_offset, 312 * out->page.x_dpi / 300);
  }
  out->diff = kl::reader::compare_pages(out->expected, out->page, out->dx, out->dy);
}

// Where the printable area must land, for the cases whose rule is known
// apart from the image: empty when it lands there, else what is wrong.
std::string misplacement(const Case& c, const Printed& printed) {
  const PageInfo& sheet = printed.result.page;
  const int y_dpi = printed.page.y_dpi;
  // Word blocks carry their own page row: the block rows count from the
  // printer's margin of a sixth of an inch, so the printable area's top
  // lies that much above its place on the sheet, in the rows the page is
  // read at (600 per inch when rows are merged). A landscape page runs up
  // the sheet: its right edge is the sheet's top.
  if (std::string(c.method) == "\x1b*b1027m" && !c.turned) {
    const LONG top = c.landscape ? sheet.sheet.cx - sheet.offset.x - sheet.width : sheet.offset.y;
    const int rows = std::max(0, static_cast<int>(top) - c.dpi / 6) * y_dpi / c.dpi;
    if (printed.dy != rows)
      return "; the printable area lies " + std::to_string(printed.dy) + " rows down the page at " +
             std::to_string(y_dpi) + " rows per inch, not " + std::to_string(rows);
  }
  // A5 fed long edge first: the 210-mm sheet lies centred in the 8.5-inch
  // frame, whose first dot is a sixtieth of an inch to the right of the
  // sheet's edge, and its rows count from the sheet's leading edge less the
  // printer's margin of a sixth of an inch. The page's edge that goes first
  // (its left edge, the right one turned) sets the row, the edge that lies
  // on the sheet's left (its bottom edge, the top one turned) the dot; a
  // landscape page lies as drawn.
  if (long_edge_a5(c) && std::string(c.method) == "\x1b*b1030M") {
    const LONG left = sheet.offset.x, top = sheet.offset.y;
    const LONG right = sheet.sheet.cx - left - sheet.width, bottom = sheet.sheet.cy - top - sheet.height;
    const LONG along = c.landscape ? (c.turned ? bottom : top) : (c.turned ? right : left);
    const LONG across = c.landscape ? (c.turned ? right : left) : (c.turned ? top : bottom);
    const int row = static_cast<int>(std::max<LONG>(0, along - c.dpi / 6) * y_dpi / c.dpi);
    const int dot = static_cast<int>(across - c.dpi / 60);
    if (printed.dx != dot || printed.dy != row)
      return "; the printable area lands at (" + std::to_string(printed.dx) + ", " + std::to_string(printed.dy) +
             "), not (" + std::to_string(dot) + ", " + std::to_string(row) + ")";
  }
  return "";
}

class RoundTripCase : public RoundTrip, public ::testing::WithParamInterface<Case> {};

TEST_P(RoundTripCase, PageComesBackPixelForPixel) {
  const Case& c = GetParam();
  Printed printed;
  print_case(*root_, c, &printed);
  if (HasFatalFailure()) return;
  const kl::reader::PageDifference& diff = printed.diff;
  const kl::reader::PageBitmap& page = printed.page;
  const std::string misplaced = misplacement(c, printed);
  if (c.gap != nullptr) {
    if (diff.same() && misplaced.empty()) FAIL() << "known fault no longer shows (remove its note): " << c.gap;
    GTEST_SKIP() << "known fault: " << c.gap << " (" << diff.differing << " pixels differ" << misplaced << ")";
  }
  EXPECT_TRUE(misplaced.empty()) << misplaced;
  EXPECT_TRUE(diff.same()) << diff.differing << " pixels differ of " << diff.image_black << " black, first at ("
                           << diff.first_x << ", " << diff.first_y << "), printable area placed at (" << printed.dx
                           << ", " << printed.dy << ") on a " << page.width << " x " << page.height << " page at "
                           << page.x_dpi << " x " << page.y_dpi << "; the page printed is " << printed.base << ".pbm";
}

// The block methods place a landscape page in the printer's frame by rule,
// whatever its strips: a page of one strip (its surface rounded up past
// the page's right edge), one strip starting before the left edge, several
// strips, and the same page turned must all land in the same place. The
// round trips above cannot see a shift, as they find the printable area
// where it landed.
TEST_F(RoundTrip, LandscapeStripsLandWhereTheFrameRulePutsThem) {
  for (const char* model : {"KL600D", "KL1200"}) {
    const char* method = std::string(model) == "KL600D" ? "\x1b*b1030M" : "\x1b*b1028M";
    const Case reference{model, 300, true, false, 2, false, method, nullptr};
    Printed want;
    print_case(*root_, reference, &want);
    if (HasFatalFailure()) return;
    for (bool turned : {false, true}) {
      for (int bands : {0, 1, 2}) {
        const Case c{model, 300, true, turned, bands, false, method, nullptr};
        Printed got;
        print_case(*root_, c, &got);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(got.diff.same()) << name_of(c);
        EXPECT_EQ(got.dx, want.dx) << name_of(c);
        EXPECT_EQ(got.dy, want.dy) << name_of(c);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, RoundTripCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return name_of(info.param); });

}  // namespace
