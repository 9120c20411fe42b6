// The band surface of a device context: whole-page and banded surfaces,
// the pixel budget, creation retries against an allocator that fails on
// demand and against the engine's fault point, band origins through the
// band handlers, and the band placement of a bottom-up page.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "band/band_flow.h"
#include "band/raster_dispatch.h"
#include "band/surface_size.h"
#include "engine/surface_query.h"
#include "entry/ddi.h"
#include "job_fixture.h"
#include "kernel/fault.h"
#include "temp_system_root.h"

namespace {

KlSurfaceInfo info_of(HSURF s) {
  KlSurfaceInfo info{};
  EXPECT_TRUE(kl_engine_surface_info(s, &info));
  return info;
}

TEST(BandSurface, WholePageWithoutBanding) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.priv.DefaultSet = 1;
    s.priv.privFlags &= ~0xC0000u;  // no grey rendering, no vector fills
    s.priv.gmode = 0;               // raster graphics
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(f.surface(), nullptr);
  KlSurfaceInfo info = info_of(f.surface());
  EXPECT_FALSE(info.banding);
  EXPECT_EQ(info.format, BMF_1BPP);
  EXPECT_EQ(info.hooks, 0x40Bu);
  EXPECT_EQ(info.dhpdev, reinterpret_cast<DHPDEV>(pdev));
  PagePixels page = page_pixels(pdev);
  EXPECT_EQ(info.size.cx, (page.width + 7) / 8 * 8);
  EXPECT_EQ(info.size.cy, page.height);
  EXPECT_EQ(pdev->band.count, 1);
  EXPECT_EQ(pdev->band.lastSize, page.height);
  // Drawn white.
  EXPECT_EQ(static_cast<BYTE*>(f.so()->pvBits)[0], 0xFF);
  EXPECT_NE(pdev->band.workBuffer, nullptr);
  EXPECT_EQ(pdev->band.workBufferSize, 52300u);
}

TEST(BandSurface, BandingModeAsksForBands) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) { s.priv.bandingMode = 3; });
  ASSERT_NE(pdev, nullptr);
  EXPECT_TRUE(info_of(f.surface()).banding);
  PagePixels page = page_pixels(pdev);
  EXPECT_EQ(pdev->band.count, 3);
  EXPECT_EQ(pdev->band.size, (page.height + 2) / 3);
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
  std::vector<POINTL> origins = run_page(pdev, f.so(), true);
  ASSERT_EQ(origins.size(), 3u);
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(origins[i].x, 0);
    EXPECT_EQ(origins[i].y, i * pdev->band.size);
  }
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  std::string out = f.finish_job();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 1);  // one page, one eject
}

TEST(BandSurface, LandscapeStripsFromTheRightEdge) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 2;
    s.dm.dmFields |= DM_ORIENTATION;
    s.dm.dmOrientation = DMORIENT_LANDSCAPE;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(pdev->landscapeSwap);
  PagePixels page = page_pixels(pdev);
  KlSurfaceInfo info = info_of(f.surface());
  EXPECT_EQ(info.size.cx % 32, 0);
  EXPECT_EQ(info.size.cy, (page.height + 7) / 8 * 8);
  EXPECT_EQ(pdev->band.pageExtent, page.width);
  EXPECT_EQ(pdev->band.workBufferSize, 57420u);
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
  std::vector<POINTL> origins = run_page(pdev, f.so(), true);
  ASSERT_EQ(origins.size(), static_cast<std::size_t>(pdev->band.count));
  EXPECT_EQ(origins.front().x, page.width - pdev->band.size);
  EXPECT_EQ(origins.back().x, pdev->band.lastSize - pdev->band.size);  // 0 or before the edge
  for (const POINTL& p : origins) EXPECT_EQ(p.y, 0);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  f.finish_job();
}

TEST(BandSurface, GreyVectorPageOverTheBudgetIsBandedFirst) {
  // A4 at 1200 dpi with grey rendering and vector fills: beyond the pixel
  // budget, so 2 bands are asked for before any allocation.
  JobFixture f("KL1200");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.dm.dmPrintQuality = 1200;
    s.dm.dmYResolution = 1200;
    s.dm.dmPaperSize = 9;
    s.priv.bandingMode = 0;
    s.priv.DefaultSet = 1;
    s.priv.privFlags |= 0xC0000;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(pdev->settings.dm.dmPrintQuality, 1200);
  ASSERT_EQ(pdev->settings.priv.privFlags & 0xC0000, 0xC0000u);
  PagePixels page = page_pixels(pdev);
  const ULONGLONG pixels = static_cast<ULONGLONG>(page.width) * page.height;
  ASSERT_GT(pixels, 0x3FFFFFFull);
  ASSERT_LT(pixels, 0x8000000ull);
  EXPECT_EQ(pdev->band.count, 2);
  ASSERT_NE(pdev->greyBandSurface, nullptr);
  EXPECT_EQ(f.surface(), pdev->greyBandSurface);
  KlSurfaceInfo grey = info_of(pdev->greyBandSurface);
  EXPECT_EQ(grey.format, BMF_8BPP);
  EXPECT_TRUE(grey.banding);
  EXPECT_EQ(grey.hooks, 0x4EBu);
  EXPECT_EQ(info_of(pdev->bandSurface).format, BMF_1BPP);
  EXPECT_EQ(info_of(pdev->bandSurface).size.cy, grey.size.cy);
}

