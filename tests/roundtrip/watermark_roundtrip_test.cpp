// Watermarks and the stamp through the whole path: the test page printed
// by the host through KLGR64, the driver drawing its watermark at the
// page's end through GDI on the application's device context (found, as
// the interface module leaves it, in the environment variable named after
// GDI's printer handle), read back by the reader. The watermark's ink must
// be where its placement puts it and the page unchanged everywhere else,
// whole-page and banded.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../graphics_watermark/bmp_bytes.h"
#include "gdi/dc_private.h"
#include "host/document_settings.h"
#include "host/watermark_choice.h"
#include "host/watermark_file.h"
#include "host/print_job.h"
#include "kernel/environment.h"
#include "kernel/paths.h"
#include "profile/profile.h"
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

// The interface module's part: the application's device context left in
// the environment variable named after GDI's printer handle; the name is
// returned so that it can be removed as DeleteDC would.
void leave_dc_for_driver(HDC dc, std::u16string* left) {
  const DeviceContext* d = dc_of(dc);
  ASSERT_TRUE(d != nullptr && d->printer != nullptr);
  char name[19], value[19];
  std::snprintf(name, sizeof name, "0x%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(d->printer->printer)));
  std::snprintf(value, sizeof value, "0x%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(dc)));
  const std::u16string n(name, name + 18), v(value, value + 18);
  ASSERT_TRUE(SetEnvironmentVariableW(n.c_str(), v.c_str()));
  *left = n;
}

class MarkedPage : public PageSource {
 public:
  explicit MarkedPage(bool leaveDc, int pages = 1) : leave_(leaveDc), pages_(pages) {}
  ~MarkedPage() override {
    if (!left_.empty()) SetEnvironmentVariableW(left_.c_str(), nullptr);
  }
  int page_count() const override { return pages_; }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override {
    if (leave_ && left_.empty()) leave_dc_for_driver(dc, &left_);
    info_ = page;
    return inner_.draw_page(index, dc, page, error);
  }
  const MonoImage& image() const { return inner_.image(); }
  const PageInfo& info() const { return info_; }

 private:
  bool leave_;
  int pages_;
  std::u16string left_;
  TestPageSource inner_{""};
  PageInfo info_;
};

class WatermarkRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    const KlprintRun run =
        run_klprint({"printer", "add", "KL600D", "--model", std::string(KL_MODELS_PATH) + "/KL600D.KMD"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // A black 72 x 48 bitmap without a resolution: one inch by two thirds.
    BmpFields f;
    f.width = 72, f.height = 48;
    const std::vector<std::uint8_t> bmp = make_bmp(f, std::vector<std::uint8_t>(12u * 48u, 0));
    root_.write_file("Windows\\black.bmp", std::string(bmp.begin(), bmp.end()));
    const std::u16string ini = u"C:\\Windows\\KLWMARK.INI";
    WritePrivateProfileStringW(u":kvwatermark:", u"0", u"Black", ini.c_str());
    WritePrivateProfileStringW(u"Black", u"File", u"C:\\Windows\\black.bmp", ini.c_str());
  }

  // Prints the test page; false on failure (with a test failure).
  bool print(int bands, const std::function<void(DriverDevmode&)>& change,
             kl::reader::PageBitmap* page, MarkedPage* source) {
    HANDLE printer = nullptr;
    std::u16string name = u"KL600D";
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    DriverDevmode dm{};
    std::string error;
    const bool ok = document_settings(printer, name,
                                      {"resolution=600", "paper=A5", "banding=" + std::to_string(bands)}, &dm, &error);
    ClosePrinter(printer);
    EXPECT_TRUE(ok) << error;
    if (!ok) return false;
    dm.priv.gmode = 0;
    change(dm);
    const std::string out = root_.path() + "/job" + std::to_string(serial_++) + ".prn";
    PrintRequest req;
    req.printer = name;
    req.settings = &dm;
    req.output_file = kl_windows_path_of(out);
    req.source = source;
    const PrintResult r = print_document(req);
    EXPECT_TRUE(r.ok) << r.error;
    if (!r.ok) return false;
    kl::reader::DecodeResult decoded = kl::reader::read_job(read_all(out));
    for (const auto& e : decoded.listing.errors()) ADD_FAILURE() << "reader: " << e.message;
    pages_ = std::move(decoded.pages);
    EXPECT_EQ(pages_.size(), static_cast<size_t>(source->page_count()));
    if (pages_.size() != static_cast<size_t>(source->page_count())) return false;
    *page = pages_[0];
    return true;
  }

  std::vector<kl::reader::PageBitmap> pages_;  // of the latest print

  TempSystemRoot root_;
  int serial_ = 0;
};

void bitmap_watermark(DriverDevmode& dm, LONG x, LONG y) {
  ProcessorBlock& b = dm.priv.processor;
  b.watermarkFlags |= 1;
  std::memset(b.watermarkText, 0, sizeof b.watermarkText);
  b.watermarkX = x;
  b.watermarkY = y;
  b.watermarkZoom = 100;
  b.watermarkRop = 0x8800C6;  // SRCAND
  b.watermarkPages = 0;
  dm.priv.watermarkIndex = 0;
}

TEST_F(WatermarkRoundTrip, BitmapInkWhereItsPlacementPutsIt) {
  struct Case {
    const char* name;
    int bands;
    LONG x, y;
  };
  const Case cases[] = {
      {"centre, whole page", 0, 0, 0},
      {"centre, 3 bands", 3, 0, 0},
      {"lower right quarter, 2 bands", 2, 50, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkedPage plainSource(false), markedSource(true);
    kl::reader::PageBitmap plain, marked;
    ASSERT_TRUE(print(c.bands, [](DriverDevmode&) {}, &plain, &plainSource));
    ASSERT_TRUE(print(c.bands, [&](DriverDevmode& dm) { bitmap_watermark(dm, c.x, c.y); }, &marked, &markedSource));
    // Where the printable area lies on the sheet, from the plain page.
    const kl::reader::PageBitmap expected = to_page_bitmap(plainSource.image(), 600, 0);
    int dx = 0, dy = 0;
    kl::reader::align_black_boxes(expected, plain, dx, dy);
    ASSERT_TRUE(kl::reader::compare_pages(expected, plain, dx, dy).same());
    // The box: 600 x 400 pixels centred on ((x + 100) w / 200, (100 - y) h / 200).
    const PageInfo& p = markedSource.info();
    const int cx = static_cast<int>((c.x + 100) * p.width / 200), cy = static_cast<int>((100 - c.y) * p.height / 200);
    const int left = dx + cx - 300, top = dy + cy - 200;
    std::size_t inside_white = 0, outside_changed = 0;
    for (int y = 0; y < marked.height; ++y) {
      for (int x = 0; x < marked.width; ++x) {
        const bool in = x >= left && x < left + 600 && y >= top && y < top + 400;
        if (in) inside_white += marked.black(x, y) ? 0 : 1;
        else outside_changed += marked.black(x, y) != plain.black(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(inside_white, 0u);
    EXPECT_EQ(outside_changed, 0u);
  }
}

// New ink only inside `box` (sheet pixels: left, top, right, bottom), and
// some there.
void expect_ink_only_inside(const kl::reader::PageBitmap& plain, const kl::reader::PageBitmap& marked, const RECT& box) {
  std::size_t added = 0, outside_changed = 0;
  for (int y = 0; y < marked.height; ++y)
    for (int x = 0; x < marked.width; ++x) {
      const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      const bool changed = marked.black(x, y) != plain.black(x, y);
      if (in) added += changed && marked.black(x, y) ? 1 : 0;
      else outside_changed += changed ? 1 : 0;
    }
  EXPECT_GT(added, 200u);
  EXPECT_EQ(outside_changed, 0u);
}

TEST_F(WatermarkRoundTrip, StampInItsCornerFromTheLanguageModule) {
  struct Case {
    const char* name;
    int bands;
    DWORD place;  // position bits
  };
  const Case cases[] = {{"bottom right, whole page", 0, 6}, {"top left, 3 bands", 3, 0}, {"bottom centre, 2 bands", 2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkedPage plainSource(false), markedSource(true);
    kl::reader::PageBitmap plain, marked;
    ASSERT_TRUE(print(c.bands, [](DriverDevmode&) {}, &plain, &plainSource));
    ASSERT_TRUE(print(c.bands, [&](DriverDevmode& dm) {
      dm.priv.processor.stampFlags = 0x80 | c.place | 5u << 13 | 1u << 8;  // "3/5/2026 14:07"
    }, &marked, &markedSource));
    const kl::reader::PageBitmap expected = to_page_bitmap(plainSource.image(), 600, 0);
    int dx = 0, dy = 0;
    kl::reader::align_black_boxes(expected, plain, dx, dy);
    // An 11-point line (92 pixels) inside the 5-pixel margin, up to 1200
    // pixels long, at its side of the page.
    const PageInfo& p = markedSource.info();
    const LONG h = c.place & 3;
    const LONG left = h == 0 ? 5 : h == 1 ? p.width / 2 - 600 : p.width - 1205;
    const LONG top = (c.place & 4) ? p.height - 5 - 100 : 5;
    expect_ink_only_inside(plain, marked, RECT{dx + left, dy + top, dx + left + 1200, dy + top + 100});
  }
}

TEST_F(WatermarkRoundTrip, TextWatermarkChosenByTitle) {
  install_ready_watermarks(watermark_file_path());
  for (int bands : {0, 3}) {
    SCOPED_TRACE(bands);
    MarkedPage plainSource(false), markedSource(true);
    kl::reader::PageBitmap plain, marked;
    ASSERT_TRUE(print(bands, [](DriverDevmode&) {}, &plain, &plainSource));
    ASSERT_TRUE(print(bands, [](DriverDevmode& dm) {
      std::string error;
      ASSERT_TRUE(choose_named_watermark(&dm, "draft", &error)) << error;
      dm.priv.processor.watermarkDarkness = 100;
    }, &marked, &markedSource));
    const kl::reader::PageBitmap expected = to_page_bitmap(plainSource.image(), 600, 0);
    int dx = 0, dy = 0;
    kl::reader::align_black_boxes(expected, plain, dx, dy);
    // 96-point text (800 pixels high) turned 45 degrees about the centre.
    const PageInfo& p = markedSource.info();
    const LONG cx = dx + p.width / 2, cy = dy + p.height / 2;
    expect_ink_only_inside(plain, marked, RECT{cx - 1300, cy - 1300, cx + 1300, cy + 1300});
  }
}

TEST_F(WatermarkRoundTrip, PagesThatCarryTheWatermark) {
  // Custom pages: a cycle of 2, page 1 of each cycle definition 0, page 2 none.
  const std::u16string ini = u"C:\\Windows\\KLWMARK.INI";
  WritePrivateProfileStringW(u"KL600D", u"Repeat", u"2", ini.c_str());
  WritePrivateProfileStringW(u"KL600D", u"1", u"0", ini.c_str());
  WritePrivateProfileStringW(u"KL600D", u"2", u"-1", ini.c_str());
  struct Case {
    DWORD mode;
    std::vector<bool> marked;
  };
  const Case cases[] = {{1, {true, false, false}},
                        {4, {false, true, true}},
                        {5, {true, true, true}},
                        {16, {true, false, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MarkedPage source(true, 3);
    kl::reader::PageBitmap first;
    ASSERT_TRUE(print(0, [&](DriverDevmode& dm) {
      bitmap_watermark(dm, 0, 0);
      dm.priv.processor.watermarkPages = c.mode;
    }, &first, &source));
    const PageInfo& p = source.info();
    int dx = 0, dy = 0;
    kl::reader::align_black_boxes(to_page_bitmap(source.image(), 600, 0), first, dx, dy);
    for (size_t i = 0; i < 3; ++i) {
      // The middle of the watermark's box, all black only under the watermark.
      const kl::reader::PageBitmap& page = pages_[i];
      std::size_t black = 0;
      for (int y = -100; y < 100; ++y)
        for (int x = -100; x < 100; ++x) black += page.black(dx + p.width / 2 + x, dy + p.height / 2 + y) ? 1 : 0;
      EXPECT_EQ(black == 40000, c.marked[i]) << "page " << i + 1;
    }
  }
}

TEST_F(WatermarkRoundTrip, NoDeviceContextLeftMeansNoWatermark) {
  MarkedPage plainSource(false), unmarkedSource(false);
  kl::reader::PageBitmap plain, unmarked;
  ASSERT_TRUE(print(0, [](DriverDevmode&) {}, &plain, &plainSource));
  ASSERT_TRUE(print(0, [](DriverDevmode& dm) { bitmap_watermark(dm, 0, 0); }, &unmarked, &unmarkedSource));
  EXPECT_TRUE(kl::reader::compare_pages(plain, unmarked).same());
}

}  // namespace
