// Soft fonts the driver downloads, read back by the independent reader:
// the characters it draws under the downloaded codes are the engine's glyph
// bitmaps (bitmap fonts) or FreeType's rendering of the application's font
// (outline fonts), where the driver's cursor puts them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_stream.h"
#include "reader/job_reader.h"
#include "soft_font_fixture.h"
#include "softfont/soft_font.h"
#include "tiny_font.h"

namespace {

// After the PJL header, the PCL unit and raster commands set 600 per inch, so the cursor numbers
// used below are dots.
const std::string kJobStart =
    "\x1b%-12345X@PJL \n@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n\x1b&u600D\x1b*t600R";

// The job: the driver's downloads and selection for the handles, then their
// codes at (x, y) as one string.
kl::reader::PageBitmap read_back(SoftFontDc& dc, FONTOBJ* font, BOOL outline, const std::vector<HGLYPH>& handles, int x,
                                 int y) {
  DriverPdev* pdev = dc.pdev();
  output_write_string(pdev, kJobStart.c_str());
  EXPECT_TRUE(dc.ensure(font, outline, handles));
  std::string codes;
  // Lookups must follow ensure, which creates the codes; each code is written as a single byte.
  for (HGLYPH h : handles) codes += static_cast<char>(lookup_code(pdev, font, outline, soft_font_block_base(pdev, h), h));
  // The cursor move puts the first baseline origin at (x, y), and the form feed ends the page so
  // the reader returns one page.
  const std::string text = "\x1b*p" + std::to_string(x) + "x" + std::to_string(y) + "Y" + codes + "\f";
  output_write(pdev, text.data(), static_cast<DWORD>(text.size()));
  const std::string job = dc.finish();
  const kl::reader::DecodeResult r = kl::reader::read_job(std::vector<std::uint8_t>(job.begin(), job.end()));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.pages.size(), 1u);
  // An empty bitmap, of width 0, is returned when no page was read, so callers stop at their width
  // check.
  return r.pages.empty() ? kl::reader::PageBitmap{} : r.pages[0];
}

TEST(SoftFontRoundTrip, BitmapGlyphsReadBackAsTheEngineDrewThem) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(50);
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  const std::vector<HGLYPH> handles = {2, 3, 4};
  const kl::reader::PageBitmap page = read_back(dc, font, FALSE, handles, 200, 400);
  ASSERT_GT(page.width, 0);
  std::size_t expected = 0;
  LONG x = 200;
  for (HGLYPH h : handles) {
    PVOID data = nullptr;
    HGLYPH hg = h;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, &data), 1u);
    const auto* gd = static_cast<const GLYPHDATA*>(data);
    const GLYPHBITS* gb = gd->gdf.pgb;
    // Engine bitmap rows are padded to whole bytes, with the leftmost pixel in the high bit.
    const LONG row = (gb->sizlBitmap.cx + 7) / 8;
    for (LONG r = 0; r < gb->sizlBitmap.cy; ++r)
      for (LONG c = 0; c < gb->sizlBitmap.cx; ++c) {
        const bool dot = gb->aj[r * row + c / 8] & (0x80 >> (c % 8));
        expected += dot;
        // The pen sits on the baseline at y 400, and ptlOrigin is the bitmap's top-left offset
        // from the pen.
        EXPECT_EQ(page.black(x + gb->ptlOrigin.x + c, 400 + gb->ptlOrigin.y + r), dot) << h << ": " << r << "," << c;
      }
    // fxD is 28.4 fixed point, so shifting right by 4 gives whole dots: 9600 becomes 600.
    x += gd->fxD >> 4;
  }
  // The equal total shows nothing was drawn outside the glyph boxes.
  EXPECT_EQ(page.black_count(), expected);
}

// At 12 points and 600 dpi the em is 100 dots.
TEST(SoftFontRoundTrip, OutlineGlyphsReadBackAsFreeTypeDrawsTheFont) {
  SoftFontDc dc;
  FONTOBJ* font = dc.font(100);
  ASSERT_NE(font, nullptr);
  dc.pdev()->text.blockMode = TRUE;
  const kl::reader::PageBitmap page = read_back(dc, font, TRUE, {3}, 200, 400);
  ASSERT_GT(page.width, 0);
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  const FontBytes file = tiny_font();
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(lib, file.data(), static_cast<FT_Long>(file.size()), 0, &face), 0);
  // A 100-pixel em matches dc.font(100).
  FT_Set_Pixel_Sizes(face, 0, 100);
  ASSERT_EQ(FT_Load_Glyph(face, 3, FT_LOAD_TARGET_MONO), 0);
  ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
  const FT_Bitmap& b = face->glyph->bitmap;
  std::size_t expected = 0;
  for (unsigned r = 0; r < b.rows; ++r)
    for (unsigned c = 0; c < b.width; ++c) {
      const bool dot = b.buffer[static_cast<long>(r) * b.pitch + c / 8] & (0x80 >> (c % 8));
      expected += dot;
      // bitmap_top counts upward from the baseline, so row r lands at 400 - bitmap_top + r.
      EXPECT_EQ(page.black(200 + face->glyph->bitmap_left + static_cast<int>(c),
                           400 - face->glyph->bitmap_top + static_cast<int>(r)),
                dot)
          << r << "," << c;
    }
  // Without this check, an empty rendering would pass vacuously.
  EXPECT_GT(expected, 0u);
  EXPECT_EQ(page.black_count(), expected);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace
