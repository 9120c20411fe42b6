// A page of clipped, filled and hatched shapes drawn through GDI, printed
// in HP-GL/2 graphics mode and in raster mode on the same printer and read
// back by the reader: the two pictures must agree. In HP-GL/2 mode the
// shapes reach the driver's path handlers, which leave them to the engine,
// and the page carries the HP-GL/2 set-up besides.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "host/document_settings.h"
#include "host/print_job.h"
#include "kernel/paths.h"
#include "reader/job_reader.h"
#include "run_klprint.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"

namespace {

class ShapesPage : public PageSource {
 public:
  int page_count() const override { return 1; }
  bool draw_page(int, HDC dc, const PageInfo&, std::string* error) override {
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    HRGN ellipse = CreateEllipticRgn(100, 100, 900, 700);
    HRGN box = CreateRectRgn(1000, 100, 1600, 700);
    if (!hatch || !grey || !black || !pen || !ellipse || !box) {
      *error = "GDI objects";
      return false;
    }
    SelectObject(dc, pen);
    // Shapes clipped to an ellipse: a hatched rectangle across it and a
    // grey triangle.
    SelectClipRgn(dc, ellipse);
    SelectObject(dc, hatch);
    Rectangle(dc, 50, 50, 950, 500);
    SelectObject(dc, grey);
    const POINT tri[] = {{500, 300}, {950, 750}, {50, 750}};
    Polygon(dc, tri, 3);
    // A star filled by both rules inside a rectangle clip.
    SelectClipRgn(dc, box);
    SelectObject(dc, black);
    const POINT star[] = {{1300, 120}, {1480, 680}, {1010, 330}, {1590, 330}, {1120, 680}};
    SetPolyFillMode(dc, ALTERNATE);
    Polygon(dc, star, 5);
    SelectClipRgn(dc, nullptr);
    SetPolyFillMode(dc, WINDING);
    SelectObject(dc, hatch);
    const POINT star2[] = {{1300, 820}, {1480, 1380}, {1010, 1030}, {1590, 1030}, {1120, 1380}};
    Polygon(dc, star2, 5);
    Ellipse(dc, 100, 900, 900, 1400);
    DeleteObject(ellipse);
    DeleteObject(box);
    return true;
  }
};

// Prints the page on `model` with `graphics` and reads it back.
kl::reader::PageBitmap print_shapes(const TempSystemRoot& root, const char* graphics, std::string* job) {
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"KL600D"), &printer, nullptr));
  DriverDevmode dm{};
  std::string error;
  EXPECT_TRUE(document_settings(printer, u"KL600D", {std::string("graphics=") + graphics, "resolution=600"}, &dm,
                                &error))
      << error;
  ClosePrinter(printer);
  const std::string out = root.path() + "/" + graphics + ".prn";
  ShapesPage page;
  PrintRequest req;
  req.printer = u"KL600D";
  req.settings = &dm;
  req.output_file = kl_windows_path_of(out);
  req.source = &page;
  const PrintResult r = print_document(req);
  EXPECT_TRUE(r.ok) << r.error;
  std::ifstream in(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  job->assign(bytes.begin(), bytes.end());
  kl::reader::DecodeResult decoded = kl::reader::read_job(bytes);
  for (const auto& e : decoded.listing.errors()) ADD_FAILURE() << "reader: at " << e.offset << ": " << e.message;
  if (decoded.pages.size() != 1) {
    ADD_FAILURE() << decoded.pages.size() << " pages";
    return {};
  }
  return std::move(decoded.pages[0]);
}

// The top-left corner of the black on a page.
POINTL black_corner(const kl::reader::PageBitmap& p) {
  POINTL c{p.width, p.height};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.black(x, y)) {
        c.x = std::min<LONG>(c.x, x);
        c.y = std::min<LONG>(c.y, y);
      }
  return c;
}

TEST(HpglMode, ShapesAgreeWithRasterMode) {
  TempSystemRoot root;
  const KlprintRun add =
      run_klprint({"printer", "add", "KL600D", "--model", std::string(KL_MODELS_PATH) + "/KL600D.KMD"});
  ASSERT_EQ(add.exit_code, 0) << add.output;
  std::string vectorJob, rasterJob;
  const kl::reader::PageBitmap vector = print_shapes(root, "hpgl2", &vectorJob);
  const kl::reader::PageBitmap raster = print_shapes(root, "raster", &rasterJob);
  ASSERT_GT(vector.width, 0);
  ASSERT_GT(raster.width, 0);
  EXPECT_NE(vectorJob.find("\x1b%0BINWU0PW0,0"), std::string::npos);
  EXPECT_EQ(rasterJob.find("\x1b%0B"), std::string::npos);
  // The two raster methods may place the page differently on the sheet:
  // the pictures are compared from their black's top-left corners.
  const POINTL a = black_corner(vector), b = black_corner(raster);
  std::size_t black = 0, differing = 0;
  for (int y = 0; y < 1500; ++y)
    for (int x = 0; x < 1700; ++x) {
      const bool v = vector.black(a.x + x, a.y + y), r = raster.black(b.x + x, b.y + y);
      black += r;
      differing += v != r;
    }
  std::printf("HP-GL/2 mode against raster mode: %zu of %zu black pixels differ; corners (%ld, %ld) and (%ld, %ld)\n",
              differing, black, static_cast<long>(a.x), static_cast<long>(a.y), static_cast<long>(b.x),
              static_cast<long>(b.y));
  EXPECT_GT(black, 100000u);
  EXPECT_EQ(differing, 0u);
}

}  // namespace
