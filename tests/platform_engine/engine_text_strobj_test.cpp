// String objects: glyphs placed by the font's advances or by GDI's
// positions, the placement flags, the background cell, enumeration in
// one batch with bitmaps or positions only, advance vectors, and the
// underline and strike-out rectangles.
#include <vector>

#include "engine/strobj_control.h"
#include "engine/winddi.h"
#include "engine_font_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::Font;
using engine_test::FontTest;
using engine_test::kJunkError;
using engine_test::logfont;

// Adds nothing to FontTest; the tests below share FontTest's setup under their own suite name.
class EngineTextStrobj : public FontTest {};

// Owns a string object for the test's length.
struct Str {
  // The object is made here and handed to kl_engine_delete_strobj in the destructor, so it is
  // released even when an ASSERT ends a test early. A failed creation leaves so null, which is why
  // each test checks it before use.
  Str(KlFont* font, const KlTextRun& run) : so(kl_engine_create_strobj(font, run)) {}
  ~Str() { kl_engine_delete_strobj(so); }
  // Copying is deleted so that two Str never hand the same object to kl_engine_delete_strobj.
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  STROBJ* so;
};

// The run points into text's buffer, so text must outlive both the run and any Str built from it.
// Every other KlTextRun field keeps whatever its declaration gives.
KlTextRun run_of(const std::u16string& text, POINTL origin) {
  KlTextRun run;
  run.text = text.data();
  run.count = static_cast<ULONG>(text.size());
  run.origin = origin;
  return run;
}

