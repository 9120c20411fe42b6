// Realised fonts: text metrics at the size asked for (Liberation faces
// share Arial's and Courier New's vertical metrics, so the numbers are
// worked out from those), advances equal to FreeType's hinted advances of
// the same file at the same size, the FONTOBJ's fields, the glyph set and
// handles, the font file and the glyph bitmaps.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ifimetrics.h"
#include "engine/winddi.h"
#include "engine_font_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::device_600;
using engine_test::Font;
using engine_test::FontTest;
using engine_test::kJunkError;
using engine_test::logfont;

class EngineFontMetrics : public FontTest {};

TEST_F(EngineFontMetrics, MetricsFollowTheEmAndTheCell) {
  // Sans: em 2048, Windows cell 1854 + 434, line gap 67.
  // Mono: em 2048, cell 1705 + 615, no line gap, every advance 1229.
  struct Case {
    const char16_t* face;
    LONG height;
    double scale;
    LONG ascent, descent, internal, external, ave;
    ULONG points;
  } cases[] = {
      {u"Arial", -100, 1, 91, 21, 12, 3, 58, 12},         // 1854/20.48 = 90.5, 434/20.48 = 21.2
      {u"Arial", 112, 1, 91, 21, 12, 3, 58, 12},          // cell 112: em 112 * 2048 / 2288 = 100
      {u"Arial", -100, 0.5, 45, 11, 6, 2, 29, 6},         // em 50
      {u"Courier New", -100, 1, 83, 30, 13, 0, 60, 12},   // 1705/20.48 = 83.3, 615/20.48 = 30.0
      {u"Courier New", -50, 2, 83, 30, 13, 0, 60, 12},    // 50 logical units at 2 pixels each
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Font f(logfont(c.face, c.height), device_600(c.scale));
    ASSERT_NE(f.font, nullptr) << "case " << i;
    const KlTextMetrics& tm = kl_font_text_metrics(f.font);
    EXPECT_EQ(tm.tmAscent, c.ascent) << "case " << i;
    EXPECT_EQ(tm.tmDescent, c.descent) << "case " << i;
    EXPECT_EQ(tm.tmHeight, c.ascent + c.descent) << "case " << i;
    EXPECT_EQ(tm.tmInternalLeading, c.internal) << "case " << i;
    EXPECT_EQ(tm.tmExternalLeading, c.external) << "case " << i;
    EXPECT_EQ(tm.tmAveCharWidth, c.ave) << "case " << i;
    EXPECT_EQ(tm.tmDigitizedAspectY, 600) << "case " << i;
    EXPECT_EQ(f.fo()->ulStyleSize, c.points) << "case " << i;
  }
}

TEST_F(EngineFontMetrics, FontObjectDescribesTheRealisation) {
  Font a(logfont(u"Arial", -100)), b(logfont(u"Arial", -50)), mono(logfont(u"Courier New", -100));
  ASSERT_TRUE(a.font && b.font && mono.font);
  const FONTOBJ* fo = a.fo();
  EXPECT_NE(fo->iUniq, 0u);
  EXPECT_NE(fo->iUniq, b.fo()->iUniq);
  EXPECT_EQ(fo->iFace, 0u);
  EXPECT_EQ(fo->flFontType & (FO_TYPE_TRUETYPE | FO_TYPE_DEVICE | FO_TYPE_RASTER), FO_TYPE_TRUETYPE);
  EXPECT_EQ(fo->sizLogResPpi.cx, 600);
  EXPECT_EQ(fo->sizLogResPpi.cy, 600);
  EXPECT_EQ(fo->iTTUniq, b.fo()->iTTUniq) << "one face at two sizes";
  EXPECT_EQ(fo->iFile, b.fo()->iFile);
  EXPECT_NE(fo->iTTUniq, mono.fo()->iTTUniq);
  EXPECT_GE(fo->cxMax, 100u) << "the widest glyph of a face at em 100";
  EXPECT_LE(fo->cxMax, 400u);
}

