// Printer DCs against a recording stand-in driver loaded through
// LoadLibraryW: the DDI call each transfer becomes with the objects GDI
// built, the page replayed band by band giving the page drawn whole, the
// engine serving a refused call, escapes, device capabilities, and the
// document calls' order and errors.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "gdi/gdi_control.h"
#include "gdi_fake_driver.h"
#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"
#include "test_printer.h"

namespace {

// Set as the last error just before a call that should fail, so a matching GetLastError afterwards
// shows that the call itself set the code.
constexpr DWORD kJunk = 0xBADC0DE;
constexpr char16_t kPrinter[] = u"GDI printer";

// Installs a printer whose driver is the recording fake, loads the same driver module to reach its
// configure and record exports, and opens printer DCs on it; each test configures the fake,
// prints, then reads what the driver recorded.
class GdiPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writes a placeholder under ports/ so that directory exists for the printer's port file,
    // which the document tests read back as ports/gdi.prn.
    root_.write_file("ports/.keep", "");
    TestPrinter spec;
    spec.driver = u"GDI fake";
    spec.printer = kPrinter;
    spec.port = u"C:\\ports\\gdi.prn";
    spec.driverPath = u"GDIFAKE.DLL";
    spec.dataFile = u"NONE.KMD";
    spec.printProcessor = u"winprint";
    spec.datatype = u"RAW";
    // A fatal failure here ends SetUp, and googletest then skips the test body.
    ASSERT_TRUE(install_test_printer(spec));
    path_ = kl_windows_path_of(GDI_FAKE_DRIVER_PATH);
    module_ = LoadLibraryW(path_.c_str());  // keeps the record alive between DCs
    ASSERT_NE(module_, nullptr);
    // Both exports go through a plain function-pointer cast on the way from GetProcAddress's
    // result to their own function types.
    configure_ = reinterpret_cast<GdiFakeConfigureFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "GdiFakeConfigure")));
    record_ = reinterpret_cast<GdiFakeRecordFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "GdiFakeRecord")));
    ASSERT_TRUE(configure_ && record_);
  }
  void TearDown() override { FreeLibrary(module_); }

  // Hands the fake its configuration before the DC exists, so the driver calls made while creating
  // the DC already see it; returns whatever kl_gdi_create_printer_dc gives, null on failure.
  HDC open(const GdiFakeConfig& config) {
    configure_(&config);
    return kl_gdi_create_printer_dc(kPrinter, nullptr, path_.c_str());
  }
  // One page drawn by `draw`, the document ended and the DC deleted.
  void print(const GdiFakeConfig& config, void (*draw)(HDC)) {
    HDC dc = open(config);
    ASSERT_NE(dc, nullptr);
    // A null output name leaves the job to go to the printer's own port.
    const DOCINFOW doc{sizeof(DOCINFOW), u"test", nullptr, nullptr, 0};
    // An ASSERT inside this helper returns only from print, not from the test, so the caller still
    // goes on to read whatever the fake recorded.
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    draw(dc);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
  }
  // The reference points into the driver's own record, which later prints can change, so tests
  // copy what they must keep, as the page references are copied, before printing again.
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
  // Each 1-bit row is padded to four bytes, so eight bytes hold both rows; 0x3F is 0011 1111,
  // whose first four bits, high first, make pixels 0 and 1 index 0 (black) and pixels 2 and 3
  // index 1 (white).
  BYTE bits[8] = {0x3F, 0, 0, 0, 0x3F, 0, 0, 0};
  // The anonymous struct lays out a header followed by its colour table, which is the layout
  // BITMAPINFO expects.
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
};

// A page with a bit of everything, crossing band edges.
void busy_page(HDC dc) {
  static const MonoDib dib;
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // Rows 10 to 21 cross the band edge at 16 for bands of 16, and the edges at 14 and 21 for bands
  // of 7.
  PatBlt(dc, 2, 10, 20, 12, PATCOPY);
  HBRUSH hatch = CreateHatchBrush(static_cast<int>(HS_DIAGCROSS), 0);
  SelectObject(dc, hatch);
  PatBlt(dc, 30, 5, 30, 30, PATCOPY);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // The stock brush is selected back first so the hatch is no longer in the DC when it is deleted.
  DeleteObject(hatch);
  SetDIBitsToDevice(dc, 40, 14, 4, 2, 0, 0, 0, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS);
  SetStretchBltMode(dc, STRETCH_HALFTONE);
  // Stretched from 4 x 2 to 16 x 8, covering rows 25 to 32, so it crosses row 32.
  StretchDIBits(dc, 5, 25, 16, 8, 0, 0, 4, 2, dib.bits, dib.bmi(), DIB_RGB_COLORS, SRCCOPY);
  IntersectClipRect(dc, 0, 0, 50, 33);
  // DSTINVERT depends on what is already on the page, and the clip keeps it to x 0..49 and rows
  // 30..32, so a band that replays it out of order or twice gives a different page.
  PatBlt(dc, 0, 30, 64, 10, DSTINVERT);
}