// Courier New at em 100: every advance 60, ascent 83, descent 30.
TEST_F(EngineTextStrobj, DefaultPlacementStepsByTheAdvances) {
  Font f(logfont(u"Courier New", -100));
  ASSERT_NE(f.font, nullptr);
  const std::u16string text = u"Hi there";
  Str s(f.font, run_of(text, {100, 200}));
  ASSERT_NE(s.so, nullptr);
  EXPECT_EQ(s.so->cGlyphs, 8u);
  EXPECT_EQ(s.so->flAccel, SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL);
  EXPECT_EQ(s.so->ulCharInc, 60u);
  EXPECT_EQ(s.so->rclBkGround.left, 100);
  // The cell spans the font's ascent above the baseline and its descent below: top 200 - 83 = 117,
  // bottom 230, right 100 + 8 * 60 = 580.
  EXPECT_EQ(s.so->rclBkGround.top, 200 - 83);
  EXPECT_EQ(s.so->rclBkGround.right, 100 + 8 * 60);
  EXPECT_EQ(s.so->rclBkGround.bottom, 200 + 30);
  ASSERT_NE(s.so->pwszOrg, nullptr);
  EXPECT_EQ(std::u16string(s.so->pwszOrg, 8), text);
  // A run that sets no code page reports 0.
  EXPECT_EQ(STROBJ_dwGetCodePage(s.so), 0u);
  for (ULONG i = 0; i < 8; ++i) {
    // Default placement steps one advance per glyph from the origin: glyph 7 sits at 100 + 420 =
    // 520.
    EXPECT_EQ(s.so->pgp[i].ptl.x, 100 + 60 * static_cast<LONG>(i)) << "glyph " << i;
    EXPECT_EQ(s.so->pgp[i].ptl.y, 200) << "glyph " << i;
  }
  std::vector<POINTQF> widths(3);
  // Glyphs 5 to 7 end exactly at the last glyph. Each advance is 60 pixels in 28.36 fixed point,
  // so the low 36 bits are the fraction.
  ASSERT_TRUE(STROBJ_bGetAdvanceWidths(s.so, 5, 3, widths.data()));
  for (const POINTQF& w : widths) {
    EXPECT_EQ(w.x.QuadPart, LONGLONG{60} << 36);
    EXPECT_EQ(w.y.QuadPart, 0);
  }
  SetLastError(kJunkError);
  // Starting at 6 with a count of 3 would reach glyph 8, one past the eight glyphs, so the call is
  // refused.
  EXPECT_FALSE(STROBJ_bGetAdvanceWidths(s.so, 6, 3, widths.data()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EngineTextStrobj, EnumerationGivesEveryGlyphOnceWithItsBitmap) {
  Font f(logfont(u"Arial", -40));
  ASSERT_NE(f.font, nullptr);
  const std::u16string text = u"Glyphs";
  Str s(f.font, run_of(text, {0, 50}));
  ASSERT_NE(s.so, nullptr);
  // Seeding count with 99 shows that the call really writes it.
  ULONG count = 99;
  GLYPHPOS* gp = nullptr;
  // Positions only: no bitmaps made.
  EXPECT_FALSE(STROBJ_bEnumPositionsOnly(s.so, &count, &gp));
  ASSERT_EQ(count, 6u);
  for (ULONG i = 0; i < count; ++i) EXPECT_EQ(gp[i].pgdf, nullptr);
  // Both enumeration calls share one cursor, so after a full pass bEnum yields nothing until
  // vEnumStart rewinds it.
  EXPECT_FALSE(STROBJ_bEnum(s.so, &count, &gp));
  EXPECT_EQ(count, 0u) << "until restarted";
  STROBJ_vEnumStart(s.so);
  EXPECT_FALSE(STROBJ_bEnum(s.so, &count, &gp));
  ASSERT_EQ(count, 6u);
  for (ULONG i = 0; i < count; ++i) {
    ASSERT_NE(gp[i].pgdf, nullptr);
    HGLYPH hg = gp[i].hg;
    PVOID data = nullptr;
    // The bitmap handed out must be the same one the font itself gives for that glyph handle.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(f.fo(), FO_GLYPHBITS, 1, &hg, &data), 1u);
    EXPECT_EQ(gp[i].pgdf->pgb, static_cast<GLYPHDATA*>(data)->gdf.pgb) << "glyph " << i;
  }
  // Proportional glyphs have no one increment.
  EXPECT_EQ(s.so->ulCharInc, 0u);

  SetLastError(kJunkError);
  // A byte copy at another address is not an object the engine made, so bEnum answers DDI_ERROR
  // rather than FALSE.
  STROBJ foreign = *s.so;
  EXPECT_EQ(STROBJ_bEnum(&foreign, &count, &gp), static_cast<BOOL>(DDI_ERROR));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EngineTextStrobj, GivenPositionsAndGlyphIndicesAreKept) {
  Font f(logfont(u"Courier New", -100));
  ASSERT_NE(f.font, nullptr);
  // Five past the face's glyph count, so this index names no glyph.
  const ULONG beyond = kl_font_face_info(f.font).glyph_count + 5;
  const WCHAR indices[] = {36, 37, static_cast<WCHAR>(beyond)};
  const POINTL at[] = {{10, 300}, {90, 300}, {500, 300}};
  KlTextRun run;
  run.text = indices;
  run.count = 3;
  // The text holds glyph indices, so pwszOrg stays null and each hg comes straight from the text.
  run.glyph_indices = true;
  run.positions = at;
  run.code_page = 1252;
  Str s(f.font, run);
  ASSERT_NE(s.so, nullptr);
  EXPECT_EQ(s.so->flAccel, SO_HORIZONTAL | SO_GLYPHINDEX_TEXTOUT);
  EXPECT_EQ(s.so->ulCharInc, 0u);
  EXPECT_EQ(s.so->pwszOrg, nullptr);
  EXPECT_EQ(STROBJ_dwGetCodePage(s.so), 1252u);
  EXPECT_EQ(s.so->pgp[0].hg, 36u);
  EXPECT_EQ(s.so->pgp[1].hg, 37u);
  // An index outside the face becomes glyph 0.
  EXPECT_EQ(s.so->pgp[2].hg, 0u) << "beyond the face";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.so->pgp[i].ptl.x, at[i].x);
    EXPECT_EQ(s.so->pgp[i].ptl.y, at[i].y);
  }
  EXPECT_EQ(s.so->rclBkGround.left, 10);
  // Right edge: the last position 500 plus one advance of 60 gives 560.
  EXPECT_EQ(s.so->rclBkGround.right, 560);
}