TEST(BandSurface, NoBitmapEvenWithEightBands) {
  for (bool grey : {false, true}) {
    JobFixture f("KL600D");
    // Grey rendering: the first 8-bit surface is had, every 1-bit one fails.
    DriverPdev* pdev = f.enable(
        [grey](DriverDevmode& s) {
          s.priv.bandingMode = 0;
          s.priv.DefaultSet = 1;
          s.priv.privFlags = grey ? (s.priv.privFlags | 0x80000) : (s.priv.privFlags & ~0x80000u);
        },
        [grey] { KlFaultArm(KlFault::Surface, grey ? 1 : 0); });
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(f.surface(), nullptr) << grey;
    EXPECT_EQ(pdev->bandSurface, nullptr);
    EXPECT_EQ(pdev->greyBandSurface, nullptr);
    KlFaultDisarmAll();
  }
}

// An allocator over the engine that fails the first `failures` creations,
// recording every surface it made.
struct FailingAllocator {
  explicit FailingAllocator(int f) : failures(f) {}
  int failures;
  int calls = 0;
  std::vector<SIZEL> asked;
  std::vector<HSURF> made;
  static HSURF create(void* context, SIZEL size, ULONG format, FLONG flags) {
    auto* self = static_cast<FailingAllocator*>(context);
    self->asked.push_back(size);
    if (self->calls++ < self->failures) return nullptr;
    HSURF s = engine_allocator().create(nullptr, size, format, flags);
    self->made.push_back(s);
    return s;
  }
  SurfaceAllocator allocator() { return {create, this}; }
};

bool alive(HSURF s) {
  KlSurfaceInfo info{};
  return kl_engine_surface_info(s, &info);
}

TEST(BandSurface, RetriesWithOneBandMoreUpToEight) {
  TempSystemRoot root;
  const BandGeometry page{4961, 7016, false, false};
  for (int failures = 0; failures <= 8; ++failures) {
    FailingAllocator a(failures);
    BandSurfaces s{};
    bool ok = create_band_surfaces(page, 1, false, BMF_TOPDOWN, a.allocator(), &s);
    ASSERT_EQ(ok, failures < 8) << failures;
    ASSERT_EQ(a.asked.size(), static_cast<std::size_t>(failures < 8 ? failures + 1 : 8));
    for (std::size_t k = 0; k < a.asked.size(); ++k) {
      EXPECT_EQ(a.asked[k].cy, static_cast<LONG>((7016 + k) / (k + 1))) << failures << " " << k;
      EXPECT_EQ(a.asked[k].cx, 4968);
    }
    if (ok) {
      EXPECT_EQ(s.layout.count, failures + 1);
      EXPECT_EQ(s.mono, a.made.back());
      EngDeleteSurface(s.mono);
    }
  }
}

TEST(BandSurface, GreyAttemptNeedsBothSurfaces) {
  TempSystemRoot root;
  // The 8-bit surface of the first attempt is had, its 1-bit partner is
  // not: the pair is given up and the next attempt makes both.
  FailingAllocator a(0);
  struct Script {
    FailingAllocator* a;
    static HSURF create(void* context, SIZEL size, ULONG format, FLONG flags) {
      auto* self = static_cast<Script*>(context);
      if (self->a->asked.size() == 1) {  // the first attempt's 1-bit surface
        self->a->asked.push_back(size);
        return nullptr;
      }
      return FailingAllocator::create(self->a, size, format, flags);
    }
  } script{&a};
  BandSurfaces s{};
  ASSERT_TRUE(create_band_surfaces({1000, 1000, false, false}, 1, true, BMF_TOPDOWN,
                                   {Script::create, &script}, &s));
  EXPECT_EQ(s.layout.count, 2);
  ASSERT_EQ(a.made.size(), 3u);
  EXPECT_FALSE(alive(a.made[0]));  // the first attempt's grey surface is gone
  EXPECT_EQ(s.grey, a.made[1]);
  EXPECT_EQ(s.mono, a.made[2]);
  EngDeleteSurface(s.grey);
  EngDeleteSurface(s.mono);
}

