// A text document printed as printer text and read back: in resident
// fonts (drawn by the reader with metric-compatible substitutes), in
// downloaded outline and bitmap soft fonts (drawn from their downloads),
// against the same document printed as raster, all in HP-GL/2 graphics
// mode, whose raster is placed at the PCL cursor as text is (the block
// raster methods of raster mode place the band in the printer's frame,
// which the reader puts 170 pixels left of the PCL origin on this paper).
//
// Each text line's ink, found as the rows between blank rows, has its
// bounding box compared edge by edge with the raster's. Held to 2 pixels
// at 600 dpi: the top and bottom of every line in every way, and the left
// edges in resident fonts. Known gap, measured and printed but not held:
// the right edges (where the printer's own advances end a line) and the
// left edges of soft-font lines, which the reader places several pixels
// and, for proportional soft fonts, hundreds of pixels away from the
// raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "host/document_settings.h"
#include "host/print_job.h"
#include "host/text_page_source.h"
#include "kernel/paths.h"
#include "reader/job_reader.h"
#include "run_klprint.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"

namespace {

constexpr int kTolerance = 2;

const char kText[] =
    "The quick brown fox jumps over the lazy dog.\n"
    "Pack my box with five dozen liquor jugs, 1234567890.\n"
    "\n"
    "Sphinx of black quartz: judge my vow! (a+b)*c = [d/e]\n"
    "HAMBURGEFONSTIV hamburgefonstiv\n";

struct Variant {
  const char* name;
  bool deviceFonts;
  const char* download;  // klprint's download setting
  const char* mark;  // a command only this way of printing sends
};

const Variant kRaster{"raster", false, "off", nullptr};
const Variant kVariants[] = {
    {"resident fonts", true, "off", "\x1b(s"},
    {"outline soft fonts", false, "outline", "\x1b)s"},
    {"bitmap soft fonts", false, "bitmap", "\x1b)s68W"},
};

struct Printed {
  std::string job;
  kl::reader::PageBitmap page;
};

Printed print_text(const TempSystemRoot& root, const Variant& v, const std::string& font) {
  Printed out;
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"KL600D"), &printer, nullptr));
  DriverDevmode dm{};
  std::string error;
  EXPECT_TRUE(document_settings(printer, u"KL600D",
                                {"graphics=hpgl2", "resolution=600", "manual=on", "grey=off",
                                 std::string("devicefonts=") + (v.deviceFonts ? "on" : "off"),
                                 std::string("download=") + v.download},
                                &dm, &error))
      << error;
  ClosePrinter(printer);
  TextPageSource text;
  EXPECT_TRUE(text.set_text(kText, &error)) << error;
  text.set_font(font, 12);
  const std::string path = root.path() + "/text.prn";
  PrintRequest req;
  req.printer = u"KL600D";
  req.settings = &dm;
  req.output_file = kl_windows_path_of(path);
  req.source = &text;
  const PrintResult r = print_document(req);
  EXPECT_TRUE(r.ok) << v.name << ": " << r.error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  out.job.assign(bytes.begin(), bytes.end());
  kl::reader::DecodeResult decoded = kl::reader::read_job(bytes);
  for (const auto& e : decoded.listing.errors()) ADD_FAILURE() << v.name << ": reader at " << e.offset << ": " << e.message;
  if (decoded.pages.size() == 1) {
    out.page = std::move(decoded.pages[0]);
  } else {
    ADD_FAILURE() << v.name << ": " << decoded.pages.size() << " pages";
  }
  return out;
}

struct Box {
  int left, top, right, bottom;  // inclusive
};

// The ink of each text line: rows with ink, split at blank rows.
std::vector<Box> line_boxes(const kl::reader::PageBitmap& p) {
  std::vector<Box> lines;
  bool inLine = false;
  for (int y = 0; y < p.height; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < p.width; ++x)
      if (p.black(x, y)) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) {
      inLine = false;
      continue;
    }
    if (!inLine) lines.push_back(Box{first, y, last, y});
    Box& b = lines.back();
    b.left = std::min(b.left, first);
    b.right = std::max(b.right, last);
    b.bottom = y;
    inLine = true;
  }
  return lines;
}

class TextRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(TextRoundTrip, LinesLandWhereTheRasterPutsThem) {
  TempSystemRoot root;
  const KlprintRun add =
      run_klprint({"printer", "add", "KL600D", "--model", std::string(KL_MODELS_PATH) + "/KL600D.KMD"});
  ASSERT_EQ(add.exit_code, 0) << add.output;
  const std::string font = GetParam();
  const Printed raster = print_text(root, kRaster, font);
  ASSERT_GT(raster.page.width, 0);
  const std::vector<Box> want = line_boxes(raster.page);
  ASSERT_EQ(want.size(), 4u) << "four lines of text";
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const Printed got = print_text(root, v, font);
    ASSERT_GT(got.page.width, 0);
    EXPECT_NE(got.job.find(v.mark), std::string::npos) << "not printed as printer text";
    const std::vector<Box> lines = line_boxes(got.page);
    ASSERT_EQ(lines.size(), want.size());
    int vertical = 0, left = 0, right = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int dl = lines[i].left - want[i].left, dt = lines[i].top - want[i].top;
      const int dr = lines[i].right - want[i].right, db = lines[i].bottom - want[i].bottom;
      vertical = std::max({vertical, std::abs(dt), std::abs(db)});
      left = std::max(left, std::abs(dl));
      right = std::max(right, std::abs(dr));
      EXPECT_LE(std::max(std::abs(dt), std::abs(db)), kTolerance) << "line " << i << ": top " << dt << ", bottom " << db;
      if (v.deviceFonts) {
        EXPECT_LE(std::abs(dl), kTolerance) << "line " << i << ": left " << dl;
      }
    }
    std::printf("%s, %s: %zu bytes against %zu as raster; line edges off by at most %d (top, bottom), %d (left), "
                "%d (right) pixels\n",
                font.c_str(), v.name, got.job.size(), raster.job.size(), vertical, left, right);
  }
}

// Courier New is a resident face's stand-in (monospaced); Arial one of a
// proportional face.
INSTANTIATE_TEST_SUITE_P(Faces, TextRoundTrip, ::testing::Values("Courier New", "Arial"));

}  // namespace
