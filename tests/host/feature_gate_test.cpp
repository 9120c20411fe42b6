// Defaults that ask for unbuilt work: turned off with a note when the user
// did not name them, refused when they did.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/settings/devmode_defaults.h"
#include "host/feature_gate.h"
#include "host/job_settings.h"

namespace {

DriverDevmode defaults() {
  DriverDevmode d;
  build_default_devmode(&d, u"P", nullptr, TRUE, nullptr);
  d.priv.printerCaps |= 0x8000;  // PCL
  return d;
}

TEST(FeatureGate, UnnamedDefaultsAreTurnedOffWithANoteNamedOnesRefused) {
  struct Case {
    const char* name;
    short dpi;
    WORD gmode;
    std::vector<std::string> named;
    std::size_t notes;   // notes from avoid_unbuilt_defaults
    std::size_t refused; // unbuilt features left afterwards
  };
  const Case cases[] = {
      {"HP-GL/2 and grey by default", 600, 1, {}, 0, 0},
      {"grey by default only: grey rendering is built", 600, 0, {}, 0, 0},
      {"nothing to turn off at 1200 dpi", 1200, 0, {}, 0, 0},
      {"HP-GL/2 asked for", 1200, 0, {"graphics=hpgl2"}, 0, 0},
      {"grey asked for", 1200, 0, {"manual=on", "grey=on"}, 0, 0},
      {"automatic settings named at 600 dpi", 600, 0, {"manual=off"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverDevmode d = defaults();
    d.dm.dmPrintQuality = c.dpi;
    d.priv.gmode = c.gmode;
    std::string error;
    for (const std::string& s : c.named) ASSERT_TRUE(apply_setting(&d, s, &error)) << error;
    EXPECT_EQ(avoid_unbuilt_defaults(&d, c.named).size(), c.notes);
    EXPECT_EQ(unbuilt_features(d).size(), c.refused);
  }
}

}  // namespace
