// The settings derivation as a device context sees it: fit to paper,
// user-size limits, poster and N-up resolution limits, zoom by percentage.
#include <gtest/gtest.h>

#include "entry/ddi.h"
#include "pdev/settings_derivation.h"
#include "pdev_fixture.h"

namespace {

using Change = std::function<void(DriverDevmode&)>;
using Check = std::function<void(const DriverPdev&)>;

// One row of the table: the fixture installs `model`, `change` edits that model's default record
// before DrvEnablePDEV, and `check` reads the enabled context, so each row sees only its own edits
// on top of the model's defaults.
struct Case {
  const char* name;
  const char* model;
  Change change;
  Check check;
};

// Marks the record as user-sized in both places: the public fields with their dmFields bits, and
// the private custom width and height, all in tenths of a millimetre as the rows below use them.
void set_user_size(DriverDevmode& r, WORD width, WORD height) {
  r.dm.dmPaperSize = DMPAPER_USER;
  r.dm.dmPaperWidth = static_cast<short>(width);
  r.dm.dmPaperLength = static_cast<short>(height);
  r.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  r.priv.customPaperWidth = width;
  r.priv.customPaperHeight = height;
}

TEST(SettingsDerivation, Table) {
  const Case cases[] = {
      {"A3 is fitted to the fit paper", "KL600D",
       [](DriverDevmode& r) {
         r.dm.dmPaperSize = DMPAPER_A3;
         r.priv.Scaling = 0;
         r.priv.FitPaperSize = DMPAPER_LETTER;
       },
       [](const DriverPdev& p) {
         // Scaling 0 becomes 1. The derivation keeps the requested A3 in priv.paper and moves the
         // fit paper, Letter, into dmPaperSize, so the page names follow Letter.
         EXPECT_EQ(p.settings.priv.Scaling, 1);
         EXPECT_EQ(p.settings.priv.paper, DMPAPER_A3);
         EXPECT_EQ(p.settings.dm.dmPaperSize, DMPAPER_LETTER);
         EXPECT_EQ(std::u16string(p.page.paperName), std::u16string(p.zoomTarget.paperName));
         EXPECT_STREQ(p.page.paperNameAnsi, "Letter");
       }},
      {"user size 2159 x 4064 is printed as is", "KL600D",
       [](DriverDevmode& r) { set_user_size(r, 2159, 4064); },
       [](const DriverPdev& p) {
         EXPECT_EQ(p.settings.priv.Scaling, 0);
         EXPECT_EQ(p.page.paperIndex, kCustomPaperIndex);
       }},
      // The settings keep a user size within the model's custom page size
      // limits (216..612 by 360..1008 points: 2159 x 3556 tenths at most),
      // so a size the automatic fit would take no longer reaches it.
      {"user size 2160 wide keeps to the model's limits and is printed as is", "KL600D",
       [](DriverDevmode& r) { set_user_size(r, 2160, 4064); },
       [](const DriverPdev& p) {
         // Each side is clamped to its maximum, 2160 to 2159 and 4064 to 3556; with both in range,
         // Scaling stays 0 and the custom paper index is used.
         EXPECT_EQ(p.settings.priv.Scaling, 0);
         EXPECT_EQ(p.settings.priv.customPaperWidth, 2159);
         EXPECT_EQ(p.settings.priv.customPaperHeight, 3556);
         EXPECT_EQ(p.page.paperIndex, kCustomPaperIndex);
       }},
      {"user size 4065 long keeps to the model's limits and is printed as is", "KL600D",
       [](DriverDevmode& r) { set_user_size(r, 2159, 4065); },
       [](const DriverPdev& p) {
         // Only the length is over here, 4065 against 3556, and the clamp reaches the public
         // dmPaperLength too.
         EXPECT_EQ(p.settings.priv.Scaling, 0);
         EXPECT_EQ(p.settings.dm.dmPaperLength, 3556);
       }},
      {"model that fits nothing itself keeps A3", "KL1200",
       [](DriverDevmode& r) {
         r.dm.dmPaperSize = DMPAPER_A3;
         // The same A3 request on this model leaves Scaling at 0, unlike the first row.
         r.priv.Scaling = 0;
       },
       [](const DriverPdev& p) { EXPECT_EQ(p.settings.priv.Scaling, 0); }},
      {"25-tile poster at 600 dpi halves once", "KL600D",
       [](DriverDevmode& r) {
         // A negative MultiPage asks for a poster of that many tiles, 25 here, which shows in
         // posterTiles while pagesPerSheet stays 0.
         r.priv.MultiPage = -25;
         r.priv.posterMode = 0x80;
         r.dm.dmPrintQuality = 600;
       },
       [](const DriverPdev& p) {
         // With this posterMode the quality halves once, 600 to 300, and the logical resolution is
         // 300 times the 5 tiles a side: 1500.
         EXPECT_EQ(p.posterTiles, 25);
         EXPECT_EQ(p.pagesPerSheet, 0);
         EXPECT_EQ(p.settings.dm.dmPrintQuality, 300);
         EXPECT_EQ(p.logicalResolution, 1500u);
       }},
      {"4-tile poster without the reduce bit keeps 600 dpi", "KL600D",
       [](DriverDevmode& r) {
         r.priv.MultiPage = -4;
         r.priv.posterMode = 0;
         r.dm.dmPrintQuality = 600;
       },
       [](const DriverPdev& p) {
         // With posterMode 0 the quality stays 600, and 4 tiles, 2 a side, give 2 x 600 = 1200.
         EXPECT_EQ(p.settings.dm.dmPrintQuality, 600);
         EXPECT_EQ(p.logicalResolution, 1200u);
       }},
      {"N-up 4 at 1200 x 600 renders at plain 600 dpi", "KL1200",
       [](DriverDevmode& r) {
         r.priv.MultiPage = 4;
         r.dm.dmPrintQuality = 1200;
       },
       [](const DriverPdev& p) {
         // N-up on this model drops 1200 to 600 and clears both halfResolution and ResExt, so the
         // pages render at a square 600 dpi.
         EXPECT_EQ(p.pagesPerSheet, 4);
         EXPECT_EQ(p.settings.dm.dmPrintQuality, 600);
         EXPECT_EQ(p.halfResolution, 0);
         EXPECT_EQ(p.settings.priv.ResExt, 0);
       }},
      {"1200 dpi alone keeps the 1200 x 600 marker", "KL1200",
       [](DriverDevmode& r) { r.dm.dmPrintQuality = 1200; },
       [](const DriverPdev& p) {
         // Without N-up, 1200 stays, halfResolution holds 600 as the row's 1200 x 600 marker, and
         // the logical resolution is 1200.
         EXPECT_EQ(p.settings.dm.dmPrintQuality, 1200);
         EXPECT_EQ(p.halfResolution, 600);
         EXPECT_EQ(p.logicalResolution, 1200u);
       }},
      {"automatic settings: grey rendering at 600 dpi turns device fonts off", "KL600D",
       [](DriverDevmode& r) {
         // DefaultSet 0 lets the derivation pick settings: at 600 dpi it sets grey rendering and
         // drops the device fonts asked for, leaving none to report.
         r.priv.DefaultSet = 0;
         r.dm.dmPrintQuality = 600;
         r.priv.privFlags |= PRIV_USE_DEVICE_FONTS;
       },
       [](const DriverPdev& p) {
         EXPECT_TRUE(p.settings.priv.privFlags & PRIV_IMPROVE_GRAY);
         EXPECT_FALSE(p.settings.priv.privFlags & PRIV_USE_DEVICE_FONTS);
         EXPECT_EQ(p.deviceFontCount, 0u);
       }},
      {"manual settings keep device fonts", "KL600D",
       [](DriverDevmode& r) {
         // DefaultSet 1 keeps the flags as given; grey rendering is cleared here so only the
         // device font choice is tested.
         r.priv.DefaultSet = 1;
         r.priv.privFlags = (r.priv.privFlags | PRIV_USE_DEVICE_FONTS) & ~PRIV_IMPROVE_GRAY;
       },
       [](const DriverPdev& p) {
         EXPECT_TRUE(p.settings.priv.privFlags & PRIV_USE_DEVICE_FONTS);
         EXPECT_GT(p.deviceFontCount, 0u);
       }},
      {"a held job turns manual duplex off", "KLHB20",
       [](DriverDevmode& r) {
         // On this model these job flags, the 0x100 bit of MDuplex and duplex value 2 lead the
         // derivation to simplex and to clearing that MDuplex bit.
         r.priv.mopyFlags = 0x101;
         r.priv.MDuplex = 0x100;
         r.dm.dmDuplex = 2;
         r.dm.dmFields |= DM_DUPLEX;
       },
       [](const DriverPdev& p) {
         EXPECT_EQ(p.settings.dm.dmDuplex, DMDUP_SIMPLEX);
         EXPECT_EQ(p.settings.priv.MDuplex & 0x100, 0);
       }},
  };
  // Each row gets its own fixture, hence its own system root and printer; an ASSERT failure ends
  // the whole test, not just the row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdevFixture fx(c.model);
    DriverPdev* pdev = fx.enable(c.change);
    ASSERT_NE(pdev, nullptr);
    c.check(*pdev);
    // Disabled here, before the fixture's destructor closes the printer and frees the model data.
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

// The merge makes ScalingSize follow dmScale, so a zoom percentage only
// reaches the derivation on a record changed after merging.
TEST(SettingsDerivation, ZoomByPercentage) {
  PdevFixture fx("KL600D");
  DriverPdev* pdev = fx.enable([](DriverDevmode& r) { r.dm.dmPrintQuality = 600; });
  ASSERT_NE(pdev, nullptr);
  // Enable has already derived once; these edits go straight into the live settings, past the
  // merge, and the derivation is then run again.
  pdev->settings.dm.dmScale = 100;
  pdev->settings.priv.Scaling = 2;
  pdev->settings.priv.ScalingSize = 50;
  // With Scaling 2 the derivation takes ScalingSize over dmScale: dmScale becomes 50, logicalScale
  // 128 is 50 percent of 256, and the resolution is 600 x 50 / 100 = 300.
  ASSERT_TRUE(derive_settings(pdev));
  EXPECT_EQ(pdev->settings.dm.dmScale, 50);
  EXPECT_EQ(pdev->logicalScale, 128);
  EXPECT_EQ(pdev->logicalResolution, 300u);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

}  // namespace
