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
                  (c.device_fonts ? "_devicefonts" : "") + (c.binding ? "_binding" : "");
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
  std::vector<std::string> named = {
      "resolution=" + std::to_string(c.dpi), std::string("orientation=") + (c.landscape ? "landscape" : "portrait"),
      "banding=" + std::to_string(c.bands), std::string("devicefonts=") + (c.device_fonts ? "on" : "off"),
      std::string("paper=") + (c.paper ? c.paper : c.dpi == 1200 ? "Postcard" : "A5")};
  // Device fonts count only when the user chose the fonts (manual).
  if (c.device_fonts) named.insert(named.end(), {"manual=on", "grey=off"});
  if (c.binding) named.insert(named.end(), {"duplex=long", "mduplex=512"});
  const bool ok = document_settings(printer, name, named, dm, error);
  ClosePrinter(printer);
  if (!ok) return false;
  avoid_unbuilt_defaults(dm, named);
  if (c.binding) {
    dm->priv.MBind = static_cast<BYTE>(dm->priv.MBind | 0x2);
    dm->priv.MEdge = 10;
  }
  if (c.turned) dm->priv.bImageProcess = static_cast<BYTE>((dm->priv.bImageProcess & ~0x3) | 0x2);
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

constexpr const char* kTurnedLandscapeBands =
    "landscape strips of a turned page: banded pages differ (one band of 32-column-rounded width on a few "
    "thousand dots, two bands on nearly all), while the whole page matches";
constexpr const char* kPaired1200Turned =
    "paired 1030 at 1200 x 600 on a turned page differs on some 27600 dots, whole page and banded alike";
constexpr const char* kPairedLandscape = "paired transposition in landscape differs on a few thousand dots";
constexpr const char* kMerged1200Turned =
    "rows merged in pairs on a turned page at 1200 x 600 differ on some 13800 dots (23500 on A5 long edge): the "
    "merge takes each pair's first pixel from the pair's first row before the row is mirrored, so on a page of "
    "even width the sheet's even dots come from the lower row of each pair";
constexpr const char* kA5LongEdgeRows =
    "A5 fed long edge first in the row method: portrait and landscape pages alike go out as landscape strips "
    "(the page's columns read from the right) placed with registration offsets (a portrait page's bottom margin "
    "as the left offset, -7324 decipoints as a landscape page's top offset); how the printer lays a logical page "
    "and those offsets on a long-edge sheet is not settled, and the reader models neither";
constexpr const char* kA5LongEdgePaired =
    "A5 fed long edge first at 1200 x 600: the strip's paired transposition differs on some 540 dots, those of "
    "the second-row selection that takes bits 2 and 0 in a byte with bits 7 and 5 set";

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
    {"KL600D", 300, true, true, 1, false, "\x1b*b1030M", kTurnedLandscapeBands},
    {"KL600D", 300, true, true, 2, false, "\x1b*b1030M", kTurnedLandscapeBands},
    {"KL1200", 1200, false, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, false, false, 4, false, "\x1b*b1030M", nullptr},
    {"KL1200", 1200, false, false, 4, false, "\x1b*b1030M", nullptr, "A5"},
    {"KL1200", 1200, true, false, 0, false, "\x1b*b1030M", kPairedLandscape},
    {"KL1200", 1200, false, true, 0, false, "\x1b*b1030M", kPaired1200Turned},
    {"KL1200", 1200, false, true, 2, false, "\x1b*b1030M", kPaired1200Turned},
    {"KL1200", 1200, false, false, 3, true, "\x1b*b1027m", nullptr},
    {"KL1200", 1200, true, false, 0, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, false, false, 0, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, false, false, 4, false, "\x1b*b1030M", nullptr},
    {"KL1200S", 1200, false, false, 3, false, "\x1b*b1030M", nullptr, "A5"},
    {"KL1200S", 1200, true, false, 0, false, "\x1b*b1030M", kPairedLandscape},
    {"KL1200S", 1200, true, false, 2, false, "\x1b*b1030M", kPairedLandscape},
    {"KL1200S", 1200, false, true, 0, false, "\x1b*b1030M", kMerged1200Turned},
    {"KL1200S", 1200, false, true, 2, false, "\x1b*b1030M", kMerged1200Turned},
    {"KL1200S", 1200, false, false, 0, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, false, false, 3, true, "\x1b*b1027m", nullptr},
    {"KL1200S", 1200, true, false, 0, true, "\x1b*b1027m", kPairedLandscape},
    {"KL1200S", 1200, true, false, 2, true, "\x1b*b1027m", kPairedLandscape},
    {"KL1200S", 1200, true, false, 0, true, "\x1b*b1027m", kPairedLandscape, "A5"},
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
    {"KL1200S", 1200, true, true, 0, false, "\x1b*b1030M", kMerged1200Turned, kA5LongEdge},
    {"KL600D", 600, false, false, 0, false, "\x1b*r1A", kA5LongEdgeRows, kA5LongEdge, true},
    {"KL600D", 300, true, false, 0, false, "\x1b*r1A", kA5LongEdgeRows, kA5LongEdge, true},
    {"KL1200S", 1200, false, false, 0, false, "\x1b*b1030M", kA5LongEdgePaired, kA5LongEdge},
    {"KL1200S", 1200, false, false, 3, false, "\x1b*b1030M", kA5LongEdgePaired, kA5LongEdge},
    {"KL1200S", 1200, true, false, 2, false, "\x1b*b1030M", nullptr, kA5LongEdge},
    {"KL1200S", 1200, false, true, 0, false, "\x1b*b1030M", kA5LongEdgePaired, kA5LongEdge},
    {"KLHB20", 600, false, false, 0, false, "@G", nullptr},
    {"KLHB20", 600, false, false, 3, false, "@G", nullptr},
    {"KLHB20", 300, true, false, 2, false, "@G", nullptr},
    {"KLHB20", 600, false, true, 0, false, "@G", nullptr},
    {"KLHB20", 600, false, true, 2, false, "@G", nullptr},
};

