// N-up and poster jobs printed through the real driver by the host and read
// back by the independent reader.
//
// N-up: 4 different pages printed 4-up on A5 at 300 dpi (in PCL block
// raster and in HBP) come back as one sheet whose cells hold the pages, exactly: GDI draws each page at the
// reduced logical resolution the driver reports, so a page "reduced" is
// the page drawn at that size, and the sheet must hold it pixel for pixel
// at its cell's place (upright pages, and landscape pages turned a
// quarter), with the border lines between the cells.
//
// A5's imageable area (12 12 408 583 points, no landscape area of its own)
// is W = 1650 by H = 2379 pixels at 300 dpi with edges of 50. For 4 pages:
// cells 825 x 1189; U = 300 x (825 - 25) = 240000, V = 300 x (1189 - 25) =
// 349200; the logical resolution is min(145, 146, 145, 146) = 145, the
// page 1650 x 145 / 300 = 797 by 1149, centred in its cell at
// ((825 - 797) / 2, (1189 - 1149) / 2) = (14, 20).
//
// Poster: one page printed as 4 tiles comes back as 4 pages whose
// printable areas, put side by side, are the page as GDI drew it at twice
// the resolution, exactly; the printable area lands where a plain page of
// the paper puts it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "growth_limit_page.h"
#include "host/document_settings.h"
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

// Test pages told apart by a bar whose place moves with the page number.
class NumberedPages : public PageSource {
 public:
  explicit NumberedPages(int count) : images_(static_cast<std::size_t>(count)) {}
  int page_count() const override { return static_cast<int>(images_.size()); }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override {
    MonoImage& img = images_[static_cast<std::size_t>(index)];
    img = make_test_page(page.width, page.height);
    if (img.width == 0) {
      *error = "cannot make a test page";
      return false;
    }
    img.fill(20 + index * 40, page.height * 3 / 4, 50 + index * 40, page.height * 3 / 4 + 30);
    return place_image(img, POINTL{0, 0}, dc, error);
  }
  const MonoImage& image(int i) const { return images_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<MonoImage> images_;
};

class NupRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempSystemRoot;
    for (const char* model : {"KL600D", "KLHB20"}) {
      const KlprintRun run =
          run_klprint({"printer", "add", model, "--model", std::string(KL_MODELS_PATH) + "/" + model + ".KMD"});
      ASSERT_EQ(run.exit_code, 0) << run.output;
    }
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }

  // Prints `source` with `named` settings; the decoded job.
  kl::reader::DecodeResult print(PageSource* source, const std::vector<std::string>& named, BYTE posterMode,
                                 PrintResult* result, const std::u16string& name = u"KL600D") {
    static int serial = 0;
    const std::string base = root_->path() + "/nup" + std::to_string(serial++);
    HANDLE printer = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    DriverDevmode dm{};
    std::string error;
    EXPECT_TRUE(document_settings(printer, name, named, &dm, &error)) << error;
    ClosePrinter(printer);
    if (posterMode != 0xFF) dm.priv.posterMode = posterMode;
    PrintRequest req;
    req.printer = name;
    req.settings = &dm;
    req.output_file = kl_windows_path_of(base + ".prn");
    req.source = source;
    *result = print_document(req);
    EXPECT_TRUE(result->ok) << result->error;
    const std::vector<std::uint8_t> job = read_all(base + ".prn");
    kl::reader::DecodeResult decoded = kl::reader::read_job(job);
    for (const auto& e : decoded.listing.errors()) ADD_FAILURE() << "reader: at " << e.offset << ": " << e.message;
    return decoded;
  }

  static TempSystemRoot* root_;
};
TempSystemRoot* NupRoundTrip::root_ = nullptr;

// Page pixels onto a sheet bitmap at `at`, turned a quarter
// counter-clockwise when asked (the page's top edge to the left).
void place(kl::reader::PageBitmap& sheet, const MonoImage& img, POINTL at, bool turned) {
  for (LONG y = 0; y < img.height; ++y)
    for (LONG x = 0; x < img.width; ++x) {
      if (!img.black(x, y)) continue;
      if (turned) {
        sheet.set_black(static_cast<int>(at.x + y), static_cast<int>(at.y + img.width - 1 - x));
      } else {
        sheet.set_black(static_cast<int>(at.x + x), static_cast<int>(at.y + y));
      }
    }
}

kl::reader::PageBitmap turned_half(const kl::reader::PageBitmap& page) {
  kl::reader::PageBitmap out = kl::reader::PageBitmap::blank(page.width, page.height, page.x_dpi, page.y_dpi);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.black(x, y)) out.set_black(page.width - 1 - x, page.height - 1 - y);
  return out;
}