TEST_F(EngineFontMetrics, TransformTakesDesignUnitsToDevicePixels) {
  // Arial's em is 2048 design units; at lfHeight -100 it is 100 pixels, so
  // one em along each axis maps to 100 pixels (1600 in 28.4), y up.
  Font f(logfont(u"Arial", -100));
  ASSERT_NE(f.font, nullptr);
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(f.fo());
  ASSERT_NE(xo, nullptr);
  EXPECT_EQ(FONTOBJ_pxoGetXform(f.fo()), xo) << "one transform per font";
  POINTL em[2] = {{2048, 0}, {0, 2048}};
  POINTFIX fx[2]{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, XF_LTOFX, 2, em, fx));
  EXPECT_EQ(fx[0].x, 1600);
  EXPECT_EQ(fx[0].y, 0);
  EXPECT_EQ(fx[1].x, 0);
  EXPECT_EQ(fx[1].y, 1600);
  SetLastError(kJunkError);
  FONTOBJ foreign{};
  EXPECT_EQ(FONTOBJ_pxoGetXform(&foreign), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(EngineFontMetrics, IfimetricsComeFromTheFacesTables) {
  // Liberation Sans and Mono: em 2048, Windows cell 1854 + 434 and
  // 1705 + 615; the names and the character-set list follow the record.
  // A metric-compatible stand-in is named as the Windows face it serves
  // for; a face asked for by its own name keeps it; the face name adds a
  // style other than the regular one.
  struct Case {
    const char16_t* asked;
    LONG weight;
    const char16_t* family;
    const char16_t* face;
    SHORT ascender, descender;
    BYTE pitch;
  } cases[] = {{u"Arial", FW_NORMAL, u"Arial", u"Arial", 1854, 434, 2},
               {u"Courier New", FW_NORMAL, u"Courier New", u"Courier New", 1705, 615, 1},
               {u"Arial", FW_BOLD, u"Arial", u"Arial Bold", 1854, 434, 2},
               {u"Liberation Sans", FW_NORMAL, u"Liberation Sans", u"Liberation Sans", 1854, 434, 2}};
  for (const Case& c : cases) {
    LOGFONTW lf = logfont(c.asked, -100);
    lf.lfWeight = c.weight;
    Font f(lf);
    ASSERT_NE(f.font, nullptr);
    const IFIMETRICS* ifi = FONTOBJ_pifi(f.fo());
    ASSERT_NE(ifi, nullptr);
    EXPECT_EQ(FONTOBJ_pifi(f.fo()), ifi) << "made once";
    const BYTE* base = reinterpret_cast<const BYTE*>(ifi);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(base + ifi->dpwszFaceName)), c.face);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(base + ifi->dpwszFamilyName)), c.family);
    EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
    EXPECT_EQ(ifi->fwdWinAscender, c.ascender);
    EXPECT_EQ(ifi->fwdWinDescender, c.descender);
    EXPECT_EQ(ifi->jWinPitchAndFamily & 0x0F, c.pitch);
    EXPECT_EQ(ifi->jWinCharSet, 0);
    EXPECT_EQ(base[ifi->dpCharSets], 0) << "ANSI first";
    EXPECT_EQ(base[ifi->dpCharSets + 1], 1) << "ended by DEFAULT_CHARSET";
    EXPECT_LT(static_cast<ULONG>(ifi->dpCharSets) + 2, ifi->cjThis);
    EXPECT_GT(ifi->rclFontBox.top, ifi->rclFontBox.bottom) << "y up";
  }
  FONTOBJ foreign{};
  EXPECT_EQ(FONTOBJ_pifi(&foreign), nullptr);
}

// FreeType's face of the file the font hands out, at the font's size.
struct ReferenceFace {
  explicit ReferenceFace(FONTOBJ* fo, LONG ppem) {
    ULONG size = 0;
    auto* bytes = static_cast<const FT_Byte*>(FONTOBJ_pvTrueTypeFontFile(fo, &size));
    ok = bytes && FT_Init_FreeType(&library) == 0 && FT_New_Memory_Face(library, bytes, size, 0, &face) == 0 &&
         FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(ppem), static_cast<FT_UInt>(ppem)) == 0;
  }
  ~ReferenceFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  LONG advance(FT_UInt glyph) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) != 0) return -1;
    return static_cast<LONG>((face->glyph->advance.x + 32) >> 6);
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool ok = false;
};

TEST_F(EngineFontMetrics, AdvancesAreTheFilesHintedAdvancesAtTheSize) {
  const std::u16string text = u"Hamburgefonstiv 0123456789 .,;:!?WMil";
  for (LONG height : {-13, -42, -100}) {
    Font f(logfont(u"Times New Roman", height));
    ASSERT_NE(f.font, nullptr);
    ReferenceFace ref(f.fo(), -height);
    ASSERT_TRUE(ref.ok);
    std::vector<HGLYPH> glyphs(text.size());
    std::vector<LONG> advances(text.size());
    kl_font_glyph_indices(f.font, text.data(), static_cast<ULONG>(text.size()), glyphs.data());
    ASSERT_TRUE(kl_font_glyph_advances(f.font, glyphs.data(), static_cast<ULONG>(glyphs.size()), advances.data()));
    for (size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(glyphs[i], FT_Get_Char_Index(ref.face, text[i])) << "char " << i << " at " << height;
      EXPECT_EQ(advances[i], ref.advance(glyphs[i])) << "char " << i << " at " << height;
    }
  }
}

