// Printer DCs against a recording stand-in driver loaded through
// LoadLibraryW: the DDI call each transfer becomes with the objects GDI
// built, the page replayed band by band giving the page drawn whole, the
// engine serving a refused call, escapes, device capabilities, and the
// document calls' order and errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "gdi/gdi_control.h"
#include "gdi_fake_driver.h"
#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"
#include "test_printer.h"

namespace {

constexpr DWORD kJunk = 0xBADC0DE;
constexpr char16_t kPrinter[] = u"GDI printer";

class GdiPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.write_file("ports/.keep", "");
    TestPrinter spec;
    spec.driver = u"GDI fake";
    spec.printer = kPrinter;
    spec.port = u"C:\\ports\\gdi.prn";
    spec.driverPath = u"GDIFAKE.DLL";
    spec.dataFile = u"NONE.KMD";
    spec.printProcessor = u"winprint";
    spec.datatype = u"RAW";
    ASSERT_TRUE(install_test_printer(spec));
    path_ = kl_windows_path_of(GDI_FAKE_DRIVER_PATH);
    module_ = LoadLibraryW(path_.c_str());  // keeps the record alive between DCs
    ASSERT_NE(module_, nullptr);
    configure_ = reinterpret_cast<GdiFakeConfigureFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "GdiFakeConfigure")));
    record_ = reinterpret_cast<GdiFakeRecordFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "GdiFakeRecord")));
    ASSERT_TRUE(configure_ && record_);
  }
  void TearDown() override { FreeLibrary(module_); }

  HDC open(const GdiFakeConfig& config) {
    configure_(&config);
    return kl_gdi_create_printer_dc(kPrinter, nullptr, path_.c_str());
  }
  // One page drawn by `draw`, the document ended and the DC deleted.
  void print(const GdiFakeConfig& config, void (*draw)(HDC)) {
    HDC dc = open(config);
    ASSERT_NE(dc, nullptr);
    const DOCINFOW doc{sizeof(DOCINFOW), u"test", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    draw(dc);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
  }
  const GdiFakeState& state() const { return *record_(); }

  TempSystemRoot root_;
  std::u16string path_;
  HMODULE module_ = nullptr;
  GdiFakeConfigureFn configure_ = nullptr;
  GdiFakeRecordFn record_ = nullptr;
};