TEST(BandSurface, PosterTilesOneByOne) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.MultiPage = -4;
    s.priv.posterMode = 1;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(pdev->posterTiles, 4);
  ASSERT_EQ(pdev->band.posterSurface, 0u);
  PagePixels page = page_pixels(pdev);
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
  std::vector<POINTL> origins = run_page(pdev, f.so(), true);
  ASSERT_EQ(origins.size(), 4u * pdev->band.count);
  const LONG n = pdev->band.count;
  const POINTL tiles[4] = {{0, 0}, {page.width, 0}, {0, page.height}, {page.width, page.height}};
  for (LONG t = 0; t < 4; ++t) {
    for (LONG i = 0; i < n; ++i) {
      EXPECT_EQ(origins[t * n + i].x, tiles[t].x) << t << " " << i;
      EXPECT_EQ(origins[t * n + i].y, tiles[t].y + i * pdev->band.size) << t << " " << i;
    }
  }
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  std::string out = f.finish_job();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 4);  // each tile is a page
}

// A page 1000 pixels across its bands, in 3 bands of 334 (the last 332).
DriverPdev three_bands(BYTE landscape, BYTE bottomUp, BYTE mirroredRows) {
  DriverPdev pdev{};
  pdev.landscapeSwap = landscape;
  pdev.band.count = 3;
  pdev.band.size = 334;
  pdev.band.lastSize = 332;
  pdev.band.pageExtent = 1000;
  pdev.band.bottomUp = bottomUp;
  pdev.band.mirroredRows = mirroredRows;
  return pdev;
}

// Where each band of a page 1000 pixels across goes, in the order the
// bands are drawn. A bottom-up page's bands come bottom band first, so band
// i starts i bands down the printed (turned) page and the short band is the
// last printed. Landscape strips run from the right edge, each cursor at
// its strip's right edge; with mirrored rows (a turned or mirrored page)
// they run from the left, the shorter strip (before the left edge by 2)
// first.
TEST(BandPlacement, BandsInTheOrderTheyArePrinted) {
  const struct {
    BYTE landscape, bottomUp, mirroredRows;
    LONG position[3];
    LONG shortBand;
  } cases[] = {
      {0, 0, 0, {0, 334, 668}, 2},
      {0, 1, 0, {0, 334, 668}, 2},
      {1, 0, 0, {1000, 666, 332}, 2},
      {1, 1, 1, {332, 666, 1000}, 0},
  };
  for (const auto& c : cases) {
    DriverPdev pdev = three_bands(c.landscape, c.bottomUp, c.mirroredRows);
    for (LONG i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "landscape " << int{c.landscape} << ", bottom-up " << int{c.bottomUp}
                                      << ", mirrored " << int{c.mirroredRows} << ", band " << i);
      pdev.band.index = i;
      const BandPlacement p = band_placement(&pdev);
      EXPECT_EQ(p.positionX, c.landscape != 0);
      EXPECT_EQ(p.position, c.position[i]);
      if (c.landscape) {
        EXPECT_EQ(p.pageOffset, c.position[i]);
      }
      EXPECT_EQ(p.rows, i == c.shortBand ? 332 : 334);
    }
  }
}

TEST(RasterDispatch, MethodByLanguageResolutionAndState) {
  struct Case {
    DispatchInputs in;
    BandMethod method;
    bool shift;
  } cases[] = {
      // pcl, r, nup, poster, binding, dup1200, advanced, 1028
      {{true, 1200, true, false, true, true, true, true}, BandMethod::NupCompose, false},
      {{true, 1200, false, true, false, false, false, false}, BandMethod::PosterCompose, false},
      {{true, 1200, false, false, true, false, false, false}, BandMethod::Row1200, true},
      {{true, 1200, false, false, false, true, true, false}, BandMethod::Binding1200, false},
      {{true, 1200, false, false, false, false, true, true}, BandMethod::Advanced, false},
      {{true, 1200, false, false, false, false, false, true}, BandMethod::Row1200, false},
      {{true, 600, true, false, false, false, true, true}, BandMethod::Compression1028, false},
      {{true, 600, true, false, false, false, true, false}, BandMethod::NupCompose, false},
      {{true, 600, false, true, false, false, false, false}, BandMethod::PosterCompose, false},
      // A poster surface is cut into tiles even where 1028 sends the pages.
      {{true, 600, false, true, false, false, true, true}, BandMethod::PosterCompose, false},
      {{true, 600, false, false, true, false, true, false}, BandMethod::Advanced, true},
      {{true, 300, false, false, true, false, false, true}, BandMethod::Row, true},
      {{true, 600, false, false, false, false, false, false}, BandMethod::Row, false},
      {{false, 600, true, false, false, false, true, true}, BandMethod::NupCompose, false},
      {{false, 600, false, true, false, false, false, false}, BandMethod::PosterCompose, false},
      {{false, 1200, false, false, true, false, true, true}, BandMethod::Hbp, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    MethodChoice m = choose_band_method(c.in);
    EXPECT_EQ(m.method, c.method) << "case " << index;
    EXPECT_EQ(m.shiftFirst, c.shift) << "case " << index;
    ++index;
  }
}

}  // namespace