TEST_F(GdiPrinter, EachTransferReachesTheDriverAsItsDdiCall) {
  GdiFakeConfig config;
  // Without banding, each transfer reaches the driver once, in page coordinates.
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
  // Selecting objects, building the region and drawing into the memory DC make no DDI calls, so
  // only the four transfers to the printer are recorded.
  ASSERT_EQ(calls.size(), 4u);
  struct Want {
    const char* name;
    ROP4 rop;
    ULONG brush;  // black is index 0 of the driver's palette
    BYTE clip;
    RECTL bounds;
    ULONG src_format;
  };
  // For the first three calls the clip is a plain rectangle equal to the destination; for example,
  // PatBlt at (1, 2) sized 10 x 5 gives bounds (1, 2)-(11, 7). PATCOPY is ROP3 0xF0 and SRCINVERT
  // is 0x66, each doubled into a ROP4. The memory bitmap, being compatible with the one-bit
  // printer, arrives as BMF_1BPP.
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
  // STRETCH_HALFTONE reaches the driver as HALFTONE, and the source rectangle keeps the DIB's
  // width of 4.
  EXPECT_EQ(calls[2].mode, static_cast<ULONG>(HALFTONE));
  EXPECT_EQ(calls[2].src.right, 4);
  // The two disjoint squares of the OR'd region reach the driver as a complex clip of two
  // rectangles whose bounds are (0, 0)-(30, 30).
  EXPECT_EQ(calls[3].clip_rects, 2u);
}

TEST_F(GdiPrinter, BandsReplayThePageAsDrawnWhole) {
  GdiFakeConfig whole;
  whole.banding = false;
  print(whole, busy_page);
  // Copied, because the loop's prints change the driver's record.
  const std::vector<std::vector<bool>> reference = state().page;
  size_t black = 0;
  for (const auto& row : reference)
    for (bool b : row) black += b;
  // Makes sure the reference has enough ink that matching it means something.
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
    // The driver fails every hooked call, so the engine must draw those calls itself and still
    // give the same page.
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

// Lines and shapes crossing band edges, through every kind of path call.
void shapes_page(HDC dc) {
  const LOGBRUSH black{BS_SOLID, 0, 0};
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // With the null brush the ellipse is outlined only; it spans rows 3 to 36, across several band
  // edges.
  Ellipse(dc, 2, 3, 30, 37);
  HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 5, &black, 0, nullptr);
  SelectObject(dc, wide);
  const POINT zig[4] = {{34, 4}, {44, 30}, {50, 8}, {60, 36}};
  Polyline(dc, zig, 4);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // The star's edges cross, so the ALTERNATE fill mode decides which of its parts count as inside.
  const POINT star[5] = {{10, 14}, {22, 30}, {6, 20}, {24, 20}, {8, 30}};
  SetPolyFillMode(dc, ALTERNATE);
  Polygon(dc, star, 5);
  HPEN dots = CreatePen(PS_DOT, 0, 0);
  SelectObject(dc, dots);
  RoundRect(dc, 36, 10, 62, 38, 8, 8);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dots);
  Pie(dc, 40, 2, 60, 22, 60, 12, 50, 2);
  // An explicit path, stroked once EndPath closes the bracket.
  BeginPath(dc);
  MoveToEx(dc, 1, 38, nullptr);
  LineTo(dc, 63, 20);
  EndPath(dc);
  StrokePath(dc);
}