TEST_F(NupRoundTrip, FourPagesFourUpComeBackAsOneSheet) {
  constexpr int W = 1650, H = 2379;
  struct Case {
    const char16_t* model;
    bool landscape;
    POINTL cells[4];  // column and row of pages 1 to 4
    bool turned = false;  // the sheet printed turned by 180 degrees
  } cases[] = {
      {u"KL600D", false, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {u"KL600D", true, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
      {u"KLHB20", false, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {u"KLHB20", true, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
      {u"KL600D", false, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, true},
  };
  for (const Case& c : cases) {
    const std::u16string model = c.model;
    SCOPED_TRACE(std::string(model.begin(), model.end()) + (c.landscape ? " landscape" : " portrait") +
                 (c.turned ? " turned" : ""));
    NumberedPages pages(4);
    PrintResult result;
    kl::reader::DecodeResult decoded =
        print(&pages,
              {"nup=4", "resolution=300", "paper=A5", "banding=0", "borders=solid",
               std::string("orientation=") + (c.landscape ? "landscape" : "portrait"),
               std::string("rotate=") + (c.turned ? "on" : "off")},
              0xFF, &result, model);
    if (HasFailure()) return;
    ASSERT_EQ(result.page.dpi_x, 145);
    ASSERT_EQ(decoded.pages.size(), 1u);
    const kl::reader::PageBitmap& got = decoded.pages[0];

    kl::reader::PageBitmap want = kl::reader::PageBitmap::blank(W, H, 300, 300);
    for (int k = 0; k < 4; ++k) {
      const MonoImage& img = pages.image(k);
      ASSERT_EQ(img.width, c.landscape ? 1149 : 797);
      ASSERT_EQ(img.height, c.landscape ? 797 : 1149);
      const POINTL cell = c.cells[k];
      place(want, img, POINTL{cell.x * 825 + 14, cell.y * 1189 + 20}, c.landscape);
    }
    for (int y = 0; y < H; ++y) want.fill_span(y, 825, 827, true);  // 2 pixels at 300 dpi
    for (int y = 1189; y < 1191; ++y) want.fill_span(y, 0, W, true);

    if (c.turned) want = turned_half(want);
    int dx = 0, dy = 0;
    kl::reader::align_black_boxes(want, got, dx, dy);
    // The block methods' rows stop at the printer's frame (HBP rows are
    // centred on the line and end well inside it). Turned rows are mirrored:
    // they begin at the bit offset of the sheet's right end.
    const int bitOffset = c.turned ? dx + want.width : dx;
    const kl::reader::PageBitmap sent = model == u"KL600D" ? drop_past_growth_limit(want, dx, bitOffset, 312) : want;
    const kl::reader::PageDifference diff = kl::reader::compare_pages(sent, got, dx, dy);
    EXPECT_TRUE(diff.same()) << diff.differing << " pixels differ of " << diff.image_black << ", first at ("
                             << diff.first_x << ", " << diff.first_y << "), sheet at (" << dx << ", " << dy << ")";
  }
}

// In both graphics modes. GDI draws the enlarged page as raster, so
// HP-GL/2 mode sends its tiles with the same block methods as raster mode
// (its vectors are for pages drawn at the device resolution); the
// printable area is then where a plain page sent by those methods puts it.
// (A plain page in HP-GL/2 mode goes by the row method, placed on the
// logical page rather than in the printer's frame: no reference here.)
TEST_F(NupRoundTrip, PosterTilesPutTogetherAreThePageEnlarged) {
  NumberedPages plain(1);
  PrintResult plainResult;
  kl::reader::DecodeResult reference =
      print(&plain, {"graphics=raster", "resolution=300", "paper=A5", "banding=0"}, 0xFF, &plainResult);
  if (HasFailure()) return;
  ASSERT_EQ(reference.pages.size(), 1u);
  const MonoImage& page = plain.image(0);
  kl::reader::PageBitmap plainWant = to_page_bitmap(page, 300, 0);
  int px = 0, py = 0;
  kl::reader::align_black_boxes(plainWant, reference.pages[0], px, py);
  ASSERT_TRUE(kl::reader::compare_pages(plainWant, reference.pages[0], px, py).same());

  for (const char* graphics : {"raster", "hpgl2"}) {
    SCOPED_TRACE(std::string("graphics=") + graphics);
    const std::string mode = std::string("graphics=") + graphics;
    // Tiles drawn one at a time (banding 1) and cut from one poster surface.
    for (BYTE tiling : {BYTE{0x81}, BYTE{0x80}}) {
      SCOPED_TRACE(tiling == 0x80 ? "poster surface" : "tile by tile");
      NumberedPages poster(1);
      PrintResult result;
      kl::reader::DecodeResult decoded =
          print(&poster, {mode, "poster=4", "resolution=300", "paper=A5"}, tiling, &result);
      if (HasFailure()) return;
      ASSERT_EQ(result.page.dpi_x, 600);
      ASSERT_EQ(decoded.pages.size(), 4u);
      const MonoImage& big = poster.image(0);
      ASSERT_EQ(big.width, 2 * page.width);
      ASSERT_EQ(big.height, 2 * page.height);
      // The four printable areas side by side.
      kl::reader::PageBitmap joined = kl::reader::PageBitmap::blank(big.width, big.height, 600, 600);
      for (int t = 0; t < 4; ++t) {
        const kl::reader::PageBitmap& tile = decoded.pages[static_cast<std::size_t>(t)];
        const int ox = (t % 2) * page.width, oy = (t / 2) * page.height;
        for (int y = 0; y < page.height; ++y)
          for (int x = 0; x < page.width; ++x)
            if (tile.black(px + x, py + y)) joined.set_black(ox + x, oy + y);
        // Nothing outside the printable area.
        EXPECT_EQ(tile.black_count(), [&] {
          std::size_t n = 0;
          for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) n += tile.black(px + x, py + y) ? 1 : 0;
          return n;
        }()) << "tile " << t;
      }
      const kl::reader::PageBitmap want = to_page_bitmap(big, 600, 0);
      const kl::reader::PageDifference diff = kl::reader::compare_pages(want, joined);
      EXPECT_TRUE(diff.same()) << diff.differing << " pixels differ of " << diff.image_black << ", first at ("
                               << diff.first_x << ", " << diff.first_y << ")";
    }
  }
}

}  // namespace
