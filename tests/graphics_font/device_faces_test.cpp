// The device-face list of a device context: how many faces it offers, the
// default fonts DEVINFO names with them, the faces in the model's order,
// and a failed load failing DrvEnablePDEV.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/model/model_data.h"
#include "common/model/model_layout.h"
#include "common/settings/printer_settings.h"
#include "engine/eng_modules.h"
#include "entry/ddi.h"
#include "entry/process_state.h"
#include "font/device_fonts.h"
#include "font/font_resource.h"
#include "font_dc.h"
#include "kernel/errors.h"
#include "kernel/fault.h"

namespace {

constexpr DWORD kJunk = 0xDEADBEEF;

std::u16string face_name(const LOGFONTW& f) { return std::u16string(f.lfFaceName); }

TEST(DeviceFaces, CountIsTheModelsFontsUnlessTheCodePageOrTheSettingsSayNone) {
  FontDc dc;
  struct Case {
    DWORD settingsFlags;
    DWORD privFlags;
    ULONG count;
  };
  const Case cases[] = {
      {0, PRIV_USE_DEVICE_FONTS, kFaceCount},
      {PSET_NOT_1252, PRIV_USE_DEVICE_FONTS, 0},
      {0, 0, 0},
      {PSET_NOT_1252 | PSET_METRIC, 0, 0},
  };
  for (const Case& c : cases) {
    PrinterSettings ps{};
    ps.settingsFlags = c.settingsFlags;
    PrivateSettings priv{};
    priv.privFlags = c.privFlags;
    EXPECT_EQ(device_face_count(ps, priv, dc.model()), c.count)
        << std::hex << c.settingsFlags << " " << c.privFlags;
  }
  PrinterSettings ps{};
  PrivateSettings priv{};
  priv.privFlags = PRIV_USE_DEVICE_FONTS;
  EXPECT_EQ(device_face_count(ps, priv, nullptr), 0u);
}

TEST(DeviceFaces, DevinfoOffersTheFacesAndTheirDefaultFonts) {
  FontDc dc;
  DriverPdev* pdev = dc.enable(600);
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(pdev->deviceFontCount, kFaceCount);
  EXPECT_EQ(dc.dev_.cFonts, kFaceCount);
  // 10 points at 600 dpi: (10 * 600 + 36) / 72 = 83.
  EXPECT_EQ(dc.dev_.lfDefaultFont.lfHeight, -83);
  EXPECT_EQ(dc.dev_.lfDefaultFont.lfWeight, 400);
  EXPECT_EQ(dc.dev_.lfDefaultFont.lfPitchAndFamily, 0x31);
  EXPECT_EQ(face_name(dc.dev_.lfDefaultFont), u"Brougham");
  EXPECT_EQ(face_name(dc.dev_.lfAnsiFixFont), u"Brougham");
  EXPECT_EQ(dc.dev_.lfAnsiFixFont.lfPitchAndFamily, 0x31);
  EXPECT_EQ(face_name(dc.dev_.lfAnsiVarFont), u"Arial");
  EXPECT_EQ(dc.dev_.lfAnsiVarFont.lfPitchAndFamily, 0x22);
  EXPECT_EQ(dc.dev_.lfAnsiVarFont.lfHeight, -83);

  // Without the printer's fonts there are none, and no default fonts.
  DriverPdev* none = dc.enable(600, [](DriverDevmode& r) { r.priv.privFlags &= ~PRIV_USE_DEVICE_FONTS; });
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(dc.dev_.cFonts, 0u);
  EXPECT_EQ(dc.dev_.lfDefaultFont.lfFaceName[0], 0);
  SetLastError(kJunk);
  ULONG_PTR id = 7;
  EXPECT_EQ(DrvQueryFont(reinterpret_cast<DHPDEV>(none), 0, 1, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(id, 0u);
}

TEST(DeviceFaces, FacesFollowTheModelsFontListAndOnlyBitmapFacesAreCopied) {
  FontDc dc;
  // The model's list: unknown and repeated names were dropped.
  ASSERT_EQ(model_font_count(dc.model()), static_cast<int>(kFaceCount));
  DriverPdev* pdev = dc.enable(300);
  ASSERT_NE(pdev, nullptr);
  HANDLE module = graphics_process_state().module;
  for (ULONG f = 1; f <= kFaceCount; ++f) {
    const int number = kFaceResources[f - 1];
    SCOPED_TRACE("face " + std::to_string(f) + ", resource " + std::to_string(number));
    EXPECT_EQ(model_font_at(dc.model(), static_cast<int>(f - 1))->number, number);
    ULONG size = 0;
    void* resource = EngFindResource(module, number, kFontMetricResourceType, &size);
    ASSERT_NE(resource, nullptr);
    void* face = device_face(pdev, f);
    ASSERT_NE(face, nullptr);
    const bool bitmap = number == 63 || number == 77 || number == 73;
    if (bitmap) {
      EXPECT_NE(face, resource);
      EXPECT_EQ(std::memcmp(face, resource, size), 0);
    } else {
      EXPECT_EQ(face, resource);
    }
  }
  EXPECT_EQ(device_face(pdev, 0), nullptr);
  EXPECT_EQ(device_face(pdev, kFaceCount + 1), nullptr);
  // "Utah-Bold" is resource 10: the bold Utah face.
  const IFIMETRICS* utahBold = font_metrics(device_face(pdev, 11));
  EXPECT_EQ(utahBold->usWinWeight, 700);
  EXPECT_EQ(utahBold->fsSelection, FM_SEL_BOLD);
}

// Each allocation DrvEnablePDEV makes, failed in turn: a failed copy of a
// bitmap face fails the device context as any other, leaving nothing
// behind (the sanitizer checks the leaks).
TEST(DeviceFaces, AFailedAllocationFailsTheDeviceContextCleanly) {
  FontDc dc;
  bool succeeded = false;
  LONG failures = 0;
  for (LONG n = 0; n < 400 && !succeeded; ++n) {
    KlFaultArm(KlFault::Memory, n);
    DriverPdev* pdev = dc.enable(600);
    KlFaultDisarmAll();
    succeeded = pdev != nullptr;
    failures += succeeded ? 0 : 1;
    if (pdev) {
      EXPECT_EQ(pdev->deviceFontCount, kFaceCount);
    }
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GT(failures, 3);  // the three face copies come last
}

}  // namespace
