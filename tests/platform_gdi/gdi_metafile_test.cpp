// Metafiles a drawing program wrote, played onto a printer DC of the
// recording stand-in driver at 10 pixels a millimetre: each record becomes
// the DDI call the drawing would, where the drawing program put it (the
// shapes' paths with their fill rule and dashes, the picture's transfer,
// the text's glyphs).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/emf_reader.h"
#include "gdi/gdi.h"
#include "gdi/gdi_control.h"
#include "gdi/gdi_draw.h"
#include "gdi/metafile.h"
#include "gdi_fake_driver.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"
#include "test_printer.h"

namespace {

constexpr char16_t kPrinter[] = u"GDI metafile printer";

class GdiMetafile : public ::testing::Test {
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
    module_ = LoadLibraryW(path_.c_str());
    ASSERT_NE(module_, nullptr);
    configure_ = reinterpret_cast<GdiFakeConfigureFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "GdiFakeConfigure")));
    record_ = reinterpret_cast<GdiFakeRecordFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "GdiFakeRecord")));
    ASSERT_TRUE(configure_ && record_);
  }
  void TearDown() override { FreeLibrary(module_); }

  // Plays the fixture onto one page of `w` x `h` pixels at 254 dpi.
  void play(const char* fixture, LONG w, LONG h) {
    GdiFakeConfig config;
    config.page_width = w;
    config.page_height = h;
    config.dpi = 254;
    config.banding = false;
    config.hooks = HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_TEXTOUT | HOOK_BITBLT |
                   HOOK_COPYBITS | HOOK_STRETCHBLT;
    configure_(&config);
    std::vector<BYTE> bytes;
    std::string error;
    ASSERT_TRUE(emf::read_file(std::string(KL_TREE) + "/tests/fixtures/emf/" + fixture, &bytes, &error)) << error;
    HENHMETAFILE mf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(mf, nullptr);
    HDC dc = kl_gdi_create_printer_dc(kPrinter, nullptr, path_.c_str());
    ASSERT_NE(dc, nullptr);
    const DOCINFOW doc{sizeof(DOCINFOW), u"metafile", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    const RECT rect{0, 0, w, h};
    emf::PlayReport report;
    EXPECT_TRUE(emf::play_metafile(dc, mf, &rect, &report)) << report.error;
    EXPECT_EQ(report.skipped, 0u);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    DeleteEnhMetaFile(mf);
  }
  std::vector<GdiFakeCall> calls_named(const std::string& name) const {
    std::vector<GdiFakeCall> out;
    for (const GdiFakeCall& c : record_()->calls)
      if (c.name == name) out.push_back(c);
    return out;
  }

  TempSystemRoot root_;
  std::u16string path_;
  HMODULE module_ = nullptr;
  GdiFakeConfigureFn configure_ = nullptr;
  GdiFakeRecordFn record_ = nullptr;
};

// The bounds of a path's points in whole device pixels.
RECTL bounds(const GdiFakeCall& c) {
  RECTL r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const POINTFIX& p : c.points) {
    r.left = std::min(r.left, p.x >> 4);
    r.top = std::min(r.top, p.y >> 4);
    r.right = std::max(r.right, p.x >> 4);
    r.bottom = std::max(r.bottom, p.y >> 4);
  }
  return r;
}

void expect_near(const RECTL& got, const RECTL& want, LONG slack, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, slack) << what;
  EXPECT_NEAR(got.top, want.top, slack) << what;
  EXPECT_NEAR(got.right, want.right, slack) << what;
  EXPECT_NEAR(got.bottom, want.bottom, slack) << what;
}

std::string names(const std::vector<GdiFakeCall>& calls) {
  std::string s;
  for (const GdiFakeCall& c : calls) s += c.name + " ";
  return s;
}

// shapes.svg at 10 px/mm: a rectangle (4, 4)-(24, 16) mm filled and
// stroked, an ellipse centred (40, 10) mm with radii 10 and 6 stroked, a
// dashed curve from (4, 36) to (34, 24) mm, a triangle (40,36) (56,36)
// (48,22) mm filled even-odd.
TEST_F(GdiMetafile, ShapesBecomePathCallsWhereTheDrawingPutThem) {
  play("shapes.emf", 610, 400);
  const std::string all = names(record_()->calls);
  const auto both = calls_named("StrokeAndFillPath");
  const auto strokes = calls_named("StrokePath");
  const auto fills = calls_named("FillPath");
  ASSERT_EQ(both.size(), 1u) << all;
  expect_near(bounds(both[0]), RECTL{40, 40, 240, 160}, 3, "rectangle");
  ASSERT_EQ(strokes.size(), 2u) << all;
  expect_near(bounds(strokes[0]), RECTL{300, 40, 500, 160}, 3, "ellipse");
  EXPECT_TRUE(strokes[0].style.empty()) << "solid ellipse";
  EXPECT_EQ(bounds(strokes[1]).left / 5, 40 / 5) << "curve starts at x 4 mm";
  EXPECT_FALSE(strokes[1].style.empty()) << "dashed curve";
  ASSERT_EQ(fills.size(), 1u) << all;
  expect_near(bounds(fills[0]), RECTL{400, 220, 560, 360}, 3, "triangle");
  EXPECT_EQ(fills[0].fill_mode, FP_ALTERNATEMODE);
}

// picture.svg: the 8 x 6 picture over (2, 2)-(26, 20) mm, and a box's
// outline from (28, 4) to (38, 26) mm.
TEST_F(GdiMetafile, PictureIsOneTransferOntoItsRectangle) {
  play("picture.emf", 400, 310);
  std::vector<GdiFakeCall> blits = calls_named("StretchBlt");
  for (const GdiFakeCall& c : calls_named("CopyBits")) blits.push_back(c);
  ASSERT_EQ(blits.size(), 1u) << names(record_()->calls);
  expect_near(blits[0].dest, RECTL{20, 20, 260, 200}, 2, "picture");
  ASSERT_EQ(calls_named("StrokePath").size(), 1u) << names(record_()->calls);
  expect_near(bounds(calls_named("StrokePath")[0]), RECTL{280, 40, 380, 260}, 3, "box");
}

// text.svg: "Hello, EMF" at 6 mm from (3, 8) mm, "Ærø 12345" at 4 mm from
// (3, 17) mm: two text calls, one glyph a character, the first starting
// 3 mm in.
TEST_F(GdiMetafile, TextBecomesOneTextCallALine) {
  play("text.emf", 710, 200);
  const auto texts = calls_named("TextOut");
  ASSERT_EQ(texts.size(), 2u) << names(record_()->calls);
  EXPECT_EQ(texts[0].glyphs.size(), 10u);
  EXPECT_EQ(texts[1].glyphs.size(), 9u);
  ASSERT_FALSE(texts[0].glyphs.empty());
  EXPECT_NEAR(texts[0].glyphs[0].x, 30, 3);
  EXPECT_NEAR(texts[0].glyphs[0].y, 80, 3) << "on the baseline";
  EXPECT_NEAR(texts[1].glyphs[0].y, 170, 3);
}

}  // namespace