TEST_F(GdiPrinter, EachPathCallReachesTheDriverWithItsObjects) {
  GdiFakeConfig config;
  config.banding = false;
  // Only the path hooks are set, so each line and shape reaches the driver as a path call.
  config.hooks = HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH;
  print(config, [](HDC dc) {
    // Logical (x, y) is device (2x + 3, 2y + 4).
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    SetViewportOrgEx(dc, 3, 4, nullptr);
    const LOGBRUSH black{BS_SOLID, 0, 0};
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 1, 1, nullptr);
    // (1, 1)-(5, 3) maps to device (5, 6)-(13, 10), which is (80, 96)-(208, 160) in 28.4.
    LineTo(dc, 5, 3);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // XOR is expected to reach the driver as mix 0x0707 and copy as 0x0D0D, the R2 code in both
    // bytes.
    SetROP2(dc, R2_XORPEN);
    SetPolyFillMode(dc, WINDING);
    const POINT tri[3] = {{0, 0}, {4, 0}, {0, 4}};
    // (0, 0), (4, 0) and (0, 4) map to device (3, 4), (11, 4) and (3, 12); NULL_PEN makes this a
    // fill with no stroke.
    Polygon(dc, tri, 3);
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, 1, 1, 4, 3);
    HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 3, &black, 0, nullptr);
    SelectObject(dc, dashed);
    // Sets the miter limit to 4; the driver is expected to receive it as eMiterLimit.
    SetMiterLimit(dc, 4, nullptr);
    const POINT line[2] = {{0, 10}, {10, 10}};
    Polyline(dc, line, 2);
    const DWORD user[2] = {2, 1};
    // A user style of {2, 1} reaches the driver as {8, 4}, following the comment on the want
    // table.
    HPEN styled = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &black, 2, user);
    SelectObject(dc, styled);
    Polyline(dc, line, 2);
    HPEN alternate = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &black, 0, nullptr);
    SelectObject(dc, alternate);
    Polyline(dc, line, 2);
    HPEN dots = CreatePen(PS_DOT, 0, 0);
    SelectObject(dc, dots);
    HRGN two = CreateRectRgn(0, 20, 10, 30);  // device units: both cross the line
    HRGN other = CreateRectRgn(20, 20, 30, 30);
    CombineRgn(two, two, other, RGN_OR);
    SelectClipRgn(dc, two);
    // The line at device row 24 runs from x 3 to 23, so it crosses both squares of the clip
    // region.
    Polyline(dc, line, 2);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    for (HGDIOBJ o : {HGDIOBJ(dashed), HGDIOBJ(styled), HGDIOBJ(alternate), HGDIOBJ(dots), HGDIOBJ(two),
                      HGDIOBJ(other)})
      DeleteObject(o);
  });
  const std::vector<GdiFakeCall>& calls = state().calls;
  ASSERT_EQ(calls.size(), 7u);
  struct Want {
    const char* name;
    std::vector<POINTFIX> points;  // device 28.4
    MIX mix;
    FLONG fill_mode;
    FLONG fl;            // LINEATTRS.fl; ~0 without attributes
    std::vector<LONG> style;  // cosmetic entries, or geometric ones as whole numbers
    BYTE clip;
  };
  // Logical (0, 10) and (10, 10) map to device (3, 24) and (23, 24), scaled by 16 into 28.4.
  const std::vector<POINTFIX> line_fix = {{3 * 16, 24 * 16}, {23 * 16, 24 * 16}};
  // The dash and gap 9 and 3 are three times and once the pen's width of 3, given in world units.
  const Want want[] = {
      {"StrokePath", {{80, 96}, {208, 160}}, 0x0D0D, 0, 0, {}, DC_RECT},
      {"FillPath", {{48, 64}, {176, 64}, {48, 192}}, 0x0707, FP_WINDINGMODE, ~FLONG(0), {}, DC_RECT},
      // (5, 6)-(11, 10) on the device, less its last column and row,
      // from the top right corner counterclockwise.
      {"StrokeAndFillPath", {{160, 96}, {80, 96}, {80, 144}, {160, 144}}, 0x0D0D, FP_ALTERNATEMODE, 0, {}, DC_RECT},
      {"StrokePath", line_fix, 0x0D0D, 0, LA_GEOMETRIC | LA_STYLED, {9, 3}, DC_RECT},
      {"StrokePath", line_fix, 0x0D0D, 0, LA_STYLED, {8, 4}, DC_RECT},  // style units of 4 pixels
      {"StrokePath", line_fix, 0x0D0D, 0, LA_ALTERNATE, {}, DC_RECT},
      {"StrokePath", line_fix, 0x0D0D, 0, LA_STYLED, {4, 4}, DC_COMPLEX},
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const GdiFakeCall& c = calls[i];
    EXPECT_EQ(c.name, want[i].name);
    ASSERT_EQ(c.points.size(), want[i].points.size());
    for (size_t k = 0; k < c.points.size(); ++k) {
      EXPECT_EQ(c.points[k].x, want[i].points[k].x) << k;
      EXPECT_EQ(c.points[k].y, want[i].points[k].y) << k;
    }
    EXPECT_EQ(c.mix, want[i].mix);
    EXPECT_EQ(c.fill_mode, want[i].fill_mode);
    EXPECT_EQ(c.clip, want[i].clip);
    // A FillPath call carries no line attributes, and the table marks that with ~0.
    ASSERT_EQ(c.has_attrs, want[i].fl != ~FLONG(0));
    if (!c.has_attrs) continue;
    EXPECT_EQ(c.attrs.fl, want[i].fl);
    ASSERT_EQ(c.style.size(), want[i].style.size());
    for (size_t k = 0; k < c.style.size(); ++k) {
      if (c.attrs.fl & LA_GEOMETRIC)
        EXPECT_EQ(c.style[k].e, float(want[i].style[k])) << k;
      else
        EXPECT_EQ(c.style[k].l, want[i].style[k]) << k;
    }
  }
  EXPECT_EQ(calls[0].attrs.elWidth.l, 1);
  EXPECT_NE(calls[2].runs.back() & PD_CLOSEFIGURE, 0u);
  EXPECT_EQ(calls[2].brush, 0u);  // black
  EXPECT_EQ(calls[2].pen, 0u);
  // The geometric pen: its width in world units, its ends and joins, and
  // the transform that takes it to the device.
  const GdiFakeCall& g = calls[3];
  // The width stays 3 in world units; the xform carries the mapping's scale of 2 on both axes and
  // no shear.
  EXPECT_EQ(g.attrs.elWidth.e, 3.0f);
  EXPECT_EQ(g.attrs.iEndCap, ENDCAP_SQUARE);
  EXPECT_EQ(g.attrs.iJoin, JOIN_MITER);
  EXPECT_EQ(g.attrs.eMiterLimit, 4.0f);
  ASSERT_TRUE(g.has_xform);
  EXPECT_EQ(g.xform.eM11, 2.0f);
  EXPECT_EQ(g.xform.eM22, 2.0f);
  EXPECT_EQ(g.xform.eM12, 0.0f);
  EXPECT_EQ(calls[6].clip_rects, 2u);
}

