// Band placement against engine surfaces, without a driver: the picture is
// shifted by the band origin, cropped to the page and to the band, for
// portrait bands, the last band past the page's end, landscape strips from
// the right, strips with a negative origin, bottom-up and grey bands.
#include <string>

#include <gtest/gtest.h>

#include "engine/winddi.h"
#include "host/page_source.h"

namespace {

// A pixel is black when (3x + 5y) mod 7 < 3. For example, (0,0) gives 0 and is black, (1,0) gives
// 3 and is white, and (3,0) gives 2 and is black. The pattern never lines up with byte or band
// edges, so a shifted or cropped copy shows.
MonoImage pattern_image(LONG w, LONG h) {
  MonoImage img;
  img.reset(w, h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      if ((x * 3 + y * 5) % 7 < 3) img.set_black(x, y);
  return img;
}

// Owns an engine bitmap locked for the Band's lifetime. The destructor unlocks before deleting,
// the reverse of construction.
class Band {
 public:
  Band(SIZEL size, ULONG format, bool top_down) {
    surface_ = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, top_down ? BMF_TOPDOWN : 0, nullptr));
    so_ = surface_ ? EngLockSurface(surface_) : nullptr;
    if (so_) {
      RECTL all{0, 0, size.cx, size.cy};
      // Starts white: 0xFF for grey bands, bit value 1 for one-bit bands.
      EngEraseSurface(so_, &all, format == BMF_8BPP ? 0xFF : 1);
    }
  }
  ~Band() {
    if (so_) EngUnlockSurface(so_);
    if (surface_) EngDeleteSurface(surface_);
  }
  SURFOBJ* so() const { return so_; }
  // Black as the driver reads it: bit 0 or byte 0x00; anything else in a
  // grey band is a fault.
  bool black(LONG x, LONG y) const {
    // Rows are reached through lDelta whatever its sign, so top-down and bottom-up bands are read
    // the same way.
    const BYTE* row = static_cast<const BYTE*>(so_->pvScan0) + static_cast<LONG_PTR>(y) * so_->lDelta;
    if (so_->iBitmapFormat == BMF_8BPP) {
      EXPECT_TRUE(row[x] == 0x00 || row[x] == 0xFF) << "grey byte " << int(row[x]);
      return row[x] == 0x00;
    }
    // One-bit pixels sit most significant bit first; x 10 reads byte 1 under mask 0x20.
    return (row[x >> 3] & (0x80 >> (x & 7))) == 0;
  }

 private:
  HSURF surface_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

TEST(BandPlacement, PictureIsShiftedAndCroppedOnEveryKindOfBand) {
  struct Case {
    const char* name;
    SIZEL band;
    POINTL origin;
    ULONG format;
    bool top_down;
    LONG image_w, image_h;
    POINTL at;
  };
  // Page 37 x 29 pixels throughout.
  const Case cases[] = {
      {"first portrait band", {37, 10}, {0, 0}, BMF_1BPP, true, 37, 29, {0, 0}},
      {"middle portrait band, bottom-up", {37, 10}, {0, 10}, BMF_1BPP, false, 37, 29, {0, 0}},
      {"last band past the page end", {37, 10}, {0, 20}, BMF_1BPP, false, 37, 29, {0, 0}},
      {"landscape strip at the right edge", {16, 29}, {21, 0}, BMF_1BPP, true, 37, 29, {0, 0}},
      {"narrow last strip, negative origin", {16, 29}, {-11, 0}, BMF_1BPP, true, 37, 29, {0, 0}},
      {"grey strip, negative origin, bottom-up", {16, 29}, {-11, 0}, BMF_8BPP, false, 37, 29, {0, 0}},
      {"picture larger than the page, grey", {37, 16}, {0, 16}, BMF_8BPP, true, 50, 40, {0, 0}},
      {"picture placed inside, odd offsets", {40, 12}, {0, 9}, BMF_1BPP, false, 21, 13, {5, 3}},
  };
  // The page is 37 x 29 pixels at 300 dpi for every case.
  const PageInfo page{37, 29, 300, 300, {}, {}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Band band(c.band, c.format, c.top_down);
    ASSERT_NE(band.so(), nullptr);
    const MonoImage img = pattern_image(c.image_w, c.image_h);
    BandTarget target;
    target.surface = band.so();
    target.origin = c.origin;
    target.page = page;
    // Copies go to the engine's EngCopyBits; stretching fails the test, since every picture here
    // is the same size as its placement.
    target.copy = [](SURFOBJ* d, SURFOBJ* s, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* p) {
      return EngCopyBits(d, s, c, x, r, p);
    };
    target.stretch = [](SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, POINTL*, RECTL*, RECTL*) {
      ADD_FAILURE() << "a same-size picture is stretched";
      return FALSE;
    };
    std::string error;
    ASSERT_TRUE(place_image(img, c.at, target, &error)) << error;
    // The expected pixel is computed independently for each band pixel. For the strip at origin
    // -11, band columns 0 to 10 fall left of the page and must stay white. For the band at y 20,
    // band row 9 is page row 29, past the page.
    for (LONG y = 0; y < c.band.cy; ++y)
      for (LONG x = 0; x < c.band.cx; ++x) {
        const LONG px = c.origin.x + x, py = c.origin.y + y;  // page position
        const LONG ix = px - c.at.x, iy = py - c.at.y;        // picture position
        const bool on_page = px >= 0 && py >= 0 && px < page.width && py < page.height;
        const bool in_image = ix >= 0 && iy >= 0 && ix < img.width && iy < img.height;
        const bool want = on_page && in_image && img.black(ix, iy);
        ASSERT_EQ(band.black(x, y), want) << "band pixel " << x << "," << y;
      }
  }
}

TEST(BandPlacement, BandOffThePageIsLeftWhiteAndCopyNotCalled) {
  Band band({16, 29}, BMF_1BPP, true);
  BandTarget target;
  target.surface = band.so();
  // The origin equals the page width, so the band overlaps no page column. place_image must
  // succeed without calling either copy or stretch.
  target.origin = {37, 0};  // entirely right of the page
  target.page = PageInfo{37, 29, 300, 300, {}, {}};
  int calls = 0;
  target.copy = [&calls](SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return ++calls, TRUE; };
  target.stretch = [&calls](SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, POINTL*, RECTL*, RECTL*) {
    return ++calls, TRUE;
  };
  std::string error;
  EXPECT_TRUE(place_image(pattern_image(37, 29), {0, 0}, target, &error));
  EXPECT_EQ(calls, 0);
}

// A copy that returns FALSE makes place_image fail, and its error text must mention copying.
TEST(BandPlacement, FailedCopyIsReported) {
  Band band({37, 10}, BMF_1BPP, true);
  BandTarget target;
  target.surface = band.so();
  target.page = PageInfo{37, 29, 300, 300, {}, {}};
  target.copy = [](SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return FALSE; };
  target.stretch = [](SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, POINTL*, RECTL*, RECTL*) { return FALSE; };
  std::string error;
  EXPECT_FALSE(place_image(pattern_image(37, 29), {0, 0}, target, &error));
  EXPECT_NE(error.find("copying"), std::string::npos) << error;
}

}  // namespace