// Escapement 900 turns the baseline to point up the page.
TEST_F(EngineTextStrobj, TurnedTextRunsUpward) {
  LOGFONTW lf = logfont(u"Courier New", -100);
  lf.lfEscapement = 900;
  Font f(lf);
  ASSERT_NE(f.font, nullptr);
  KlFontTransform xf = kl_font_transform(f.font);
  EXPECT_NEAR(xf.eM11, 0, 1e-9);
  // Em 100 over the face's 2048 units gives the scale. The quarter turn moves it into eM12 and
  // eM21, with eM11 near zero.
  EXPECT_NEAR(xf.eM12, 100.0 / 2048, 1e-9);
  EXPECT_NEAR(xf.eM21, -100.0 / 2048, 1e-9);
  const std::u16string text = u"abc";
  Str s(f.font, run_of(text, {400, 400}));
  ASSERT_NE(s.so, nullptr);
  EXPECT_EQ(s.so->flAccel, SO_FLAG_DEFAULT_PLACEMENT | SO_VERTICAL | SO_REVERSED);
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(s.so->pgp[i].ptl.x, 400);
    // The baseline points up the page, so y falls by 60 per glyph: 400, 340, 280.
    EXPECT_EQ(s.so->pgp[i].ptl.y, 400 - 60 * i);
  }
  // The cell: ascent to the left of the baseline, descent to the right.
  EXPECT_EQ(s.so->rclBkGround.left, 400 - 83);
  EXPECT_EQ(s.so->rclBkGround.right, 400 + 30);
  // Three advances of 60 reach 180 above the origin.
  EXPECT_EQ(s.so->rclBkGround.top, 400 - 180);
  EXPECT_EQ(s.so->rclBkGround.bottom, 400);
  std::vector<POINTQF> widths(1);
  ASSERT_TRUE(STROBJ_bGetAdvanceWidths(s.so, 0, 1, widths.data()));
  EXPECT_EQ(widths[0].x.QuadPart, 0);
  // The advance points up, so only y is set, and it is negative.
  EXPECT_EQ(widths[0].y.QuadPart, -(LONGLONG{60} << 36));
  RECTL extra[3];
  // Without underline or strike-out there are no extra rectangles.
  EXPECT_EQ(kl_font_extra_rects(f.font, s.so, extra), 0u);
}

// Courier New: underline 84 units thick with its top 393 below the
// baseline, strike-out 102 thick with its top 530 above; at em 2048 a
// unit is a pixel.
TEST_F(EngineTextStrobj, UnderlineAndStrikeOutSpanTheString) {
  LOGFONTW lf = logfont(u"Courier New", -2048);
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  Font f(lf);
  ASSERT_NE(f.font, nullptr);
  const std::u16string text = u"ab";
  Str s(f.font, run_of(text, {100, 3000}));
  ASSERT_NE(s.so, nullptr);
  RECTL extra[3];
  // Two rectangles come back: the underline first, then the strike-out.
  ASSERT_EQ(kl_font_extra_rects(f.font, s.so, extra), 2u);
  EXPECT_EQ(extra[0].left, 100);
  // At em 2048 each advance is 1229 pixels, so two glyphs span 2458.
  EXPECT_EQ(extra[0].right, 100 + 2 * 1229);
  EXPECT_EQ(extra[0].top, 3000 + 393);
  EXPECT_EQ(extra[0].bottom, 3000 + 393 + 84);
  EXPECT_EQ(extra[1].top, 3000 - 530);
  EXPECT_EQ(extra[1].bottom, 3000 - 530 + 102);
  // The unused third entry is left all zero.
  EXPECT_EQ(extra[2].left | extra[2].top | extra[2].right | extra[2].bottom, 0);
  EXPECT_TRUE(kl_font_text_metrics(f.font).tmUnderlined);
}

TEST_F(EngineTextStrobj, BadRunsAreRefused) {
  Font f(logfont(u"Arial", -40));
  ASSERT_NE(f.font, nullptr);
  KlTextRun run;
  // A count of 3 with no text pointer is refused.
  run.count = 3;  // no text
  SetLastError(kJunkError);
  EXPECT_EQ(kl_engine_create_strobj(f.font, run), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  run.count = 0;
  // A zero count is accepted, and enumerating it gives no glyphs.
  Str empty(f.font, run);
  ASSERT_NE(empty.so, nullptr);
  ULONG count = 9;
  GLYPHPOS* gp = nullptr;
  EXPECT_FALSE(STROBJ_bEnum(empty.so, &count, &gp));
  EXPECT_EQ(count, 0u);
}

}  // namespace
