// Pictures reach the driver as GDI hands it an application's bitmap: at
// their own depth with their palette and a translation to the band's, by
// the hooked DrvCopyBits, DrvBitBlt or DrvStretchBlt, and through the
// engine when the driver hooks none or refuses the call as not built. A
// picture of another resolution is stretched to its physical size; --fit
// fills the printable area with the aspect kept.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_driver_fixture.h"
#include "host/image_decode.h"
#include "host/image_page_source.h"
#include "png_bytes.h"

namespace {

// Prints through the fake driver fixture and returns the page the fake rebuilt from its bands. It
// also checks that the job succeeded and that no black dot fell outside the page.
class PictureTransfer : public FakeDriverTest {
 protected:
  // Prints one picture; the page as the driver's bands carried it.
  std::vector<std::vector<bool>> print_picture(FakeDriverConfig config, const PagePicture& picture, bool fit = false) {
    ImagePageSource source;
    source.add(picture);
    source.set_fit(fit);
    const PrintResult r = print(config, &source);
    EXPECT_TRUE(r.ok) << r.error;
    // spilled counts black band pixels beyond the page edges. A transfer clipped wrongly to its
    // band therefore shows up here even when the page itself looks right.
    EXPECT_EQ(state().spilled, 0);
    return state().page;
  }
};

// An 8-bit grey picture with the 256-grey palette. Pixel (x, y) is (x * 37 + y * 11) % 256, so (2,
// 1) is 85. A dpi of 0 means the picture has no resolution of its own, and it is then placed one
// dot per pixel at the job's resolution.
PagePicture grey_ramp(LONG w, LONG h, LONG dpi = 0) {
  PagePicture p;
  reset_picture(&p, w, h, BMF_8BPP);
  p.palette = grey_palette();
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) p.bits[static_cast<size_t>(y * p.stride + x)] = static_cast<BYTE>((x * 37 + y * 11) % 256);
  p.dpi_x = p.dpi_y = dpi;
  return p;
}

// A 24-bit picture stored blue, green, red per pixel. Blue rises by 5 per column, red is full
// everywhere, and green is off where x + y is a multiple of 3.
PagePicture colour_picture(LONG w, LONG h) {
  PagePicture p;
  reset_picture(&p, w, h, BMF_24BPP);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      BYTE* px = &p.bits[static_cast<size_t>(y * p.stride + 3 * x)];
      px[0] = static_cast<BYTE>(x * 5);
      px[1] = (x + y) % 3 ? 0xFF : 0x00;
      px[2] = 0xFF;
    }
  return p;
}

// An 8-bit picture using only three palette entries. The index steps every three columns and
// shifts by one per row. The palette keeps just those three entries, so a table translation has 3
// of them.
PagePicture palette_picture(LONG w, LONG h) {
  PagePicture p;
  reset_picture(&p, w, h, BMF_8BPP);
  p.palette = {0xFFFFFF, 0x0000FF, 0x808080};
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) p.bits[static_cast<size_t>(y * p.stride + x)] = static_cast<BYTE>((x / 3 + y) % 3);
  return p;
}

