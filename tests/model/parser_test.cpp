// Dispatch of statements into the parse state and the compiled model:
// first-value-wins, conversions, custom features, groups and rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/model/keyword_table.h"
#include "model_test_util.h"

namespace {

std::string str(const Ref<char>& r) { return r ? r.get() : "<none>"; }

// Each table entry must come back at its own index, which catches a duplicate entry or a lookup
// that lands on another keyword's slot; unknown and empty keywords give -1.
TEST(KeywordTable, HasAllEntriesFoundThroughTheHash) {
  for (std::size_t i = 0; i < kKeywordCount; ++i)
    EXPECT_EQ(find_keyword(kKeywords[i].keyword), static_cast<int>(i)) << kKeywords[i].keyword;
  EXPECT_EQ(find_keyword("NoSuchKeyword"), -1);
  EXPECT_EQ(find_keyword(""), -1);
}

TEST(Parser, ConvertsNumbers) {
  struct Case {
    const char* text;
    std::uint32_t languageLevel;
    std::int32_t fileVersion;
  };
  // FileVersion is kept in 1/256 units and rounded to nearest: "1.25" is 320 and ".5" is 128.
  // "0.00195" is 0.4992 of a unit and rounds to 0. "1.123456789" is read as 1.12345, which is
  // 287.6 and rounds to 288. Negative values give 0 for both fields. A LanguageLevel that is not a
  // number ("x", "-") leaves it at 1. Plain and quoted numbers are both accepted.
  const Case cases[] = {
      {"*LanguageLevel: \"-2\"\n*FileVersion: \"1.25\"\n", 0, 320},
      {"*LanguageLevel: \"3\"\n*FileVersion: \"-1.5\"\n", 3, 0},
      {"*LanguageLevel: 2\n*FileVersion: \"0.00195\"\n", 2, 0},       // 0.4992 of 1/256
      {"*LanguageLevel: 2\n*FileVersion: \"0.00196\"\n", 2, 1},       // 0.5018 rounds up
      {"*LanguageLevel: x\n*FileVersion: \"1.123456789\"\n", 1, 288},  // five digits count
      {"*LanguageLevel: \"-\"\n*FileVersion: \".5\"\n", 1, 128},
      {"*FileVersion: \".\"\n*FileVersion: \"7\"\n", 1, 7 * 256},     // a bad first one is not seen
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    StatePtr s = parse_text(cases[i].text);
    ASSERT_TRUE(s) << "case " << i;
    EXPECT_EQ(s->header.languageLevel, cases[i].languageLevel) << "case " << i;
    EXPECT_EQ(s->header.fileVersion, cases[i].fileVersion) << "case " << i;
  }
}

// Keywords that occur twice keep their first value. Keywords missing from the text keep the
// header's defaults, which are checked last.
TEST(Parser, HeaderDefaultsAndFirstOccurrenceWins) {
  StatePtr s = parse_text(
      "*NickName: \"First <41>\"\n*NickName: \"Second\"\n"
      "*PrinterCaps: \"32768\"\n*PrinterCaps: \"1\"\n"
      "*DefaultUseReprint: False\n*GrayText: True\n"
      "*LanguageVersion: Japanese\n*LanguageEncoding: Unknown\n"
      "*Protocols: PJL TBCP junk\n*Protocols: SIC\n"
      "*ColorDevice: \"True\"\n");
  ASSERT_TRUE(s);
  const ModelData& h = s->header;
  // The <41> hex escape in the quoted NickName is turned into the byte it names.
  EXPECT_EQ(str(h.nickName), "First A");
  EXPECT_EQ(h.printerCaps, 32768u);
  // DefaultUseReprint False sets no bit, so only the GrayText flag is left.
  EXPECT_EQ(h.defaultFlags, kDefaultGrayText);
  EXPECT_EQ(h.processorFlags, 1u);
  EXPECT_EQ(h.languageEncoding, 2u);
  EXPECT_EQ(h.protocols, 1 | 4 | 8);
  EXPECT_EQ(h.colorDevice, 0u);  // quoted value rejected for a plain-only keyword
  // Defaults for keywords that are absent: the angle and frequency are 1/256 fixed point, so 45 *
  // 256 = 11520 and 60 * 256 = 15360.
  EXPECT_EQ(h.waitTimeout, 240u);
  EXPECT_EQ(h.screenAngle, 45 * 256);
  EXPECT_EQ(h.screenFreq, 60 * 256);
  EXPECT_EQ(h.defaultFontSetting, 1u);
}

// Only one option results. The second and third Plain lines add no option: the code comes from the
// first line and the translation from the first line that carries one. The *? query line adds
// nothing, and the bad hex <4G> drops its statement.
TEST(Parser, OptionsKeepFirstValueAndFirstTranslation) {
  ModelPtr md = load_text(
      "*MediaType Plain: \"first\"\n"
      "*MediaType Plain/Plain Paper: \"second\"\n"
      "*MediaType Plain/Other: \"third\"\n"
      "*?MediaType Thick: \"query\"\n"
      "*MediaType Bad/<4G>: \"bad hex\"\n");
  ASSERT_TRUE(md);
  const FeatureRecord* f = model_feature(md.get(), kFeatureMediaType);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(feature_option_count(f), 1);
  const OptionRecord* o = feature_option_at(f, 0);
  EXPECT_EQ(str(o->code), "first");
  EXPECT_EQ(str(o->translation), "Plain Paper");
}

// An OpenUI name without a built-in slot becomes a custom feature. DefaultStapler names On before
// On exists, yet it still resolves to index 1. The repeated On is ignored. The CloseUI with
// trailing blanks still closes, so the Late line is dropped. OpenUI on the header keyword
// ColorDevice makes no feature, which leaves two.
TEST(Parser, CustomFeatureOpensCollectsAndCloses) {
  ModelPtr md = load_text(
      "*OpenUI *Stapler/Stapling: Boolean\n"
      "*DefaultStapler: On\n"
      "*Stapler Off/No: \"0\"\n"
      "*Stapler On/Yes: \"1\"\n"
      "*Stapler On: \"again\"\n"
      "*CloseUI: *Stapler  \n"
      "*Stapler Late: \"ignored\"\n"
      "*OpenUI *ColorDevice: PickOne\n"
      "*JCLOpenUI *JCLDark/Darkness: PickOne\n"
      "*JCLDark 1: \"@PJL<0A>\"\n"
      "*JCLCloseUI: *JCLDark\n");
  ASSERT_TRUE(md);
  ASSERT_EQ(model_feature_count(md.get()), 2);
  int pos = -1;
  const FeatureRecord* f = model_feature_by_name(md.get(), "Stapler", &pos);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(f->index, kCustomFeature);
  EXPECT_EQ(f->uiType, kUiBoolean);
  EXPECT_EQ(str(f->translation), "Stapling");
  EXPECT_EQ(feature_option_count(f), 2);
  EXPECT_EQ(feature_default_index(f), 1);
  EXPECT_EQ(str(feature_option_at(f, 1)->code), "1");
  const FeatureRecord* jcl = model_feature_by_name(md.get(), "JCLDark", nullptr);
  ASSERT_NE(jcl, nullptr);
  EXPECT_EQ(jcl->flags & kFeatureFlagJcl, kFeatureFlagJcl);
  // The JCL option's <0A> escape becomes a newline byte in the stored code.
  EXPECT_EQ(str(feature_option_at(jcl, 0)->code), "@PJL\n");
}

// The features between OpenGroup and CloseGroup InstallableOptions are marked installable and
// placed after every UI feature. groupPosition counts from 0 within each of the two groups. The
// repeated open and the unmatched close are dropped without disturbing the group.
TEST(Parser, InstallableGroupAndFeatureOrder) {
  ModelPtr md = load_text(
      "*OpenGroup: InstallableOptions/Options\n"
      "*OpenUI *Tray3/Lower Tray: Boolean\n*Tray3 True: \"\"\n*Tray3 False: \"\"\n*CloseUI: *Tray3\n"
      "*OpenGroup: InstallableOptions\n"  // already open: dropped
      "*CloseGroup: InstallableOptions\n"
      "*CloseGroup: InstallableOptions\n"  // not open: dropped
      "*OpenUI *Finisher: PickOne\n*Finisher A: \"\"\n*CloseUI: *Finisher\n"
      "*VMOption 8MB: \"8192\"\n"
      "*Duplex None: \"n\"\n"
      "*DefaultInstalledMemory: 8MB\n");
  ASSERT_TRUE(md);
  EXPECT_EQ(md->uiFeatureCount, 3);  // Finisher, Duplex, InstalledMemory
  EXPECT_EQ(md->installableCount, 2);  // Tray3, VMOption
  const char* const names[] = {"Finisher", "Duplex", "InstalledMemory", "Tray3", "VMOption"};
  const int group[] = {0, 1, 2, 0, 1};
  for (int i = 0; i < 5; ++i) {
    const FeatureRecord* f = model_feature_at(md.get(), i);
    ASSERT_NE(f, nullptr) << i;
    EXPECT_STREQ(f->name.get(), names[i]) << i;
    EXPECT_EQ(f->groupPosition, group[i]) << i;
    EXPECT_EQ(f->installable, i >= 3 ? 1u : 0u) << i;
  }
  // The VMOption value "8192" is read as the option's memory figure. VMOption's default is its
  // only option, 0.
  EXPECT_EQ(option_memory(feature_option_at(model_feature(md.get(), kFeatureVMOption), 0)), 8192u);
  EXPECT_EQ(model_default_option(md.get(), kFeatureVMOption), 0);
}

// PageSize, PageRegion, PageSizeL and PaperMedia all fill one A4 record. The first PaperDimension
// wins, so 595 x 842 pt is stored in 1/256 units.
TEST(Parser, PaperSlotAndResolutionStatements) {
  ModelPtr md = load_text(
      "*PageSize A4/A4: \"p\"\n*PageRegion A4: \"r\"\n*PageSizeL A4: \"l\"\n*PaperMedia A4: \"m\"\n"
      "*PaperDimension A4: \"595 842\"\n*PaperDimension A4: \"1 1\"\n"
      "*ImageableArea A4: \"12 12.5 583 830 50 7\"\n*ImageableAreaL Letter: \"1 2 3\"\n"
      "*InputSlot Tray1: \"t1\"\n*InputSlot MP: \"mp\"\n*RequiresPageRegion MP: False\n"
      "*RequiresPageRegion All: False\n"
      "*Resolution 300dpi: \"r3\"\n*SetResolution 600dpi: \"s6\"\n*JCLResolution 600dpi: \"<41>\"\n"
      "*DefaultJCLResolution: 600dpi\n*DefaultResolution: 300dpi\n*ResScreenFreq 600dpi: \"85.5\"\n");
  ASSERT_TRUE(md);
  const FeatureRecord* page = model_feature(md.get(), kFeaturePageSize);
  ASSERT_EQ(feature_option_count(page), 1);  // ImageableAreaL with 3 numbers is dropped
  const PaperOption* a4 = as_paper(page, feature_option_at(page, 0));
  EXPECT_EQ(str(a4->base.code), "p");
  EXPECT_EQ(str(a4->regionCode), "r");
  EXPECT_EQ(str(a4->landscapeCode), "l");
  EXPECT_EQ(str(a4->mediaText), "m");
  EXPECT_EQ(a4->width, 595 * 256);
  EXPECT_EQ(a4->height, 842 * 256);
  // 12.5 is stored as 12 * 256 + 128 = 3200. The fifth and sixth ImageableArea numbers go to
  // areaExtra.
  EXPECT_EQ(a4->area.lly, 12 * 256 + 128);
  EXPECT_EQ(a4->areaExtra[0], 50 * 256);
  EXPECT_EQ(a4->areaExtra[1], 7 * 256);
  const FeatureRecord* slot = model_feature(md.get(), kFeatureInputSlot);
  EXPECT_EQ(as_input_slot(slot, feature_option_at(slot, 0))->pageRegion, 0u);  // All False wins
  EXPECT_EQ(as_input_slot(slot, feature_option_at(slot, 1))->pageRegion, 0u);
  EXPECT_EQ(md->resolutionStyle, 1);
  // The earlier DefaultJCLResolution 600dpi sets the default, not the later DefaultResolution
  // 300dpi. SetResolution 600dpi adds the second resolution option.
  EXPECT_EQ(model_default_resolution(md.get()), 600);
  EXPECT_TRUE(model_offers_resolution(md.get(), 300));
  EXPECT_FALSE(model_offers_resolution(md.get(), 1200));
  const FeatureRecord* res = model_feature(md.get(), kFeatureResolution);
  EXPECT_EQ(feature_default_index(res), 1);
  const ResolutionOption* r600 = as_resolution(res, feature_option_at(res, 1));
  EXPECT_EQ(str(r600->setCode), "s6");
  // The JCL code's <41> escape is decoded. The ResScreenFreq "85.5" becomes 85 * 256 + 128 =
  // 21888.
  EXPECT_EQ(str(r600->jclCode), "A");
  EXPECT_EQ(r600->screenFreq, 85 * 256 + 128);
}

// Duplex takes position 0 and Unit position 1. Stars are optional, so "Duplex Long Unit" still
// resolves. An unknown option name keeps its rule, with feature1 at -1. A constraint naming only
// one feature ("*Unit") is dropped, which leaves three.
TEST(Parser, RulesResolveToPositions) {
  ModelPtr md = load_text(
      "*Duplex None: \"\"\n*Duplex Long: \"\"\n"
      "*OpenUI *Unit: Boolean\n*Unit True: \"\"\n*Unit False: \"\"\n*CloseUI: *Unit\n"
      "*UIConstraints: *Unit False *Duplex\n"
      "*UIConstraints: Duplex Long Unit\n"
      "*UIConstraints: *Unit Missing *Duplex\n"
      "*UIConstraints: *Unit\n"
      "*OrderDependency: 10.5 PageSetup *Duplex Long\n"
      "*OrderDependency: 20 Whatever *Nowhere\n");
  ASSERT_TRUE(md);
  ASSERT_EQ(model_constraint_count(md.get()), 3);
  const ConstraintEntry* c0 = model_constraint_at(md.get(), 0);
  EXPECT_EQ(c0->feature1, 1);
  EXPECT_EQ(c0->option1, 1);
  EXPECT_EQ(c0->feature2, 0);
  EXPECT_EQ(c0->option2, kAnyOption);
  const ConstraintEntry* c1 = model_constraint_at(md.get(), 1);
  EXPECT_EQ(c1->feature1, 0);
  EXPECT_EQ(c1->option1, 1);
  EXPECT_EQ(c1->feature2, 1);
  EXPECT_EQ(c1->option2, kAnyOption);
  EXPECT_EQ(model_constraint_at(md.get(), 2)->feature1, -1);
  // Any option of Duplex except one named None; only in the stored direction.
  EXPECT_TRUE(model_constraint_forbids(md.get(), 1, 1, 0, 1));
  EXPECT_FALSE(model_constraint_forbids(md.get(), 1, 1, 0, 0));
  EXPECT_FALSE(model_constraint_forbids(md.get(), 1, 0, 0, 1));
  EXPECT_TRUE(model_constraint_forbids(md.get(), 0, 1, 1, 0));
  EXPECT_FALSE(model_constraint_forbids(md.get(), 0, 1, 1, 1));  // Unit's option 1 is named "False"
  ASSERT_EQ(model_order_count(md.get()), 2);
  const OrderEntry* o0 = model_order_at(md.get(), 0);
  EXPECT_EQ(o0->feature, 0);
  EXPECT_EQ(o0->option, 1);
  // 10.5 becomes 10 * 256 + 128 = 2688. An unknown section word such as "Whatever" falls back to
  // kSectionAnySetup, and an unknown feature resolves to -1.
  EXPECT_EQ(o0->order, 10 * 256 + 128);
  EXPECT_EQ(o0->section, kSectionPageSetup);
  const OrderEntry* o1 = model_order_at(md.get(), 1);
  EXPECT_EQ(o1->feature, -1);
  EXPECT_EQ(o1->section, kSectionAnySetup);
}

// The repeated Arial and the font named NotResident add nothing, which leaves two fonts. Each kept
// font has a number tied to its name and keeps its first command.
TEST(Parser, FontsCustomSizesAndLists) {
  ModelPtr md = load_text(
      "*Font Arial: \"a\"\n*Font Arial: \"again\"\n*Font NotResident: \"x\"\n*Font Brougham12-Bold: \"b\"\n"
      "*CustomPageSize True: \"cps\"\n*MaxMediaWidth: \"612\"\n"
      "*ParamCustomPageSize Width: 1 points 216 612\n*ParamCustomPageSize Height: 6 points 1 2\n"
      "*ParamCustomPageSize Orientation: 5 int 0 3\n"
      "*HWMargins: 12 12.5 13 14\n"
      "*SleepMode Time: \"1,5,15\"\n*InstalledMemory 32MB: \"8,16,32\"\n*PrintRateA4: \"30\"\n"
      "*PrintRateLetter: \"32\"\n*FreeVM: \"1000\"\n");
  ASSERT_TRUE(md);
  ASSERT_EQ(model_font_count(md.get()), 2);
  EXPECT_STREQ(model_font_at(md.get(), 0)->name.get(), "Arial");
  EXPECT_EQ(model_font_at(md.get(), 0)->number, 53);
  EXPECT_STREQ(model_font_at(md.get(), 0)->command.get(), "a");
  EXPECT_EQ(model_font_at(md.get(), 1)->number, 79);
  EXPECT_EQ(md->customPageSize, 1u);
  EXPECT_EQ(md->customParams[kParamWidth].order, 1);
  // MaxMediaWidth 612 supplies the width maximum, 612 * 256. The Height line's order 6 is out of
  // range, so its order stays 0.
  EXPECT_EQ(md->customParams[kParamWidth].max, 612 * 256);
  EXPECT_EQ(md->customParams[kParamHeight].order, 0);  // order 6 is out of range
  EXPECT_EQ(md->customParams[kParamOrientation].type, 0);
  EXPECT_EQ(md->hwMarginsPresent, 1u);
  EXPECT_EQ(md->hwMargins[1], 12 * 256 + 128);
  // SleepMode "1,5,15": element 2 is 15, and an index past the end (7) gives the last element,
  // also 15.
  EXPECT_EQ(model_sleep_mode_element(md.get(), 2), 15u);
  EXPECT_EQ(model_sleep_mode_element(md.get(), 7), 15u);
  // InstalledMemory 32MB sets the default from the option name (32) and the list from its value
  // (8, 16). It also creates a VMOption whose memory is 32 * 1024.
  EXPECT_EQ(md->memoryDefault, 32u);
  EXPECT_EQ(md->memoryList0, 8u);
  EXPECT_EQ(md->memoryList1, 16u);
  EXPECT_EQ(option_memory(feature_option_at(model_feature(md.get(), kFeatureVMOption), 0)), 32u * 1024);
  // PrintRateLetter fills the high 16 bits and PrintRateA4 the low 16 bits.
  EXPECT_EQ(md->printRate, (32u << 16) | 30u);
  EXPECT_EQ(md->freeVM, 102400u);
  // No maximum media size at all clears custom sizes.
  ModelPtr no_max = load_text("*CustomPageSize True: \"cps\"\n");
  EXPECT_EQ(no_max->customPageSize, 0u);
}

TEST(Parser, WholeParseFailsOnlyOnFatalStatements) {
  const std::string k40(40, 'K');
  const std::string k41(41, 'K');
  // A 40-byte keyword is accepted, but a 41-byte keyword fails the whole parse, even after a good
  // statement.
  EXPECT_TRUE(parse_text("*" + k40 + ": x\n"));
  EXPECT_FALSE(parse_text("*A: \"1\"\n*" + k41 + ": x\n"));
  // A missing final newline drops the last statement only.
  StatePtr s = parse_text("*PrinterCaps: \"5\"\n*DeviceCaps: \"7\"");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->header.printerCaps, 5u);
  EXPECT_EQ(s->header.deviceCaps, 0u);
  StatePtr empty = parse_text("");
  ASSERT_TRUE(empty);
  // Empty text still yields a parse state. With no bytes read, the running CRC stays at its start
  // value, 0.
  EXPECT_EQ(empty->header.textCrc, 0);
}

}  // namespace