TEST_F(EngineFontMetrics, MonospacedAdvancesAreOneWidth) {
  Font f(logfont(u"Courier New", -100));
  ASSERT_NE(f.font, nullptr);
  const std::u16string text = u"iWm .";
  std::vector<HGLYPH> glyphs(text.size());
  std::vector<LONG> advances(text.size());
  kl_font_glyph_indices(f.font, text.data(), static_cast<ULONG>(text.size()), glyphs.data());
  kl_font_glyph_advances(f.font, glyphs.data(), static_cast<ULONG>(glyphs.size()), advances.data());
  for (LONG a : advances) EXPECT_EQ(a, 60) << "1229 units of 2048 at em 100";
}

TEST_F(EngineFontMetrics, FileGlyphSetAndHandlesAgree) {
  Font f(logfont(u"Arial", -30));
  ASSERT_NE(f.font, nullptr);
  ULONG size = 0;
  auto* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(f.fo(), &size));
  ASSERT_NE(file, nullptr);
  ASSERT_GT(size, 12u);
  EXPECT_EQ(std::memcmp(file, "\x00\x01\x00\x00", 4), 0) << "a TrueType file, not a collection";

  FD_GLYPHSET* gs = FONTOBJ_pfdg(f.fo());
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->flAccel, GS_16BIT_HANDLES);
  ULONG count = FONTOBJ_cGetAllGlyphHandles(f.fo(), nullptr);
  EXPECT_EQ(count, gs->cGlyphsSupported);
  std::vector<HGLYPH> all(count);
  EXPECT_EQ(FONTOBJ_cGetAllGlyphHandles(f.fo(), all.data()), count);
  // Runs ascend without touching, and list the handles in the same order.
  ULONG seen = 0;
  for (ULONG r = 0; r < gs->cRuns; ++r) {
    const WCRUN& run = gs->awcrun[r];
    if (r > 0) {
      EXPECT_GT(run.wcLow, gs->awcrun[r - 1].wcLow + gs->awcrun[r - 1].cGlyphs) << "run " << r;
    }
    for (USHORT k = 0; k < run.cGlyphs; ++k, ++seen) {
      ASSERT_LT(seen, count);
      EXPECT_EQ(run.phg[k], all[seen]);
      if (run.wcLow + k == u'A') {
        HGLYPH a = 0;
        kl_font_glyph_indices(f.font, u"A", 1, &a);
        EXPECT_EQ(run.phg[k], a);
      }
    }
  }
  EXPECT_EQ(seen, count);
}

bool bit(const GLYPHBITS* gb, LONG x, LONG y) {
  LONG row = (gb->sizlBitmap.cx + 7) / 8;
  return gb->aj[y * row + x / 8] & (0x80 >> (x % 8));
}