TEST_F(GdiPrinter, PathCallsTheDriverPuntsAreDrawnAsGdiDoes) {
  GdiFakeConfig plain;
  plain.banding = false;
  auto page = [](HDC dc) {
    const LOGBRUSH black{BS_SOLID, 0, 0};
    // A flat-ended geometric pen 4 wide, which needs a widened path if the driver will not stroke
    // it.
    HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, &black, 0, nullptr);
    SelectObject(dc, wide);
    MoveToEx(dc, 4, 4, nullptr);
    LineTo(dc, 40, 4);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    HBRUSH hatch = CreateHatchBrush(static_cast<int>(HS_CROSS), 0);
    SelectObject(dc, hatch);
    Rectangle(dc, 10, 10, 50, 35);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    DeleteObject(hatch);
  };
  print(plain, page);
  const std::vector<std::vector<bool>> reference = state().page;
  GdiFakeConfig refusing = plain;
  // Every path hook is set but refused, so GDI must fall back and still match the page drawn with
  // no hooks.
  refusing.hooks = HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH;
  refusing.refuse = true;
  print(refusing, page);
  EXPECT_EQ(state().page, reference);
  std::vector<std::string> names;
  for (const GdiFakeCall& c : state().calls) names.push_back(c.name);
  // The wide stroke comes back widened as a fill; the stroke and fill as
  // a fill, then a stroke.
  EXPECT_EQ(names, (std::vector<std::string>{"StrokePath", "FillPath", "StrokeAndFillPath", "FillPath", "StrokePath"}));
  // The FillPath that stands in for the refused wide stroke fills in winding mode.
  EXPECT_EQ(state().calls[1].fill_mode, FP_WINDINGMODE);
}