// A 4 x 2 one-bit top-down DIB: black on its left half.
struct MonoDib {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } info{{sizeof(BITMAPINFOHEADER), 4, -2, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  BYTE bits[8] = {0x3F, 0, 0, 0, 0x3F, 0, 0, 0};
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
};

// A page with a bit of everything, crossing band edges.
void busy_page(HDC dc) {
  static const MonoDib dib;
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  PatBlt(dc, 2, 10, 20, 12, PATCOPY);
  HBRUSH hatch = CreateHatchBrush(static_cast<int>(HS_DIAGCROSS), 0);
  SelectObject(dc, hatch);
  PatBlt(dc, 30, 5, 30, 30, PATCOPY);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  DeleteObject(hatch);
  SetDIBitsToDevice(dc, 40, 14, 4, 2, 0, 0, 0, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS);
  SetStretchBltMode(dc, STRETCH_HALFTONE);
  StretchDIBits(dc, 5, 25, 16, 8, 0, 0, 4, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS, SRCCOPY);
  IntersectClipRect(dc, 0, 0, 50, 33);
  PatBlt(dc, 0, 30, 64, 10, DSTINVERT);
}

TEST_F(GdiPrinter, EachTransferReachesTheDriverAsItsDdiCall) {
  GdiFakeConfig config;
  config.banding = false;
  config.hooks = HOOK_BITBLT | HOOK_COPYBITS | HOOK_STRETCHBLT;
  print(config, [](HDC dc) {
    static const MonoDib dib;
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    PatBlt(dc, 1, 2, 10, 5, PATCOPY);
    SetDIBitsToDevice(dc, 20, 3, 4, 2, 0, 0, 0, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS);
    SetStretchBltMode(dc, STRETCH_HALFTONE);
    StretchDIBits(dc, 30, 0, 8, 4, 0, 0, 4, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS, SRCCOPY);
    HRGN two = CreateRectRgn(0, 0, 10, 10);
    HRGN other = CreateRectRgn(20, 20, 30, 30);
    CombineRgn(two, two, other, RGN_OR);
    SelectClipRgn(dc, two);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bm = CreateCompatibleBitmap(dc, 40, 40);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(dc, 0, 0, 40, 40, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    DeleteObject(two);
    DeleteObject(other);
  });
  const std::vector<GdiFakeCall>& calls = state().calls;
  ASSERT_EQ(calls.size(), 4u);
  struct Want {
    const char* name;
    ROP4 rop;
    ULONG brush;  // black is index 0 of the driver's palette
    BYTE clip;
    RECTL bounds;
    ULONG src_format;
  };
  const Want want[] = {
      {"BitBlt", 0xF0F0, 0, DC_RECT, {1, 2, 11, 7}, 0},
      {"CopyBits", 0, 0xFFFFFFFE, DC_RECT, {20, 3, 24, 5}, BMF_1BPP},
      {"StretchBlt", 0, 0xFFFFFFFE, DC_RECT, {30, 0, 38, 4}, BMF_1BPP},
      {"BitBlt", 0x6666, 0xFFFFFFFE, DC_COMPLEX, {0, 0, 30, 30}, BMF_1BPP},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const GdiFakeCall& c = calls[i];
    EXPECT_EQ(c.name, want[i].name);
    EXPECT_EQ(c.rop, want[i].rop);
    EXPECT_EQ(c.brush, want[i].brush);
    EXPECT_EQ(c.clip, want[i].clip);
    EXPECT_EQ(c.clip_bounds.left, want[i].bounds.left);
    EXPECT_EQ(c.clip_bounds.top, want[i].bounds.top);
    EXPECT_EQ(c.clip_bounds.right, want[i].bounds.right);
    EXPECT_EQ(c.clip_bounds.bottom, want[i].bounds.bottom);
    EXPECT_EQ(c.src_format, want[i].src_format);
  }
  EXPECT_EQ(calls[2].mode, static_cast<ULONG>(HALFTONE));
  EXPECT_EQ(calls[2].src.right, 4);
  EXPECT_EQ(calls[3].clip_rects, 2u);
}

TEST_F(GdiPrinter, BandsReplayThePageAsDrawnWhole) {
  GdiFakeConfig whole;
  whole.banding = false;
  print(whole, busy_page);
  const std::vector<std::vector<bool>> reference = state().page;
  size_t black = 0;
  for (const auto& row : reference)
    for (bool b : row) black += b;
  ASSERT_GT(black, 100u);
  struct Case {
    const char* name;
    LONG rows;
    FLONG hooks;
    bool refuse;
  };
  const Case cases[] = {
      {"bands of 16, engine", 16, 0, false},
      {"bands of 7, engine", 7, 0, false},
      {"bands of 16, driver draws", 16, HOOK_BITBLT | HOOK_COPYBITS | HOOK_STRETCHBLT, false},
      {"bands of 5, driver refuses", 5, HOOK_BITBLT | HOOK_COPYBITS | HOOK_STRETCHBLT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GdiFakeConfig config;
    config.band_rows = c.rows;
    config.hooks = c.hooks;
    config.refuse = c.refuse;
    print(config, busy_page);
    EXPECT_EQ(state().page, reference);
    // Each call is sent only to the bands it reaches, in band coordinates.
    for (const GdiFakeCall& call : state().calls) {
      EXPECT_GE(call.clip_bounds.top, 0);
      EXPECT_LE(call.clip_bounds.bottom, c.rows);
    }
  }
}

TEST_F(GdiPrinter, DocumentCallsRunInGdiOrder) {
  GdiFakeConfig config;  // 40 rows in bands of 16
  print(config, [](HDC) {});
  const std::vector<std::string> want = {
      "EnablePDEV", "CompletePDEV", "EnableSurface", "StartDoc",     "StartPage",      "StartBanding", "NextBand",
      "NextBand",   "NextBand",     "EndDoc(0)",     "DisableSurface", "DisablePDEV", "DisableDriver"};
  EXPECT_EQ(state().log, want);
  EXPECT_EQ(root_.read_file("ports/gdi.prn"), std::optional<std::string>("page\n"));
}

TEST_F(GdiPrinter, ResetBetweenPagesAndAbortKeepsThePreviousJob) {
  GdiFakeConfig config;
  config.banding = false;
  print(config, [](HDC) {});  // the port holds one page
  HDC dc = open(config);
  ASSERT_NE(dc, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"second", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  SetLastError(kJunk);
  EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);  // not inside a page
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_EQ(ResetDCW(dc, nullptr), dc);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(AbortDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  const std::vector<std::string> tail = {"EnablePDEV", "ResetPDEV", "CompletePDEV", "EnableSurface", "DisableSurface",
                                         "DisablePDEV", "StartDoc",  "StartPage",    "SendPage",      "EndDoc(1)"};
  const std::vector<std::string>& log = state().log;
  ASSERT_GE(log.size(), tail.size() + 3);
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(tail.size()) - 3, log.end() - 3), tail);
  EXPECT_EQ(root_.read_file("ports/gdi.prn"), std::optional<std::string>("page\n"));
}

TEST_F(GdiPrinter, CapabilitiesComeFromTheDriversGdiInfo) {
  GdiFakeConfig config;
  HDC dc = open(config);
  ASSERT_NE(dc, nullptr);
  struct Case {
    int index;
    int want;
  };
  const Case cases[] = {{HORZRES, 64},         {VERTRES, 40},         {LOGPIXELSX, 300},      {LOGPIXELSY, 300},
                        {PHYSICALWIDTH, 88},   {PHYSICALHEIGHT, 70},  {PHYSICALOFFSETX, 12}, {PHYSICALOFFSETY, 15},
                        {HORZSIZE, 5},         {VERTSIZE, 3},         {BITSPIXEL, 1},        {PLANES, 1},
                        {NUMCOLORS, 2},        {TECHNOLOGY, 2},       {RASTERCAPS, int(RC_BITBLT | RC_BANDING | RC_STRETCHDIB)},
                        {DRIVERVERSION, 0x500}};
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.want) << c.index;
  DeleteDC(dc);
}

TEST_F(GdiPrinter, EscapesGoToTheDriverAndQueriesAreAnswered) {
  for (bool has_escape : {true, false}) {
    SCOPED_TRACE(has_escape);
    GdiFakeConfig config;
    config.escape = has_escape;
    HDC dc = open(config);
    ASSERT_NE(dc, nullptr);
    auto query = [dc](DWORD esc) {
      return ExtEscape(dc, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), 0, nullptr);
    };
    EXPECT_EQ(query(QUERYESCSUPPORT), 1);
    EXPECT_EQ(query(ENDDOC_ESCAPE), 1);
    EXPECT_EQ(query(0x7001), has_escape ? 1 : 0);
    EXPECT_EQ(query(0x7002), 0);
    char out[8] = {};
    EXPECT_EQ(ExtEscape(dc, 0x7001, 3, "abc", sizeof out, out), has_escape ? 4 : 0);
    if (has_escape) {
      EXPECT_EQ(std::string(out), "abc");
      EXPECT_EQ(state().escape_input, "abc");
    }
    DeleteDC(dc);
  }
}

