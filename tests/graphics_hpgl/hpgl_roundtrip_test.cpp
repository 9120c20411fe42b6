// HP-GL/2 clips and fills read back by the independent reader beside the
// same shapes drawn as raster on the same page: the vector shapes must
// land on the pixels the raster ones cover, shifted by the distance the
// test put between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver_dc.h"
#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/eng_path.h"
#include "entry/ddi.h"
#include "hpgl/hpgl.h"
#include "output/output_stream.h"
#include "reader/job_reader.h"
#include "transfer_test_support.h"

namespace {

constexpr LONG kShift = 1200;  // raster copies lie this far right of the vector shapes

struct Shape {
  std::vector<RECTL> rects;  // the region, rectangles apart from one another
};

void draw_raster(SURFOBJ* so, const Shape& s) {
  for (RECTL r : s.rects) {
    r.left += kShift;
    r.right += kShift;
    EngEraseSurface(so, &r, 0);
  }
}

// Black on the reader's page, and how the vector copy differs from the
// raster copy: pixels that differ, and the farthest of them from the
// raster copy's edges.
struct Comparison {
  std::size_t black = 0;
  std::size_t differing = 0;
  int farthest = 0;
};

bool inside(const Shape& s, LONG x, LONG y) {
  return std::any_of(s.rects.begin(), s.rects.end(),
                     [&](const RECTL& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// How far a pixel is from the region's edge: outside, its distance to
// the nearest rectangle; inside, to the nearest side (1 on the edge).
int edge_distance(const Shape& s, LONG x, LONG y) {
  int best = 1 << 30;
  for (const RECTL& r : s.rects) {
    const LONG outX = std::max({r.left - x, x - (r.right - 1), LONG{0}});
    const LONG outY = std::max({r.top - y, y - (r.bottom - 1), LONG{0}});
    const LONG d = outX || outY ? std::max(outX, outY)
                                : std::min({x - r.left, r.right - 1 - x, y - r.top, r.bottom - 1 - y}) + 1;
    best = std::min(best, static_cast<int>(d));
  }
  return best;
}

Comparison compare(const kl::reader::PageBitmap& page, const Shape& s, POINTL at) {
  Comparison c;
  LONG x0 = 1 << 30, y0 = 1 << 30, x1 = 0, y1 = 0;
  for (const RECTL& r : s.rects) {
    x0 = std::min(x0, r.left);
    y0 = std::min(y0, r.top);
    x1 = std::max(x1, r.right);
    y1 = std::max(y1, r.bottom);
  }
  for (LONG y = y0 - 8; y < y1 + 8; ++y)
    for (LONG x = x0 - 8; x < x1 + 8; ++x) {
      const bool vector = page.black(at.x + x, at.y + y);
      const bool raster = page.black(at.x + x + kShift, at.y + y);
      c.black += vector;
      if (vector != raster) {
        ++c.differing;
        c.farthest = std::max(c.farthest, edge_distance(s, x, y));
      }
    }
  return c;
}

CLIPOBJ* region(const Shape& s) { return kl_engine_create_region_clip(s.rects.data(), static_cast<ULONG>(s.rects.size())); }

TEST(HpglRoundTrip, VectorShapesLandOnTheRasterPixels) {
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable([](DriverDevmode& s) {
    s.priv.gmode = 1;
    s.priv.bandingMode = 0;  // one surface for the page
  });
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* so = dc.so();
  const DWORD job = dc.job().start_job();
  ASSERT_TRUE(DrvStartDoc(so, const_cast<LPWSTR>(u"vectors"), job));
  ASSERT_TRUE(DrvStartPage(so));
  fill_bytes(so, 0xFF);

  // An L-shaped clip filled solid; a window over a larger polygon; two
  // squares cross-hatched.
  const Shape solid{{{100, 100, 400, 300}, {100, 300, 250, 400}}};
  const Shape window{{{100, 1000, 400, 1200}}};
  const Shape hatched{{{100, 1500, 400, 1800}, {500, 1500, 800, 1800}}};
  BRUSHOBJ* black = kl_engine_create_solid_brush(0, 0);
  BRUSHOBJ* hatch = kl_engine_create_hatch_brush(so, HS_DIAGCROSS, 0, 1);
  CLIPOBJ* solidClip = region(solid);
  CLIPOBJ* hatchClip = region(hatched);
  const RECTL page{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
  CLIPOBJ* windowClip = kl_engine_create_clip(page, &window.rects[0]);
  ASSERT_TRUE(black && hatch && solidClip && hatchClip && windowClip);
  const RECTL beyondWindow{50, 950, 450, 1250};  // as a text's opaque box

  pdev->out.outputEnabled = 1;
  const POINTL origin{0, 0};
  EXPECT_TRUE(hpgl_set_clip(pdev, solidClip, nullptr));
  EXPECT_TRUE(hpgl_fill(pdev, black, &origin, 0x0D0D, 0));
  EXPECT_TRUE(hpgl_set_clip(pdev, windowClip, nullptr));
  EXPECT_TRUE(hpgl_rect_polygon(pdev, beyondWindow));
  EXPECT_TRUE(hpgl_fill(pdev, black, &origin, 0x0D0D, 0));
  EXPECT_TRUE(hpgl_set_clip(pdev, hatchClip, nullptr));
  EXPECT_TRUE(hpgl_fill(pdev, hatch, &origin, 0x0D0D, 0));
  EXPECT_TRUE(output_flush(pdev));
  pdev->out.outputEnabled = 0;
  draw_raster(so, solid);
  draw_raster(so, window);
  ASSERT_TRUE(DrvSendPage(so));
  ASSERT_TRUE(DrvEndDoc(so, 0));
  const std::string bytes = dc.job().finish_job();

  const kl::reader::DecodeResult r = kl::reader::read_job(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  for (const auto& e : r.listing.errors()) ADD_FAILURE() << "reader: at " << e.offset << ": " << e.message;
  ASSERT_EQ(r.pages.size(), 1u);
  const kl::reader::PageBitmap& p = r.pages[0];
  // Where device pixel (0, 0) of the raster lies on the reader's page: the
  // raster L's top-left corner.
  POINTL at{-1, -1};
  for (int y = 0; y < p.height && at.x < 0; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.black(x, y) && x >= 100 + kShift / 2) {
        at = {x - 100 - kShift, y - 100};
        break;
      }
  ASSERT_GE(at.x, -100);

  const Comparison l = compare(p, solid, at);
  const Comparison w = compare(p, window, at);
  std::printf("HP-GL/2 against raster: L shape %zu of %zu pixels differ (farthest %d from an edge), window %zu "
              "of %zu (farthest %d)\n",
              l.differing, l.black, l.farthest, w.differing, w.black, w.farthest);
  EXPECT_GT(l.black, 70000u);
  EXPECT_LE(l.farthest, 1);
  EXPECT_LE(l.differing, 2000u);
  EXPECT_LE(w.farthest, 1);
  EXPECT_LE(w.differing, 1100u);  // the window's edges are inclusive: 301 x 201

  // The hatching stays inside its clip and covers a fair share of it.
  std::size_t in = 0, out = 0;
  for (LONG y = 1450; y < 1850; ++y)
    for (LONG x = 50; x < 850; ++x) {
      if (!p.black(at.x + x, at.y + y)) continue;
      (inside(hatched, x, y) ? in : out) += 1;
    }
  std::printf("hatching: %zu pixels inside the clip, %zu outside\n", in, out);
  EXPECT_GT(in, 2u * 300u * 300u / 20u);
  EXPECT_LT(in, 2u * 300u * 300u / 2u);
  EXPECT_EQ(out, 0u);

  kl_engine_delete_clip(solidClip);
  kl_engine_delete_clip(hatchClip);
  kl_engine_delete_clip(windowClip);
  kl_engine_delete_brush(black);
  kl_engine_delete_brush(hatch);
}

}  // namespace
