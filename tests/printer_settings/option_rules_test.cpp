// The constraint test, the conflict search, the resolution of installed
// options and the paper lookup, on small models that show each rule.
#include <gtest/gtest.h>

#include <string>

#include "common/settings/option_rules.h"
#include "common/settings/paper_lookup.h"
#include "common/settings/devmode_defaults.h"
#include "printer_fixture.h"

namespace {

// Features in list order: Duplex (0), MediaType (1), then the installable
// Unit (2) and Feeder (3).
std::string rules_model(const char* feederOptions, const char* constraints) {
  // The caller's Feeder option lines go between DefaultFeeder and CloseUI, and its UIConstraints
  // lines go after the installable group. Each test therefore chooses how many feeder options
  // exist and which pairs clash. Every model built here names X as the default feeder.
  return std::string(
             "*NickName: \"Rules\"\n"
             "*OpenUI *Duplex: PickOne\n*DefaultDuplex: None\n"
             "*Duplex None: \"\"\n*Duplex DuplexNoTumble: \"\"\n*CloseUI: *Duplex\n"
             "*OpenUI *MediaType: PickOne\n*DefaultMediaType: Plain\n"
             "*MediaType Plain: \"0\"\n*MediaType Thick: \"1\"\n*CloseUI: *MediaType\n"
             "*OpenGroup: InstallableOptions\n"
             "*OpenUI *Unit: PickOne\n*DefaultUnit: A\n*Unit A: \"\"\n*Unit B: \"\"\n*CloseUI: *Unit\n"
             "*OpenUI *Feeder: PickOne\n*DefaultFeeder: X\n") +
         feederOptions + "*CloseUI: *Feeder\n*CloseGroup: InstallableOptions\n" + constraints;
}

TEST(OptionRules, ConstraintTestIsDirectionalAndAnyOptionSkipsOff) {
  // The constraint names Duplex without an option. Against Thick it therefore covers every Duplex
  // option except None, the one that means off.
  ModelHandle md = compile_model(rules_model("*Feeder X: \"\"\n*Feeder Y: \"\"\n",
                                             "*UIConstraints: *MediaType Thick *Duplex\n"));
  ASSERT_NE(md, nullptr);
  // Arguments run feature, option, feature, option: MediaType (1) option Thick (1) against Duplex
  // (0) option DuplexNoTumble (1).
  EXPECT_EQ(constraint_test(md.get(), 1, 1, 0, 1), 1) << "Thick with long edge";
  EXPECT_EQ(constraint_test(md.get(), 1, 1, 0, 0), 0) << "any option but None";
  // With Duplex first and MediaType second nothing is found. A constraint is checked only from the
  // feature it was written under.
  EXPECT_EQ(constraint_test(md.get(), 0, 1, 1, 1), 0) << "only the stored order";
  EXPECT_EQ(constraint_test(md.get(), 1, 0, 0, 1), 0);
}

TEST(OptionRules, ConflictSearchCodes) {
  ModelHandle md = compile_model(rules_model("*Feeder X: \"\"\n*Feeder Y: \"\"\n",
                                             "*UIConstraints: *MediaType Thick *Duplex\n"
                                             "*UIConstraints: *Unit B *Duplex DuplexNoTumble\n"
                                             "*UIConstraints: *Unit A *Feeder Y\n"));
  ASSERT_NE(md, nullptr);
  // The installed arrays are indexed by installable position (0 Unit, 1 Feeder). The user array is
  // indexed by feature (0 Duplex, 1 MediaType), and user holds None and Thick.
  const BYTE installedA[] = {0, 0};
  const BYTE installedB[] = {1, 0};
  const BYTE user[] = {0, 1};
  const BYTE plain[] = {0, 0};
  // An installable feature is tested against the other installed options.
  EXPECT_EQ(conflict_search(md.get(), installedA, nullptr, 3, 1), ((2 | 0x100) << 8) | 0);
  EXPECT_EQ(conflict_search(md.get(), installedA, nullptr, 3, 0), 0);
  // A user feature: the user's selections first, then the installed ones.
  EXPECT_EQ(conflict_search(md.get(), installedB, user, 0, 1), ((1 | 0x200) << 8) | 1);
  EXPECT_EQ(conflict_search(md.get(), installedB, plain, 0, 1), ((2 | 0x100) << 8) | 1);
  EXPECT_EQ(conflict_search(md.get(), installedA, plain, 0, 1), 0);
  EXPECT_EQ(conflict_search(md.get(), installedB, user, 0, 255), 0) << "no option proposed";
}

TEST(OptionRules, InstalledOptionsResolveConflicts) {
  struct Case {
    const char* what;
    const char* feeder;
    const char* constraints;
    BYTE unit, feederOption;
  } const cases[] = {
      {"no conflict", "*Feeder X: \"\"\n*Feeder Y: \"\"\n", "", 0, 0},
      {"the feeder moves to its first free option", "*Feeder X: \"\"\n*Feeder Y: \"\"\n*Feeder Z: \"\"\n",
       "*UIConstraints: *Unit A *Feeder X\n*UIConstraints: *Unit A *Feeder Y\n", 0, 2},
      {"no free feeder option: the unit moves", "*Feeder X: \"\"\n*Feeder Y: \"\"\n",
       "*UIConstraints: *Unit A *Feeder X\n*UIConstraints: *Unit A *Feeder Y\n", 1, 0},
  };
  for (const Case& c : cases) {
    ModelHandle md = compile_model(rules_model(c.feeder, c.constraints));
    ASSERT_NE(md, nullptr) << c.what;
    BYTE installed[kMaxInstallableOptions] = {};
    // The return counts the installable features, two here. Positions come back as Unit then
    // Feeder, and the conflict-free model keeps the defaults A and X (0, 0).
    ASSERT_EQ(resolve_installed_options(md.get(), installed, kMaxInstallableOptions), 2) << c.what;
    EXPECT_EQ(installed[0], c.unit) << c.what;
    EXPECT_EQ(installed[1], c.feederOption) << c.what;
  }
}

TEST(PaperLookup, SampleModelPapers) {
  ModelHandle md = compile_model(sample_model_text("KL600D.KMD"));
  ASSERT_NE(md, nullptr);
  DriverDevmode r;
  build_default_devmode(&r, u"P", md.get(), TRUE, nullptr);
  PaperInfo info;
  r.dm.dmPaperSize = DMPAPER_ENV_10;
  ASSERT_EQ(lookup_paper(&r, md.get(), &info), kPaperFound);
  EXPECT_EQ(std::u16string(info.name), u"Envelope #10");
  EXPECT_EQ(std::u16string(r.dm.dmFormName), u"Envelope #10");
  EXPECT_EQ(info.flags, kPaperFlagPrinterForm);
  // Sizes come back in points times 256: Envelope #10 is 297 by 684 points.
  EXPECT_EQ(info.width, 297 * 256);
  EXPECT_EQ(info.height, 684 * 256);

  r.dm.dmPaperSize = DMPAPER_USER;
  r.priv.customPaperWidth = 2100;
  r.priv.customPaperHeight = 2970;
  ASSERT_EQ(lookup_paper(&r, md.get(), &info), kPaperUserSize);
  EXPECT_EQ(info.flags, kPaperFlagUser);
  // Tenths of a millimetre become points by integer steps: 2100 * 100 / 254 = 826 hundredths of an
  // inch, then * 72 / 100 = 594 points, then * 256 = 152064.
  EXPECT_EQ(info.width, ((2100 * 100 / 254) * 72 / 100) * 256);
  EXPECT_EQ(info.imageable.right, info.width);
  EXPECT_EQ(std::u16string(info.name), u"User Defined");

  r.dm.dmPaperSize = DMPAPER_A3;
  EXPECT_EQ(lookup_paper(&r, md.get(), &info), kPaperNotFound);
  r.dm.dmFields &= ~DM_PAPERSIZE;
  r.dm.dmPaperSize = DMPAPER_A4;
  EXPECT_EQ(lookup_paper(&r, md.get(), &info), kPaperNotFound) << "without DM_PAPERSIZE";

  short length = 0, width = 0;
  // Points go back to tenths of a millimetre with truncation: 595 * 254 / 72 is about 2099.03,
  // giving 2099.
  ASSERT_TRUE(model_paper_size_tenths(md.get(), DMPAPER_A4, &length, &width));
  EXPECT_EQ(width, 2099);  // 595 points
  EXPECT_EQ(length, 2970);
  EXPECT_EQ(default_paper_source(md.get()), DMBIN_AUTO);
}

}  // namespace
