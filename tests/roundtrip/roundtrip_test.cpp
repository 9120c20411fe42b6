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
//   KL1200  1200 + fonts      1200-dpi row method
//   KLHB20  300/600           HBP rows
// Not reached by the sample models: the unpaired 1030 at 1200 x 600 (needs
// a model with 1200 x 600 rendering but without paired rows) and paper
// code 61 (no sample model lists that paper).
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
    for (const char* model : {"KL600D", "KL1200", "KLHB20"}) {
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
};

std::string name_of(const Case& c) {
  std::string n = std::string(c.model) + (c.paper ? std::string("_") + c.paper : "") + "_" + std::to_string(c.dpi) + (c.landscape ? "_landscape" : "_portrait") +
                  (c.turned ? "_turned" : "") + (c.bands ? "_" + std::to_string(c.bands) + "bands" : "_wholepage") +
                  (c.device_fonts ? "_devicefonts" : "") + (c.mirrored ? "_mirrored" : "");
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
  if (c.turned) named.push_back("rotate=on");
  if (c.mirrored) named.push_back("mirror=on");
  const bool ok = document_settings(printer, name, named, dm, error);
  ClosePrinter(printer);
  if (!ok) return false;
  avoid_unbuilt_defaults(dm, named);
  return true;
}

// Quarter turns from the page as drawn to the sheet as it leaves the
// printer: landscape pages run up the sheet, turned pages add a half turn.
int quarter_turns(const Case& c) { return (c.landscape ? 3 : 0) + (c.turned ? 2 : 0); }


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

// A case printed and read back: the decoded page, the test page as it
// should come back, and where the printable area landed on the sheet.
struct Printed {
  std::string base;  // the case's files, without extension
  kl::reader::PageBitmap expected;
  kl::reader::PageBitmap page;
  int dx = 0, dy = 0;
  kl::reader::PageDifference diff;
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
  const PrintResult r = print_document(req);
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
  if (c.dpi == 1200 && std::string(c.method) == "\x1b*b1030M") {
    // The paired block transfer sends rows merged in pairs (1200 x 600); a
    // page read at 1200 rows per inch shows each merged row twice. A turned
    // page is merged as drawn and then mirrored. Landscape strips are
    // reduced two byte columns at a time: bands are strips that end at the
    // page's right edge, while a whole page is one surface that runs on to
    // the next multiple of 32 columns. Word blocks on this true-1200 printer carry every row as it
    // is.
    if (c.landscape) {
      const int width = static_cast<int>(source.image().width);
      out->expected = merge_strip_pairs(out->expected, c.bands == 0 ? (32 - width % 32) % 32 : 0);
    } else {
      out->expected = merge_row_pairs(out->expected, c.turned ? (out->expected.width - 1) % 2 : 0);
    }
    if (out->page.y_dpi == 1200) out->expected = double_rows(out->expected);
  }
  // The frame on the printable area's edges makes the black boxes the
  // printable area itself: its place on the decoded page is where the
  // job put it.
  kl::reader::align_black_boxes(out->expected, out->page, out->dx, out->dy);
  out->diff = kl::reader::compare_pages(out->expected, out->page, out->dx, out->dy);
}

class RoundTripCase : public RoundTrip, public ::testing::WithParamInterface<Case> {};

TEST_P(RoundTripCase, PageComesBackPixelForPixel) {
  const Case& c = GetParam();
  Printed printed;
  print_case(*root_, c, &printed);
  if (HasFatalFailure()) return;
  const kl::reader::PageDifference& diff = printed.diff;
  const kl::reader::PageBitmap& page = printed.page;
  if (c.gap != nullptr) {
    if (diff.same()) FAIL() << "known fault no longer shows (remove its note): " << c.gap;
    GTEST_SKIP() << "known fault: " << c.gap << " (" << diff.differing << " pixels differ)";
  }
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