TEST_F(GdiPrinter, BandsReplayShapesAsDrawnWhole) {
  GdiFakeConfig whole;
  whole.banding = false;
  print(whole, shapes_page);
  const std::vector<std::vector<bool>> reference = state().page;
  size_t black = 0;
  for (const auto& row : reference)
    for (bool b : row) black += b;
  // Demands enough ink that matching the reference means something.
  ASSERT_GT(black, 300u);
  const FLONG paths = HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH;
  struct Case {
    const char* name;
    LONG rows;
    FLONG hooks;
    bool refuse;
    // Defaults to false so the four-value initialisers below still compile.
    bool decline = false;
  };
  const Case cases[] = {
      {"bands of 16, engine", 16, 0, false},
      {"bands of 7, engine", 7, 0, false},
      {"bands of 16, driver draws", 16, paths, false},
      {"bands of 5, driver refuses", 5, paths, true},
      // FALSE with no error logged leaves the path to GDI, as on Windows.
      {"bands of 5, driver declines", 5, paths, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GdiFakeConfig config;
    config.band_rows = c.rows;
    config.hooks = c.hooks;
    config.refuse = c.refuse;
    // Declining, unlike refusing, returns FALSE without logging an error.
    config.decline = c.decline;
    print(config, shapes_page);
    EXPECT_EQ(state().page, reference);
  }
}

TEST_F(GdiPrinter, TextReachesTheDriverPlacedAsAligned) {
  GdiFakeConfig config;
  config.banding = false;
  // Only TextOut is hooked, so every string reaches the driver as one TextOut call.
  config.hooks = HOOK_TEXTOUT;
  struct Metrics {
    LONG ascent = 0, descent = 0;
  };
  // Static because print takes a plain function pointer, so the lambda cannot capture; the drawing
  // writes the metrics here for the checks after printing.
  static Metrics m;
  print(config, [](HDC dc) {
    // A 20-pixel monospaced face: every advance 12 pixels.
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_NORMAL;
    // The copy includes the terminating null of the name.
    std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
    HFONT font = CreateFontIndirectW(&lf);
    // The same face again, with underline and strike-out, for the last string.
    lf.lfUnderline = lf.lfStrikeOut = TRUE;
    HFONT lined = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    m.ascent = tm.tmAscent;
    m.descent = tm.tmDescent;
    SetBkMode(dc, TRANSPARENT);
    // With TA_TOP the origins are placed on the baseline, one ascent below y, which gives top = 5
    // + ascent in the table.
    TextOutW(dc, 10, 5, u"ABC", 3);  // TA_LEFT | TA_TOP
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    // Right alignment moves the 36-pixel run left of x: 100 - 36 = 64, then 76 and 88.
    TextOutW(dc, 100, 30, u"ABC", 3);
    SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    // Centred, 50 - 18 = 32; with TA_BOTTOM the baseline sits one descent above y = 30.
    TextOutW(dc, 50, 30, u"ABC", 3);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    const INT dx[3] = {5, 7, 9};
    // The lpDx advances 5 and 7 place the glyphs at 10, 15 and 22.
    ExtTextOutW(dc, 10, 30, 0, nullptr, u"ABC", 3, dx);
    const INT pdy[6] = {5, 2, 5, 2, 0, 0};
    // With ETO_PDY the array holds (dx, dy) pairs: (5, 2) twice gives (15, 32) and then (20, 34).
    ExtTextOutW(dc, 10, 30, ETO_PDY, nullptr, u"ABC", 3, pdy);
    // Each advance grows from 12 to 15: glyphs at 10, 25 and 40.
    SetTextCharacterExtra(dc, 3);
    TextOutW(dc, 10, 30, u"ABC", 3);
    SetTextCharacterExtra(dc, 0);
    // With TA_UPDATECP the x and y arguments are ignored; "AB" starts at 20 and leaves the current
    // position at 44, where "C" starts.
    SetTextAlign(dc, TA_UPDATECP | TA_BASELINE);
    MoveToEx(dc, 20, 30, nullptr);
    TextOutW(dc, 0, 0, u"AB", 2);
    TextOutW(dc, 0, 0, u"C", 1);
    SetTextAlign(dc, TA_BASELINE);
    SetBkMode(dc, OPAQUE);
    const RECT box{0, 0, 15, 40};
    // The opaque box also clips the text to x 0..14.
    ExtTextOutW(dc, 10, 30, ETO_OPAQUE | ETO_CLIPPED, &box, u"ABC", 3, nullptr);
    SelectObject(dc, lined);
    TextOutW(dc, 10, 30, u"ABC", 3);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(lined);
  });
  // Computed after printing, once the drawing has filled in m.
  const LONG top = 5 + m.ascent;
  struct Want {
    std::vector<POINTL> glyphs;
    bool opaque;
  };
  const Want want[] = {
      {{{10, top}, {22, top}, {34, top}}, false},
      {{{64, 30}, {76, 30}, {88, 30}}, false},
      {{{32, 30 - m.descent}, {44, 30 - m.descent}, {56, 30 - m.descent}}, false},
      {{{10, 30}, {15, 30}, {22, 30}}, false},          // lpDx
      {{{10, 30}, {15, 32}, {20, 34}}, false},          // ETO_PDY
      {{{10, 30}, {25, 30}, {40, 30}}, false},          // character extra 3
      {{{20, 30}, {32, 30}}, false},                    // from the current position
      {{{44, 30}}, false},                              // which moved on
      {{{10, 30}, {22, 30}, {34, 30}}, true},
      {{{10, 30}, {22, 30}, {34, 30}}, true},           // OPAQUE mode: the cell
  };
  const std::vector<GdiFakeCall>& calls = state().calls;
  ASSERT_EQ(calls.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const GdiFakeCall& c = calls[i];
    EXPECT_EQ(c.name, "TextOut");
    ASSERT_EQ(c.glyphs.size(), want[i].glyphs.size());
    for (size_t k = 0; k < c.glyphs.size(); ++k) {
      EXPECT_EQ(c.glyphs[k].x, want[i].glyphs[k].x) << k;
      EXPECT_EQ(c.glyphs[k].y, want[i].glyphs[k].y) << k;
    }
    EXPECT_EQ(c.has_opaque, want[i].opaque);
    // Index 0 of the driver's palette is black, and mix 0x0D0D is the copy code in both bytes.
    EXPECT_EQ(c.brush, 0u);  // black text
    EXPECT_EQ(c.text_mix, 0x0D0Du);
  }
  const GdiFakeCall& clipped = calls[8];
  EXPECT_EQ(clipped.clip, DC_RECT);
  EXPECT_LE(clipped.clip_bounds.right, 15);
  EXPECT_EQ(clipped.opaque.right, 15);
  EXPECT_EQ(clipped.opaque.bottom, 40);
  // The background is index 1, which is white.
  EXPECT_EQ(clipped.back, 1u);  // white
  EXPECT_TRUE(calls[0].extra.empty());
  ASSERT_EQ(calls[9].extra.size(), 2u);  // underline and strike-out
  EXPECT_GT(calls[9].extra[0].top, 30);   // the underline below the baseline
  EXPECT_LT(calls[9].extra[1].bottom, 30);  // the strike-out above it
  EXPECT_EQ(calls[9].extra[0].left, 10);
  // The underline spans the three 12-pixel advances: 10 to 46.
  EXPECT_EQ(calls[9].extra[0].right, 46);
}

// A driver that offers a device face: a font naming it (in any case) is
// realised as the face, GDI's measures coming from the driver's metrics
// and widths (Fake Mono at 50 pixels: ascent 40, descent 10, every
// character 30 wide) and its text reaching the driver with a device
// FONTOBJ and character codes as handles; EnumFontFamiliesExW lists it. A
// font naming another face, or the same name on a driver without faces,
// stays TrueType.
TEST_F(GdiPrinter, DeviceFacesAreChosenByNameAndMeasuredByTheDriver) {
  struct Seen {
    TEXTMETRICW tm;
    SIZE size;
    char16_t face[32];
    std::vector<std::u16string> listed;
    DWORD type;
    LONG em;
  };
  // Static for the same reason as the text metrics: the capture-less lambda must convert to a
  // function pointer.
  static Seen seen;
  const auto draw = [](HDC dc) {
    // Reset on each print, because draw runs once with device faces and once without.
    seen = Seen{};
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &all,
        [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM) {
          seen.listed.push_back(reinterpret_cast<const ENUMLOGFONTEXW*>(lf)->elfFullName);
          seen.type = type;
          // Ascent plus descent less internal leading gives the em height, which the checks
          // compare with 50.
          seen.em = tm->tmAscent + tm->tmDescent - tm->tmInternalLeading;
          return 1;
        },
        0, 0);
    LOGFONTW lf{};
    lf.lfHeight = -50;
    lf.lfWeight = FW_NORMAL;
    // A name in mixed case, to show the face is matched without regard to case.
    std::memcpy(lf.lfFaceName, u"fake MONO", sizeof(u"fake MONO"));
    HFONT device = CreateFontIndirectW(&lf);
    std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
    HFONT truetype = CreateFontIndirectW(&lf);
    SelectObject(dc, device);
    GetTextMetricsW(dc, &seen.tm);
    GetTextExtentPoint32W(dc, u"abc", 3, &seen.size);
    GetTextFaceW(dc, 32, seen.face);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE);
    TextOutW(dc, 10, 60, u"ab\u00e9", 3);
    SelectObject(dc, truetype);
    TextOutW(dc, 10, 100, u"a", 1);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(device);
    DeleteObject(truetype);
  };
  GdiFakeConfig config;
  config.banding = false;
  config.hooks = HOOK_TEXTOUT;
  config.device_face = true;
  print(config, draw);
  EXPECT_EQ(seen.tm.tmHeight, 50);
  EXPECT_EQ(seen.tm.tmAscent, 40);
  EXPECT_EQ(seen.tm.tmDescent, 10);
  EXPECT_EQ(seen.tm.tmAveCharWidth, 30);
  // In tmPitchAndFamily, bit 0 set means variable pitch and bit 3 means a device font, so 0x08
  // under mask 0x09 is a fixed-pitch device face.
  EXPECT_EQ(seen.tm.tmPitchAndFamily & 0x09, 0x08) << "a fixed-pitch device face";
  // Three characters 30 wide give 90; the height is the 50-pixel cell.
  EXPECT_EQ(seen.size.cx, 90);
  EXPECT_EQ(seen.size.cy, 50);
  EXPECT_EQ(std::u16string(seen.face), u"Fake Mono");
  // Listed as a device font, described at 12 points (50 pixels at 300 dpi).
  EXPECT_EQ(seen.listed, std::vector<std::u16string>{u"Fake Mono"});
  EXPECT_EQ(seen.type, DEVICE_FONTTYPE);
  EXPECT_EQ(seen.em, 50);
  std::vector<GdiFakeCall> texts;
  for (const GdiFakeCall& c : state().calls)
    if (c.name == "TextOut") texts.push_back(c);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].font_type & FO_TYPE_DEVICE, FO_TYPE_DEVICE);
  EXPECT_EQ(texts[0].face, 1u);
  EXPECT_NE(texts[0].uniq, 0u);
  EXPECT_EQ(texts[0].handles, (std::vector<HGLYPH>{'a', 'b', 0xE9}));
  ASSERT_EQ(texts[0].glyphs.size(), 3u);
  EXPECT_EQ(texts[0].glyphs[0].x, 10);
  // Origins advance by the face's width of 30: 10, 40 and 70.
  EXPECT_EQ(texts[0].glyphs[1].x, 40);
  EXPECT_EQ(texts[0].glyphs[2].x, 70);
  EXPECT_EQ(texts[0].glyphs[2].y, 60);
  EXPECT_EQ(texts[1].font_type & (FO_TYPE_DEVICE | FO_TYPE_TRUETYPE), FO_TYPE_TRUETYPE);
  // The realisation the driver kept something with is given back once,
  // before the device goes.
  const std::vector<std::string>& log = state().log;
  const auto destroyed = std::find(log.begin(), log.end(), "DestroyFont");
  EXPECT_EQ(std::count(log.begin(), log.end(), "DestroyFont"), 1);
  EXPECT_LT(destroyed, std::find(log.begin(), log.end(), "DisablePDEV"));

  // The same drawing without device faces: the name falls back to TrueType, nothing is listed, and
  // no TextOut carries a device FONTOBJ.
  config.device_face = false;
  print(config, draw);
  EXPECT_NE(std::u16string(seen.face), u"Fake Mono");
  EXPECT_TRUE(seen.listed.empty());
  // Guards the loop below, which would otherwise pass with nothing to check.
  ASSERT_FALSE(state().calls.empty());
  for (const GdiFakeCall& c : state().calls) {
    if (c.name == "TextOut") {
      EXPECT_EQ(c.font_type & FO_TYPE_DEVICE, 0u);
    }
  }
}

