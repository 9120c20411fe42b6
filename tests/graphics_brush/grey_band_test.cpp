// The grey band's reduction to one bit per pixel, checked against the
// threshold matrices' published rows, and grey pages through the band
// flow under automatic settings.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "band/grey_conversion.h"
#include "driver_dc.h"
#include "engine/eng_surface.h"
#include "engine_test_util.h"
#include "entry/ddi.h"
#include "kernel/errors.h"
#include "reader/job_reader.h"

namespace {

using engine_test::row_of;

using engine_test::Bitmap;

struct Resolution {
  const char* model;
  short dpi;
};

// Device contexts at the three resolutions of the matrices, kept for the
// whole table.
class GreyBand : public ::testing::Test {
 protected:
  DriverPdev* at(short dpi) {
    DriverDc& dc = dpi == 1200 ? dc1200_ : dpi == 300 ? dc300_ : dc600_;
    if (!pdevs_[dpi]) pdevs_[dpi] = dc.enable([&](DriverDevmode& s) { s.dm.dmPrintQuality = dpi; });
    EXPECT_EQ(pdevs_[dpi]->settings.dm.dmPrintQuality, dpi);
    return pdevs_[dpi];
  }
  DriverDc dc600_{"KL600D"};
  DriverDc dc300_{"KL600D"};
  DriverDc dc1200_{"KL1200"};
  DriverPdev* pdevs_[1201] = {};
};

int white_dots(const SURFOBJ* mono, LONG width, LONG height) {
  int n = 0;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) n += (row_of(mono, y)[x / 8] >> (7 - x % 8)) & 1;
  return n;
}