TEST_F(PictureTransfer, HookedTransferGetsThePictureAtItsDepthAndTheEngineServesARefusal) {
  // Every transfer the fake can hook. The driver then gets CopyBits for pictures at the job's
  // resolution and StretchBlt for the others, as the cases below expect.
  constexpr FLONG kAll = HOOK_COPYBITS | HOOK_BITBLT | HOOK_STRETCHBLT;
  struct Case {
    const char* name;
    FLONG hooks;
    ULONG band_format;
    PagePicture picture;
    const char* call;  // "" when no driver call is expected
    ULONG src_format;
    FLONG xlate;
    ULONG entries;
  };
  // Expected translations: the same format gives XO_TRIVIAL, and a palette source gives a table of
  // its entries (2 for one bit, 256 for the grey ramp, 3 for palette_picture). Anything landing on
  // one-bit bands also gets XO_TO_MONO.
  const Case cases[] = {
      {"one bit, all hooked", kAll, BMF_1BPP, picture_of(pattern_image(100, 60)), "CopyBits", BMF_1BPP, XO_TRIVIAL, 0},
      {"one bit, only DrvBitBlt hooked", HOOK_BITBLT, BMF_1BPP, picture_of(pattern_image(100, 60)), "BitBlt",
       BMF_1BPP, XO_TRIVIAL, 0},
      {"one bit onto grey bands", kAll, BMF_8BPP, picture_of(pattern_image(100, 60)), "CopyBits", BMF_1BPP, XO_TABLE,
       2},
      {"grey onto one bit", kAll, BMF_1BPP, grey_ramp(90, 50), "CopyBits", BMF_8BPP, XO_TABLE | XO_TO_MONO, 256},
      {"grey onto grey bands", kAll, BMF_8BPP, grey_ramp(90, 50), "CopyBits", BMF_8BPP, XO_TRIVIAL, 0},
      {"colour", kAll, BMF_1BPP, colour_picture(70, 40), "CopyBits", BMF_24BPP, XO_TO_MONO, 0},
      {"palette", HOOK_COPYBITS, BMF_1BPP, palette_picture(70, 40), "CopyBits", BMF_8BPP, XO_TABLE | XO_TO_MONO, 3},
      {"other resolution, stretch hooked", kAll, BMF_1BPP, grey_ramp(45, 25, 150), "StretchBlt", BMF_8BPP,
       XO_TABLE | XO_TO_MONO, 256},
      {"other resolution onto grey bands", HOOK_STRETCHBLT, BMF_8BPP, grey_ramp(45, 25, 150), "StretchBlt", BMF_8BPP,
       XO_TRIVIAL, 0},
      {"nothing hooked", 0, BMF_1BPP, grey_ramp(90, 50), "", 0, 0, 0},
      {"other resolution, nothing hooked", 0, BMF_1BPP, grey_ramp(45, 25, 150), "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriverConfig config;  // 100 x 60 at 300 dpi, bands of 16 rows
    config.hooks = c.hooks;
    config.format = c.band_format;
    // Indexed by draws: pages[0] is what the engine drew after the driver refused, and pages[1] is
    // what the driver's own call through the engine drew.
    std::vector<std::vector<bool>> pages[2];
    for (bool draws : {false, true}) {
      SCOPED_TRACE(draws ? "the driver draws" : "the driver refuses");
      config.draw_transfers = draws;
      pages[draws] = print_picture(config, c.picture);
      const std::vector<FakeTransfer>& all = state().transfers;
      // Without hooks the engine draws the picture itself, so the fake records no transfer. The
      // pages are still compared below.
      if (c.call[0] == '\0') {
        EXPECT_TRUE(all.empty());
        continue;
      }
      // One per band the picture reaches.
      const bool stretch = std::string(c.call) == "StretchBlt";
      // A 150 dpi picture is drawn twice as tall on the 300 dpi page, and the page shows at most
      // 60 rows. grey_ramp(45, 25, 150) covers 50 rows, giving (50 + 15) / 16 = 4 bands, while
      // colour_picture(70, 40) gives 3.
      const LONG shown = std::min<LONG>(60, stretch ? 2 * c.picture.height : c.picture.height);
      ASSERT_EQ(all.size(), static_cast<size_t>((shown + 15) / 16));
      for (size_t band = 0; band < all.size(); ++band) {
        const FakeTransfer& t = all[band];
        // Bands are 16 rows each from the top of a portrait page, so band 2 starts at row 32.
        const LONG top = static_cast<LONG>(band) * 16;
        EXPECT_EQ(t.call, c.call);
        EXPECT_EQ(t.src_format, c.src_format);
        EXPECT_EQ(t.src_size.cx, c.picture.width);
        EXPECT_EQ(t.xlate, c.xlate);
        if (c.xlate & XO_TABLE) {
          EXPECT_EQ(t.xlate_entries, c.entries);
        }
        // A 24-bit source has no palette, so its translation reports PAL_BGR. Otherwise the source
        // palette read through the translation must be the picture's own.
        if (c.src_format == BMF_24BPP) {
          EXPECT_EQ(t.xlate_src_type, PAL_BGR);
        } else {
          EXPECT_EQ(t.src_palette, c.picture.palette);
        }
        // Clipped to the band and to the picture.
        const LONG bottom = std::min<LONG>(16, shown - top);
        EXPECT_EQ(t.clip, DC_RECT);
        const LONG right = stretch ? 2 * c.picture.width : c.picture.width;
        EXPECT_EQ(t.clip_bounds.left, 0);
        EXPECT_EQ(t.clip_bounds.top, 0);
        EXPECT_EQ(t.clip_bounds.right, right);
        EXPECT_EQ(t.clip_bounds.bottom, bottom);
        // A stretch is not cut per band. For band 2 of a 50-row stretched picture, dest runs from
        // -32 to 18, and the halftone origin shifts by the same amount.
        if (stretch) {
          // The whole picture onto its whole place, shifted by the band.
          EXPECT_EQ(t.mode, HALFTONE);
          EXPECT_TRUE(t.color_adjustment);
          EXPECT_EQ(t.src.right, c.picture.width);
          EXPECT_EQ(t.src.bottom, c.picture.height);
          EXPECT_EQ(t.dest.top, -top);
          EXPECT_EQ(t.dest.bottom, -top + 2 * c.picture.height);
          EXPECT_EQ(t.dest.right, 2 * c.picture.width);
          EXPECT_EQ(t.ht_origin.y, -top);
        } else {
          // A copy is cut per band. Its destination covers only the band's rows, and its source
          // point starts at the band's first picture row, 16 for band 1.
          EXPECT_EQ(t.dest.top, 0);
          EXPECT_EQ(t.dest.bottom, bottom);
          EXPECT_EQ(t.src_point.y, top);
          if (t.call == "BitBlt") {
            EXPECT_EQ(t.rop, ROP4_SRCCOPY);
          }
        }
      }
    }
    // The engine's fallback puts the same dots as the driver's own call.
    EXPECT_EQ(pages[0], pages[1]);
    // Only one-bit pictures are checked dot by dot. A set bit is white, so the page must be black
    // exactly where the bit is clear; pattern_image is 100 x 60, the whole page.
    if (c.picture.format != BMF_1BPP) continue;
    for (LONG y = 0; y < 60; ++y)
      for (LONG x = 0; x < 100; ++x) {
        const bool white = c.picture.bits[static_cast<size_t>(y * c.picture.stride + x / 8)] & (0x80 >> (x % 8));
        ASSERT_EQ(pages[0][static_cast<size_t>(y)][static_cast<size_t>(x)], !white) << x << "," << y;
      }
  }
}

// Black where the page rectangle [x0, x1) x [y0, y1) is, white elsewhere.
void expect_block(const std::vector<std::vector<bool>>& page, LONG x0, LONG y0, LONG x1, LONG y1) {
  // The page is rows of columns, indexed page[y][x]. The first wrong dot stops the check and
  // reports its coordinates.
  ASSERT_FALSE(page.empty());
  for (LONG y = 0; y < static_cast<LONG>(page.size()); ++y)
    for (LONG x = 0; x < static_cast<LONG>(page[0].size()); ++x)
      ASSERT_EQ(page[static_cast<size_t>(y)][static_cast<size_t>(x)], x >= x0 && x < x1 && y >= y0 && y < y1)
          << x << "," << y;
}

TEST_F(PictureTransfer, PhysAtHalfTheJobsResolutionDoublesThePicture) {
  // 10 x 6 grey, black on [2, 7) x [1, 4), at 300 dpi (11811 per metre).
  PngFile file{10, 6, 8, 0, std::vector<std::uint8_t>(60, 255)};
  for (int y = 1; y < 4; ++y)
    for (int x = 2; x < 7; ++x) file.rows[static_cast<size_t>(y * 10 + x)] = 0;
  file.per_metre = 11811;
  PagePicture picture;
  std::string error;
  ASSERT_TRUE(decode_png(png_bytes(file), &picture, &error)) << error;
  // Checked with no hooks, where the engine stretches, and with StretchBlt hooked. draw_transfers
  // is left false, so the fake refuses and the engine draws both times, yet the hooked run still
  // records the call.
  for (FLONG hooks : {FLONG{0}, HOOK_STRETCHBLT}) {
    SCOPED_TRACE(hooks);
    FakeDriverConfig config;
    config.dpi = 600;
    config.hooks = hooks;
    expect_block(print_picture(config, picture), 4, 2, 14, 8);
    if (hooks) {
      ASSERT_FALSE(state().transfers.empty());
      const FakeTransfer& first = state().transfers[0];
      EXPECT_EQ(first.dest.right, 20);
      EXPECT_EQ(first.dest.bottom, 12);
    }
  }
}

// Fit scales the picture as large as the page allows with the aspect kept. For example, 20 x 10
// times 5 gives 100 x 50 with top (60 - 50) / 2 = 5, and 10 x 30 times 2 gives 20 x 60 with left
// 40. A 25-row result leaves 35 rows, split 17 above.
TEST(PicturePlace, RectangleFollowsResolutionOrFillsThePage) {
  struct Case {
    const char* name;
    LONG w, h, dpi_x, dpi_y;
    bool fit;
    RECTL want;
  };
  // Page 100 x 60 at 300 dpi.
  const Case cases[] = {
      {"job's resolution", 20, 10, 0, 0, false, {0, 0, 20, 10}},
      {"150 dpi doubles", 20, 10, 150, 150, false, {0, 0, 40, 20}},
      {"600 dpi halves", 20, 10, 600, 600, false, {0, 0, 10, 5}},
      {"fit a wide picture: full width, centred down", 20, 10, 0, 0, true, {0, 5, 100, 55}},
      {"fit a tall picture: full height, centred across", 10, 30, 0, 0, true, {40, 0, 60, 60}},
      {"fit shrinks a large one", 200, 100, 0, 0, true, {0, 5, 100, 55}},
      // 20 x 10 pixels of 2 x 1 page pixels are 40 x 10: 100 x 25.
      {"fit keeps the physical aspect", 20, 10, 150, 300, true, {0, 17, 100, 42}},
  };
  const PageInfo page{100, 60, 300, 300, {}, {}};
  for (const Case& c : cases) {
    PagePicture p;
    p.width = c.w;
    p.height = c.h;
    p.dpi_x = c.dpi_x;
    p.dpi_y = c.dpi_y;
    // picture_rect needs no pixels here: only the size and dpi fields are set.
    const RECTL r = picture_rect(p, page, c.fit);
    EXPECT_EQ(r.left, c.want.left) << c.name;
    EXPECT_EQ(r.top, c.want.top) << c.name;
    EXPECT_EQ(r.right, c.want.right) << c.name;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.name;
  }
}

// A solid 20 x 10 black picture fit onto the page must cover exactly the rectangle picture_rect
// gives, with white bars above and below. The fake refuses the hooked StretchBlt, so the engine's
// stretch draws it.
TEST_F(PictureTransfer, FitFillsThePrintableAreaWithTheAspectKept) {
  MonoImage black;
  black.reset(20, 10);
  black.fill(0, 0, 20, 10);
  FakeDriverConfig config;
  config.hooks = HOOK_STRETCHBLT;
  expect_block(print_picture(config, picture_of(black), true), 0, 5, 100, 55);
}

}  // namespace