TEST_F(GdiPrinter, TextTheDriverPuntsAndBandsGiveThePageDrawnWhole) {
  auto page = [](HDC dc) {
    LOGFONTW lf{};
    lf.lfHeight = -14;
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = TRUE;
    std::memcpy(lf.lfFaceName, u"Arial", sizeof(u"Arial"));
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 2, 10, u"Band", 4);
    SetTextAlign(dc, TA_BASELINE);
    TextOutW(dc, 30, 17, u"edge", 4);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  };
  GdiFakeConfig whole;
  whole.banding = false;
  print(whole, page);
  const std::vector<std::vector<bool>> reference = state().page;
  size_t black = 0;
  for (const auto& row : reference)
    for (bool b : row) black += b;
  ASSERT_GT(black, 40u);
  GdiFakeConfig refusing;
  // Bands of 7 put edges at 7, 14 and 21, across both lines of text.
  refusing.band_rows = 7;
  refusing.hooks = HOOK_TEXTOUT;
  refusing.refuse = true;
  print(refusing, page);
  EXPECT_EQ(state().page, reference);
  // The refused text calls were still offered to the driver first.
  EXPECT_FALSE(state().calls.empty());
}

TEST_F(GdiPrinter, DocumentCallsRunInGdiOrder) {
  GdiFakeConfig config;  // 40 rows in bands of 16
  print(config, [](HDC) {});
  // 40 rows in bands of 16 take three bands: 16, 16 and 8. EndDoc(0) is the normal end; the abort
  // in the next test logs EndDoc(1).
  const std::vector<std::string> want = {
      "EnablePDEV", "CompletePDEV", "EnableSurface", "StartDoc",     "StartPage",      "StartBanding", "NextBand",
      "NextBand",   "NextBand",     "EndDoc(0)",     "DisableSurface", "DisablePDEV", "DisableDriver"};
  EXPECT_EQ(state().log, want);
  // The port file holds what the fake writes for the one page.
  EXPECT_EQ(root_.read_file("ports/gdi.prn"), std::optional<std::string>("page\n"));
}

