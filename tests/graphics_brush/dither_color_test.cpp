// DrvDitherColor on the three surface set-ups, and the grey patterns built
// into the driver (white dots grow with the level, from none to all).
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "brush/dither_color.h"
#include "driver_dc.h"
#include "entry/ddi.h"
#include "kernel/errors.h"

namespace {

constexpr DWORD kJunk = 0xDEADBEEF;
constexpr ULONG kGrey128 = 0x808080;

// The level-128 rows of each pattern group, as the driver's patterns are
// designed: a clustered dot, a cell in two halves, a dispersed pattern.
constexpr WORD kRows272[16] = {0x3E3E, 0x2F2F, 0x4F4F, 0xC7C7, 0xE3E3, 0xF2F2, 0xF0F0, 0x7C7C,
                               0x3E3E, 0x2F2F, 0x4F4F, 0xC7C7, 0xE3E3, 0xF2F2, 0xF0F4, 0x7C7C};
constexpr WORD kRows528[16] = {0xFFE3, 0xFF81, 0xFF01, 0xFF00, 0xFF00, 0xFF80, 0xFF81, 0xFFC7,
                               0xE3FF, 0x81FF, 0x01FF, 0x00FF, 0x00FF, 0x80FF, 0x81FF, 0xC7FF};
constexpr WORD kRows784[16] = {0xEAEA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555,
                               0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};

TEST(DitherColor, GreyOnTheOneBitBandIsThePatternOfTheResolution) {
  struct Case {
    const char* model;
    short dpi;
    const WORD* rows;
  };
  const Case cases[] = {{"KL600D", 600, kRows272}, {"KL600D", 300, kRows784}, {"KL1200", 1200, kRows528}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    DriverDc dc(c.model);
    DriverPdev* pdev = dc.enable([&](DriverDevmode& s) { s.dm.dmPrintQuality = c.dpi; });
    ASSERT_NE(pdev, nullptr);
    ASSERT_EQ(pdev->settings.dm.dmPrintQuality, c.dpi);
    ASSERT_EQ(pdev->ditherWidth, 32);
    ULONG cell[16] = {};
    EXPECT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(pdev), 0, kGrey128, cell), DCR_DRIVER);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(cell[i], c.rows[i] | static_cast<ULONG>(c.rows[i]) << 16) << "row " << i;
  }
}

TEST(DitherColor, BlackAndWhiteNeedNoPattern) {
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable();
  ASSERT_NE(pdev, nullptr);
  pdev->module = nullptr;  // the resources are not touched
  const DHPDEV d = reinterpret_cast<DHPDEV>(pdev);
  ULONG cell[17];
  for (ULONG rgb : {0x000000u, 0xFFFFFFu}) {
    std::fill(std::begin(cell), std::end(cell), 0x5A5A5A5Au);
    EXPECT_EQ(DrvDitherColor(d, 0, rgb, cell), DCR_DRIVER);
    const ULONG want = rgb ? 0xFFFFFFFFu : 0u;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(cell[i], want) << rgb << " row " << i;
    EXPECT_EQ(cell[16], 0x5A5A5A5Au);
  }
  // A grey without its pattern resource is left to GDI.
  EXPECT_EQ(DrvDitherColor(d, 0, kGrey128, cell), DCR_HALFTONE);
}

TEST(DitherColor, GreyBandCellsHoldTheGreyLevel) {
  struct Case {
    ULONG rgb;
    BYTE level;
  };
  // Level = (59 green + 11 blue + 30 red) / 100.
  const Case cases[] = {{0x0000FF, 76}, {0x00FF00, 150}, {0xFF0000, 28}, {0x808080, 128}, {0xFFFFFF, 255}};
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable(automatic);
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(pdev->ditherFormat, BMF_8BPP);
  ASSERT_EQ(pdev->ditherWidth, 8);
  ASSERT_EQ(pdev->ditherHeight, 8);
  for (const Case& c : cases) {
    BYTE cell[8 * 8 + 4];
    std::fill(std::begin(cell), std::end(cell), BYTE{0x11});
    EXPECT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(pdev), 0, c.rgb, reinterpret_cast<ULONG*>(cell)),
              DCR_DRIVER);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(cell[i], c.level) << c.rgb << " byte " << i;
    EXPECT_EQ(cell[64], 0x11);
  }
}

TEST(DitherColor, OtherCellsAndForeignContexts) {
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable([](DriverDevmode& s) {
    s.priv.privFlags |= PRIV_HALFTONE;
    s.priv.halftoneInfo.HTPatternSize = 7;
  });
  ASSERT_NE(pdev, nullptr);
  ULONG cell[64] = {};
  EXPECT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(pdev), 0, kGrey128, cell), DCR_HALFTONE);

  pdev->trailingSignature = 0;
  SetLastError(kJunk);
  EXPECT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(pdev), 0, kGrey128, cell), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  pdev->trailingSignature = kDriverPdevSignature;
  SetLastError(kJunk);
  EXPECT_EQ(DrvDitherColor(nullptr, 0, kGrey128, cell), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The patterns as built: 8192 bytes, level 0 black, level 255 white, each
// level's white dots a superset of the level below, and at level 128 the
// dots its rows hold (157, 160 and 130: the rows are the design).
TEST(GreyPatterns, WhiteDotsGrowFromNoneToAll) {
  struct Case {
    int name;
    int dots128;
  };
  const Case cases[] = {{272, 157}, {528, 160}, {784, 130}};
  DriverDc dc("KL600D");
  ASSERT_NE(dc.module(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ULONG size = 0;
    const auto* data = static_cast<const BYTE*>(EngFindResource(dc.module(), c.name, kGreyPatternType, &size));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, kGreyPatternSize);
    std::vector<WORD> previous(16, 0);
    for (int g = 0; g < 256; ++g) {
      int dots = 0;
      for (int i = 0; i < 16; ++i) {
        const WORD row = static_cast<WORD>(data[g * 32 + 2 * i] | data[g * 32 + 2 * i + 1] << 8);
        ASSERT_EQ(row & previous[i], previous[i]) << "level " << g << " row " << i;
        previous[i] = row;
        dots += std::popcount(row);
      }
      const int want = g == 0 ? 0 : g == 128 ? c.dots128 : g == 255 ? 256 : dots;
      EXPECT_EQ(dots, want) << "level " << g;
    }
  }
}

}  // namespace