// 'H' at em 100: stems from the baseline to the cap height (1409 units,
// 68.8 pixels), a 72-pixel advance (1479 units), byte-aligned rows with
// nothing set in their padding.
TEST_F(EngineFontMetrics, GlyphBitsSitOnTheBaseline) {
  Font f(logfont(u"Arial", -100));
  ASSERT_NE(f.font, nullptr);
  HGLYPH h = 0;
  kl_font_glyph_indices(f.font, u"H", 1, &h);
  PVOID data = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(f.fo(), FO_GLYPHBITS, 1, &h, &data), 1u);
  const auto* gd = static_cast<GLYPHDATA*>(data);
  const GLYPHBITS* gb = gd->gdf.pgb;
  EXPECT_EQ(gd->hg, h);
  EXPECT_EQ(gd->fxD, 72 * 16) << "1479 units at em 100";
  EXPECT_EQ(gd->ptqD.x.QuadPart, LONGLONG{72} << 36);
  EXPECT_EQ(gd->ptqD.y.QuadPart, 0);
  EXPECT_NEAR(gb->sizlBitmap.cy, 69, 1);
  EXPECT_EQ(gb->ptlOrigin.y, -gb->sizlBitmap.cy) << "the bottom row rests on the baseline";
  EXPECT_NEAR(gb->ptlOrigin.x, 8, 1) << "158 units of left bearing";
  EXPECT_EQ(gd->fxInkTop, gb->sizlBitmap.cy * 16);
  EXPECT_EQ(gd->fxInkBottom, 0);
  EXPECT_LE(static_cast<ULONG>(gb->sizlBitmap.cx), f.fo()->cxMax);
  for (LONG y : {LONG{0}, gb->sizlBitmap.cy - 1}) {
    EXPECT_TRUE(bit(gb, 1, y)) << "left stem, row " << y;
    EXPECT_TRUE(bit(gb, gb->sizlBitmap.cx - 2, y)) << "right stem, row " << y;
    EXPECT_FALSE(bit(gb, gb->sizlBitmap.cx / 2, y)) << "between the stems, row " << y;
  }
  LONG row = (gb->sizlBitmap.cx + 7) / 8;
  for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
    for (LONG x = gb->sizlBitmap.cx; x < row * 8; ++x) EXPECT_FALSE(bit(gb, x, y)) << x << "," << y;

  FONTINFO fi{};
  FONTOBJ_vGetInfo(f.fo(), sizeof fi, &fi);
  EXPECT_EQ(fi.cjThis, sizeof fi);
  EXPECT_GE(fi.cjMaxGlyph1, offsetof(GLYPHBITS, aj) + static_cast<ULONG>(row * gb->sizlBitmap.cy));

  // A space is one blank pixel at its origin, and still advances.
  HGLYPH space = 0;
  kl_font_glyph_indices(f.font, u" ", 1, &space);
  ASSERT_EQ(FONTOBJ_cGetGlyphs(f.fo(), FO_GLYPHBITS, 1, &space, &data), 1u);
  gd = static_cast<GLYPHDATA*>(data);
  EXPECT_EQ(gd->gdf.pgb->sizlBitmap.cx, 1);
  EXPECT_EQ(gd->gdf.pgb->sizlBitmap.cy, 1);
  EXPECT_EQ(gd->gdf.pgb->aj[0], 0);
  EXPECT_EQ(gd->fxD, 28 * 16) << "569 units at em 100";
}

TEST_F(EngineFontMetrics, ForeignFontsAndBadHandlesAreRefused) {
  Font f(logfont(u"Arial", -30));
  ASSERT_NE(f.font, nullptr);
  FONTOBJ foreign = *f.fo();
  PVOID data = nullptr;
  HGLYPH beyond = kl_font_face_info(f.font).glyph_count;
  struct Case {
    FONTOBJ* fo;
    ULONG mode;
    HGLYPH glyph;
  } cases[] = {{&foreign, FO_GLYPHBITS, 1}, {f.fo(), FO_PATHOBJ, 1}, {f.fo(), FO_GLYPHBITS, beyond}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    HGLYPH g = cases[i].glyph;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(cases[i].fo, cases[i].mode, 1, &g, &data), 0u) << "case " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "case " << i;
  }
  SetLastError(kJunkError);
  ULONG size = 7;
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(&foreign, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FONTOBJ_cGetAllGlyphHandles(&foreign, nullptr), 0u);
  EXPECT_EQ(FONTOBJ_pfdg(&foreign), nullptr);
  EXPECT_EQ(kl_font_from_object(&foreign), nullptr);
  EXPECT_EQ(kl_font_from_object(f.fo()), f.font);

  KlFontDevice flat = device_600();
  flat.m22 = 0;  // every logical y lands on one row
  SetLastError(kJunkError);
  EXPECT_EQ(kl_font_realize(logfont(u"Arial", -30), flat), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The font file is read when no live font holds it: a failed open or
// read gives a clean error, and the next attempt reads it again.
TEST_F(EngineFontMetrics, FontFileFaultsGiveCleanErrors) {
  struct Case {
    KlFault fault;
    DWORD error;
  } cases[] = {{KlFault::FileOpen, ERROR_FILE_NOT_FOUND}, {KlFault::FileRead, ERROR_READ_FAULT}};
  for (const Case& c : cases) {
    KlFaultArm(c.fault, 0);
    SetLastError(kJunkError);
    KlFont* font = kl_font_realize(logfont(u"Courier New", -30), device_600());
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    kl_font_release(font);
    KlFaultDisarmAll();
    Font again(logfont(u"Courier New", -30));
    EXPECT_NE(again.font, nullptr);
  }
}

}  // namespace