TEST_F(GdiPrinter, ResetBetweenPagesAndAbortKeepsThePreviousJob) {
  GdiFakeConfig config;
  config.banding = false;
  // The first job leaves one page in the port file, which the aborted job must not replace.
  print(config, [](HDC) {});  // the port holds one page
  HDC dc = open(config);
  ASSERT_NE(dc, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"second", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  SetLastError(kJunk);
  // ResetDCW is refused while a page is open and sets ERROR_INVALID_PARAMETER; between pages it
  // succeeds and hands back the same DC.
  EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);  // not inside a page
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_EQ(ResetDCW(dc, nullptr), dc);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  // The second page is sent, then the job is abandoned.
  ASSERT_GT(AbortDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // The reset's PDEV calls come first, then the job's own calls, with EndDoc(1) for the abort.
  const std::vector<std::string> tail = {"EnablePDEV", "ResetPDEV", "CompletePDEV", "EnableSurface", "DisableSurface",
                                         "DisablePDEV", "StartDoc",  "StartPage",    "SendPage",      "EndDoc(1)"};
  const std::vector<std::string>& log = state().log;
  ASSERT_GE(log.size(), tail.size() + 3);
  // Compares only the entries just before the last three, so earlier calls do not affect the
  // check.
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(tail.size()) - 3, log.end() - 3), tail);
  // Still only the first job's page: the aborted job changed nothing in the port file.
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
  // 64 x 40 pixels at 300 dpi is about 5.4 x 3.4 mm, reported as 5 and 3.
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
    // Asks through QUERYESCSUPPORT whether the DC takes the escape code esc.
    auto query = [dc](DWORD esc) {
      return ExtEscape(dc, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), 0, nullptr);
    };
    // QUERYESCSUPPORT and ENDDOC are answered with or without the driver's escape; 0x7001 is
    // supported only when the driver has an escape, and 0x7002 never is.
    EXPECT_EQ(query(QUERYESCSUPPORT), 1);
    EXPECT_EQ(query(ENDDOC_ESCAPE), 1);
    EXPECT_EQ(query(0x7001), has_escape ? 1 : 0);
    EXPECT_EQ(query(0x7002), 0);
    char out[8] = {};
    // Only with the driver's escape does the input reach it, and its output comes back in out.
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
  // 2^20 one-bit pixels are 2^17 bytes a row; times 2^14 rows that is 2^31 bytes, above the limit,
  // whatever the eight-byte buffer holds.
  big.info.h.biWidth = 1 << 20;
  big.info.h.biHeight = -(1 << 14);
  SetLastError(kJunk);
  check("DIB above the picture limit",
        StretchDIBits(dc, 0, 0, 4, 2, 0, 0, 4, 2, big.bits, big.bmi(), DIB_RGB_COLORS, SRCCOPY) == 0,
        ERROR_NOT_ENOUGH_MEMORY);
  SetLastError(kJunk);
  // Palette-index colours are refused on this DC.
  check("DIB colours from a palette",
        SetDIBitsToDevice(dc, 0, 0, 4, 2, 0, 0, 0, 2, dib.bits, dib.bmi(), DIB_PAL_COLORS) == 0,
        ERROR_INVALID_PARAMETER);
  // A memory DC has no document, so StartPage rejects its handle.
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
  // The first DeleteDC must succeed and the second fail; if the first fails, the check fails too.
  check("deleted DC", DeleteDC(dc) && !DeleteDC(dc), ERROR_INVALID_HANDLE);
}

}  // namespace