TEST_F(GdiPrinter, DocumentCallsOutOfOrderAndBadInputAreRefused) {
  GdiFakeConfig config;
  HDC dc = open(config);
  ASSERT_NE(dc, nullptr);
  const MonoDib dib;
  auto check = [](const char* name, bool failed, DWORD want) {
    EXPECT_TRUE(failed) << name;
    EXPECT_EQ(GetLastError(), want) << name;
  };
  SetLastError(kJunk);
  check("StartPage before StartDocW", StartPage(dc) <= 0, ERROR_INVALID_PARAMETER);
  SetLastError(kJunk);
  check("EndDoc without a document", EndDoc(dc) <= 0, ERROR_INVALID_PARAMETER);
  SetLastError(kJunk);
  check("StartDocW without a name", StartDocW(dc, nullptr) <= 0, ERROR_INVALID_PARAMETER);
  auto big = dib;
  big.info.h.biWidth = 1 << 20;
  big.info.h.biHeight = -(1 << 14);
  SetLastError(kJunk);
  check("DIB above the picture limit",
        StretchDIBits(dc, 0, 0, 4, 2, 0, 0, 4, 2, big.bits, big.bmi(), DIB_RGB_COLORS, SRCCOPY) == 0,
        ERROR_NOT_ENOUGH_MEMORY);
  SetLastError(kJunk);
  check("DIB colours from a palette",
        SetDIBitsToDevice(dc, 0, 0, 4, 2, 0, 0, 0, 2, dib.bits, dib.bmi(), DIB_PAL_COLORS) == 0,
        ERROR_INVALID_PARAMETER);
  HDC mem = CreateCompatibleDC(nullptr);
  SetLastError(kJunk);
  check("StartPage on a memory DC", StartPage(mem) <= 0, ERROR_INVALID_HANDLE);
  DeleteDC(mem);
  SetLastError(kJunk);
  check("unknown printer", CreateDCW(u"WINSPOOL", u"No such printer", nullptr, nullptr) == nullptr,
        ERROR_INVALID_PRINTER_NAME);
  SetLastError(kJunk);
  check("a driver other than the spooler", CreateDCW(u"DISPLAY", kPrinter, nullptr, nullptr) == nullptr,
        ERROR_INVALID_PARAMETER);
  SetLastError(kJunk);
  check("deleted DC", DeleteDC(dc) && !DeleteDC(dc), ERROR_INVALID_HANDLE);
}

}  // namespace
