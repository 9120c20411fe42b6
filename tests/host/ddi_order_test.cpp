// The host's DDI calls against a stand-in driver module loaded through
// LoadLibraryW: their order for banded and whole-page surfaces, the
// settings change through a new device context and DrvResetPDEV, a
// failing handler, and the pixels that reach the bands (portrait bands,
// landscape strips with a negative last origin, bottom-up and grey).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/settings/devmode_defaults.h"
#include "fake_driver_fixture.h"
#include "host/image_page_source.h"
#include "host/print_job.h"
#include "kernel/errors.h"
#include "kernel/paths.h"

namespace {

class DdiOrder : public FakeDriverTest {};

using Calls = std::vector<std::string>;

Calls concat(std::initializer_list<Calls> parts) {
  Calls out;
  for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Calls kStart = {"QueryDriverInfo", "EnableDriver", "EnablePDEV#1", "CompletePDEV#1", "EnableSurface#1",
                      "StartDoc#1(job)"};
const Calls kPortraitPage = {"StartPage#1", "StartBanding(0,0)", "NextBand(0,16)", "NextBand(0,32)",
                             "NextBand(0,48)", "NextBand(-1,-1)"};

TEST_F(DdiOrder, BandedDocumentRunsInGdiOrderAndReachesThePort) {
  ImagePageSource source;
  source.add(pattern_image(100, 60));
  source.add(pattern_image(100, 60));
  FakeDriverConfig config;  // 100 x 60, bands of 16 rows
  PrintResult r = print(config, &source);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 2);
  EXPECT_EQ(calls(), concat({kStart, kPortraitPage, kPortraitPage,
                             {"EndDoc#1(0)", "DisableSurface#1", "DisablePDEV#1", "DisableDriver"}}));
  EXPECT_EQ(root_.read_file("ports/fake.prn"), std::optional<std::string>("page\npage\nend\n"));
}

TEST_F(DdiOrder, WholePageSurfaceIsSentOnce) {
  ImagePageSource source;
  source.add(pattern_image(100, 60));
  FakeDriverConfig config;
  config.banding = false;
  PrintResult r = print(config, &source);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(calls(), concat({kStart, {"StartPage#1", "SendPage", "EndDoc#1(0)", "DisableSurface#1", "DisablePDEV#1",
                                      "DisableDriver"}}));
}

TEST_F(DdiOrder, SettingsChangeMakesANewDeviceContextThroughReset) {
  ImagePageSource source;
  for (int i = 0; i < 3; ++i) source.add(pattern_image(100, 60));
  DriverDevmode landscape;
  build_default_devmode(&landscape, kPrinter, nullptr, TRUE, nullptr);
  landscape.dm.dmOrientation = 2;
  FakeDriverConfig config;
  config.banding = false;
  PrintResult r = print(config, &source, {SettingsChange{1, landscape}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(calls(), concat({kStart,
                             {"StartPage#1", "SendPage", "EnablePDEV#2", "ResetPDEV#1#2", "CompletePDEV#2",
                              "EnableSurface#2", "DisableSurface#1", "DisablePDEV#1", "StartDoc#2(job)", "StartPage#2",
                              "SendPage", "StartPage#2", "SendPage", "EndDoc#2(0)", "DisableSurface#2",
                              "DisablePDEV#2", "DisableDriver"}}));
}

// The host gave the engine the driver's function table with the device,
// so a brush the driver needs realised comes back to DrvRealizeBrush.
TEST_F(DdiOrder, EngineCallsTheDriverBackThroughItsTable) {
  ImagePageSource source;
  source.add(pattern_image(100, 60));
  FakeDriverConfig config;
  config.banding = false;
  config.realize_brush = true;
  PrintResult r = print(config, &source);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(calls(), concat({kStart, {"StartPage#1", "RealizeBrush", "brush realised", "SendPage", "EndDoc#1(0)",
                                      "DisableSurface#1", "DisablePDEV#1", "DisableDriver"}}));
}

TEST_F(DdiOrder, FailingHandlerAbortsTheDocumentAndTearsDown) {
  ImagePageSource source;
  source.add(pattern_image(100, 60));
  FakeDriverConfig config;
  config.fail_start_page = true;
  PrintResult r = print(config, &source);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.last_error, ERROR_CALL_NOT_IMPLEMENTED);
  EXPECT_NE(r.error.find("DrvStartPage"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("not built"), std::string::npos) << r.error;
  EXPECT_EQ(calls(), concat({kStart, {"StartPage#1", "EndDoc#1(1)", "DisableSurface#1", "DisablePDEV#1",
                                      "DisableDriver"}}));
  // The aborted job leaves no port file behind.
  EXPECT_FALSE(root_.read_file("ports/fake.prn").has_value());
}

TEST_F(DdiOrder, InstalledModuleIsPreferredToTheBuildsOne) {
  // The printer's driver names FAKE.DLL; once the driver directory holds
  // it, it is the module that prints.
  std::string posix;
  ASSERT_TRUE(kl_map_path(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\FAKE.DLL", posix));
  root_.write_file("Windows/System32/spool/drivers/x64/3/.keep", "");
  std::filesystem::copy_file(FAKE_DDI_DRIVER_PATH, posix);
  ImagePageSource source;
  source.add(pattern_image(100, 60));
  FakeDriverConfig config;
  config.banding = false;
  configure_(&config);
  PrintRequest req;
  req.printer = kPrinter;
  req.source = &source;
  PrintResult r = print_document(req);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.module_origin, "the printer's installed driver");
  // The copy is a module of its own: the test's loaded one saw nothing.
  EXPECT_TRUE(calls().empty());
}

TEST_F(DdiOrder, BandsCarryThePictureShiftedAndCropped) {
  struct Case {
    const char* name;
    bool landscape;
    bool bottom_up;
    ULONG format;
    FLONG hooks;
  };
  const Case cases[] = {
      {"portrait bands", false, false, BMF_1BPP, 0},
      {"portrait bands, bottom-up, copy hooked", false, true, BMF_1BPP, HOOK_COPYBITS},
      {"landscape strips from the right", true, false, BMF_1BPP, 0},
      {"landscape strips, bottom-up grey", true, true, BMF_8BPP, 0},
      {"portrait grey bands", false, false, BMF_8BPP, HOOK_COPYBITS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A picture larger than the page: the page keeps its top-left part.
    const MonoImage img = pattern_image(113, 71);
    ImagePageSource source;
    source.add(img);
    FakeDriverConfig config;
    config.landscape = c.landscape;
    config.bottom_up = c.bottom_up;
    config.format = c.format;
    config.hooks = c.hooks;
    PrintResult r = print(config, &source);
    ASSERT_TRUE(r.ok) << r.error;
    if (c.landscape) {
      // Strips of 16 from the right of a 100-pixel page: the last one
      // starts left of the page.
      const Calls& all = calls();
      EXPECT_NE(std::find(all.begin(), all.end(), "StartBanding(84,0)"), all.end());
      EXPECT_NE(std::find(all.begin(), all.end(), "NextBand(-12,0)"), all.end());
    }
    const FakeDriverState& s = state();
    EXPECT_EQ(s.spilled, 0);
    ASSERT_EQ(s.page.size(), 60u);
    for (LONG y = 0; y < 60; ++y)
      for (LONG x = 0; x < 100; ++x)
        ASSERT_EQ(s.page[static_cast<size_t>(y)][static_cast<size_t>(x)], img.black(x, y)) << x << "," << y;
  }
}

}  // namespace