// One row of one level; the expected bytes follow from the matrices' first
// two rows (600 dpi row 0: 244 160 98 18 1 23 71 229 240 157 96 15 1 26 74
// 233; row 1: 201 180 122 142 90 43 55 104 197 176 119 146 92 46 58 106;
// 1200 dpi row 0: 80 96 113 158 150 136 128 76 68 37 66 110 93 85 46 64;
// the ordered matrix's row 0: 1 128 32 160 8 136 40 168, twice).
TEST_F(GreyBand, RowsFollowTheMatrixOfTheResolution) {
  struct Case {
    short dpi;
    POINTL origin;
    LONG width;
    BYTE level;
    BYTE out[2];
  };
  const Case cases[] = {
      {600, {0, 0}, 16, 255, {0xFF, 0xFF}},
      {600, {0, 0}, 16, 0, {0x00, 0x00}},
      {600, {0, 0}, 16, 100, {0x3E, 0x3E}},
      {600, {0, 1}, 16, 100, {0x0E, 0x0E}},
      {600, {0, 17}, 16, 100, {0x0E, 0x0E}},   // a later band: page row 17
      {600, {2, 0}, 16, 100, {0xF8, 0xF8}},    // matrix columns from the page
      {600, {0, 0}, 12, 100, {0x3E, 0x3F}},    // past the width: white
      {1200, {0, 0}, 16, 100, {0xC1, 0xEF}},
      {1200, {0, 0}, 16, 255, {0xFF, 0xFF}},
      {300, {0, 0}, 16, 100, {0xAA, 0xAA}},
      {300, {0, 0}, 16, 0, {0x00, 0x00}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    DriverPdev* pdev = at(c.dpi);
    ASSERT_NE(pdev, nullptr);
    pdev->band.origin = c.origin;
    Bitmap grey(c.width, 1, BMF_8BPP);
    Bitmap mono(c.width, 1, BMF_1BPP);
    std::fill_n(row_of(grey.so, 0), c.width, c.level);
    ASSERT_TRUE(reduce_grey_band(pdev, grey.so, mono.so));
    EXPECT_EQ(row_of(mono.so, 0)[0], c.out[0]);
    EXPECT_EQ(row_of(mono.so, 0)[1], c.out[1]);
  }
}

// A whole 16 x 16 cell: the 1200- and 600-dpi matrices repeat their first
// two rows along the cell, so a level's white dots are 8 times those of
// the two rows (600 dpi at 100: 10 + 6; 1200 dpi at 100: 10 + 9); the
// ordered matrix (Bayer values times 4) has 33 of every 64 thresholds at
// or below 128.
TEST_F(GreyBand, CellsHoldTheDotsOfTheirLevel) {
  struct Case {
    short dpi;
    BYTE level;
    int white;
  };
  const Case cases[] = {{600, 100, 128}, {1200, 100, 152}, {300, 128, 132}, {600, 255, 256}, {300, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    DriverPdev* pdev = at(c.dpi);
    ASSERT_NE(pdev, nullptr);
    pdev->band.origin = {0, 0};
    Bitmap grey(16, 16, BMF_8BPP);
    Bitmap mono(16, 16, BMF_1BPP);
    for (LONG y = 0; y < 16; ++y) std::fill_n(row_of(grey.so, y), 16, c.level);
    ASSERT_TRUE(reduce_grey_band(pdev, grey.so, mono.so));
    EXPECT_EQ(white_dots(mono.so, 16, 16), c.white);
  }
}

TEST_F(GreyBand, SurfacesThatDoNotMatchAreRefused) {
  DriverPdev* pdev = at(600);
  ASSERT_NE(pdev, nullptr);
  Bitmap grey(16, 2, BMF_8BPP);
  Bitmap mono(16, 2, BMF_1BPP);
  Bitmap shorter(16, 1, BMF_1BPP);
  const struct {
    const SURFOBJ* grey;
    SURFOBJ* mono;
  } cases[] = {{mono.so, mono.so}, {grey.so, grey.so}, {grey.so, shorter.so}, {nullptr, mono.so}};
  for (const auto& c : cases) {
    SetLastError(engine_test::kJunkError);
    EXPECT_FALSE(reduce_grey_band(pdev, c.grey, c.mono));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// Automatic settings at 600 dpi render grey: a page drawn in grey is sent
// through the one-bit band, and the grey band is white again afterwards.
TEST(GreyPages, AutomaticSettingsPrintThroughTheGreyBand) {
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable([](DriverDevmode& s) {
    automatic(s);
    s.priv.bandingMode = 1;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(pdev->greyBandSurface, nullptr);
  SURFOBJ* grey = dc.so();
  ASSERT_EQ(grey->iBitmapFormat, BMF_8BPP);
  dc.job().start_job();
  ASSERT_TRUE(DrvStartDoc(grey, const_cast<LPWSTR>(u"grey"), 0));
  ASSERT_TRUE(DrvStartPage(grey));
  POINTL origin{};
  ASSERT_TRUE(DrvStartBanding(grey, &origin));
  int bands = 0;
  while (origin.x != -1 || origin.y != -1) {
    ASSERT_LT(++bands, 10);
    for (LONG y = 0; y < 32; ++y) std::fill_n(row_of(grey, y), 32, BYTE{128});
    SetLastError(engine_test::kJunkError);
    ASSERT_TRUE(DrvNextBand(grey, &origin)) << GetLastError();
    for (LONG y = 0; y < 32; ++y)
      for (LONG x = 0; x < 32; ++x) ASSERT_EQ(row_of(grey, y)[x], 255) << x << "," << y;
  }
  ASSERT_TRUE(DrvEndDoc(grey, 0));
  const std::string out = dc.job().finish_job();
  // The 32 x 32 square at level 128 through the 600-dpi matrix: its first
  // two rows have 10 and 10 thresholds at or below 128, so each 16 x 16
  // cell keeps 256 - 160 = 96 black dots.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.data());
  const std::vector<kl::reader::PageBitmap> pages = kl::reader::decode_pages({bytes, out.size()});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].black_count(), 4u * 96u);
}

}  // namespace