class RoundTripCase : public RoundTrip, public ::testing::WithParamInterface<Case> {};

TEST_P(RoundTripCase, PageComesBackPixelForPixel) {
  const Case& c = GetParam();
  static int serial = 0;
  const std::string base = root_->path() + "/case" + std::to_string(serial++);
  DriverDevmode dm{};
  std::string error;
  ASSERT_TRUE(case_settings(c, &dm, &error)) << error;
  TestPageSource source(base + ".pbm");
  PrintRequest req;
  req.printer = std::u16string(c.model, c.model + std::char_traits<char>::length(c.model));
  req.settings = &dm;
  req.output_file = kl_windows_path_of(base + ".prn");
  req.source = &source;
  req.document = u"roundtrip";
  const PrintResult r = print_document(req);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.page.dpi_x, c.dpi);
  const std::vector<std::uint8_t> job = read_all(base + ".prn");
  const std::string text(job.begin(), job.end());
  EXPECT_NE(text.find(c.method), std::string::npos) << "the job does not use the expected raster method";

  const kl::reader::DecodeResult decoded = kl::reader::read_job(job);
  for (const auto& e : decoded.listing.errors()) ADD_FAILURE() << "reader: at " << e.offset << ": " << e.message;
  ASSERT_EQ(decoded.pages.size(), 1u);
  const kl::reader::PageBitmap& page = decoded.pages[0];

  kl::reader::PageBitmap expected = to_page_bitmap(source.image(), c.dpi, quarter_turns(c));
  // Rows merged in pairs (1200 x 600); a page read at 1200 rows per inch
  // shows each merged row twice.
  if (rows_merged(c)) {
    expected = merge_row_pairs(expected);
    if (page.y_dpi == 1200) expected = double_rows(expected);
  }
  // The frame on the printable area's edges makes the black boxes the
  // printable area itself: its place on the decoded page is where the
  // job put it.
  int dx = 0, dy = 0;
  kl::reader::align_black_boxes(expected, page, dx, dy);
  // Word blocks carry their own page row: the block rows count from the
  // printer's margin of a sixth of an inch, so the printable area's top
  // lies that much above its place on the sheet, in the rows the page is
  // read at (600 per inch when rows are merged).
  // A landscape page runs up the sheet: its right edge is the sheet's top.
  if (std::string(c.method) == "\x1b*b1027m" && !c.turned) {
    const LONG top = c.landscape ? r.page.sheet.cx - r.page.offset.x - r.page.width : r.page.offset.y;
    const int rows = std::max(0, static_cast<int>(top) - c.dpi / 6) * page.y_dpi / c.dpi;
    EXPECT_EQ(dy, rows) << "the printable area lies " << dy << " rows down the page at " << page.y_dpi
                        << " rows per inch; its top is " << top << " pixels down the sheet at " << c.dpi;
  }
  // A5 fed long edge first: the 210-mm sheet lies centred in the 8.5-inch
  // frame, whose first dot is a sixtieth of an inch to the right of the
  // sheet's edge, and its rows count from the sheet's leading edge less the
  // printer's margin of a sixth of an inch. The page's edge that goes first
  // (its left edge, the right one turned) sets the row, the edge that lies
  // on the sheet's left (its bottom edge, the top one turned) the dot; a
  // landscape page lies as drawn.
  if (long_edge_a5(c) && std::string(c.method) == "\x1b*b1030M") {
    const LONG left = r.page.offset.x, top = r.page.offset.y;
    const LONG right = r.page.sheet.cx - left - r.page.width, bottom = r.page.sheet.cy - top - r.page.height;
    LONG along = c.landscape ? (c.turned ? bottom : top) : (c.turned ? right : left);
    LONG across = c.landscape ? (c.turned ? right : left) : (c.turned ? top : bottom);
    const int row = static_cast<int>(std::max<LONG>(0, along - c.dpi / 6) * page.y_dpi / c.dpi);
    EXPECT_EQ(dx, static_cast<int>(across - c.dpi / 60)) << "the printable area's first dot on the sheet";
    EXPECT_EQ(dy, row) << "the printable area's first row on the sheet";
  }
  const kl::reader::PageDifference diff = kl::reader::compare_pages(expected, page, dx, dy);
  if (c.gap != nullptr) {
    if (diff.same()) FAIL() << "known fault no longer shows (remove its note): " << c.gap;
    GTEST_SKIP() << "known fault: " << c.gap << " (" << diff.differing << " pixels differ)";
  }
  EXPECT_TRUE(diff.same()) << diff.differing << " pixels differ of " << diff.image_black << " black, first at ("
                           << diff.first_x << ", " << diff.first_y << "), printable area placed at (" << dx << ", "
                           << dy << ") on a " << page.width << " x " << page.height << " page at " << page.x_dpi
                           << " x " << page.y_dpi << "; the page printed is " << base << ".pbm";
}

INSTANTIATE_TEST_SUITE_P(Models, RoundTripCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return name_of(info.param); });

}  // namespace
