// Model-dependent defaults: the rules applied to model facts, and the facts
// read from a small compiled model built in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "common/model/model_loader.h"
#include "common/model/model_layout.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/model_defaults.h"
#include "file_text.h"

namespace {

// Builds the record with device name P, no model and no strings module, and takes every model fact
// from the given ModelDefaults.
DriverDevmode build_with(const ModelDefaults& facts, BOOL metric = TRUE) {
  DriverDevmode record;
  DevmodeDefaultsInput in{u"P", nullptr, metric, nullptr, nullptr, nullptr, FALSE};
  build_default_devmode(&record, in, facts);
  return record;
}

// The base value is 0x0001C71F. Colour adds DM_COLOR 0x800, a duplex feature or printerCaps bit
// 0x800 adds DM_DUPLEX 0x1000, and offering 1200 dpi drops DM_PRINTQUALITY 0x400. With all three,
// 0x0001C71F | 0x1800 with 0x400 cleared gives 0x0001DB1F.
TEST(ModelDefaultsRules, FieldBitsFollowTheModel) {
  struct Case {
    const char* what;
    BOOL color;
    BOOL duplexFeature;
    DWORD printerCaps;
    BOOL offers1200;
    short resolution;
    DWORD fields;
    short dmColor;
  };
  const Case cases[] = {
      {"plain", FALSE, FALSE, 0, FALSE, 600, 0x0001C71F, 1},
      {"colour", TRUE, FALSE, 0, FALSE, 600, 0x0001CF1F, 2},
      {"duplex feature", FALSE, TRUE, 0, FALSE, 600, 0x0001D71F, 1},
      {"duplex caps", FALSE, FALSE, 0x800, FALSE, 600, 0x0001D71F, 1},
      {"1200 offered", FALSE, FALSE, 0, TRUE, 600, 0x0001C31F, 1},
      {"all", TRUE, TRUE, 0x800, TRUE, 1200, 0x0001DB1F, 2},
  };
  for (const Case& c : cases) {
    ModelDefaults m = no_model_defaults();
    m.colorDevice = c.color;
    m.hasDuplexFeature = c.duplexFeature;
    m.printerCaps = c.printerCaps;
    m.offers1200 = c.offers1200;
    m.defaultResolution = c.resolution;
    const DriverDevmode r = build_with(m);
    EXPECT_EQ(r.dm.dmFields, c.fields) << c.what;
    EXPECT_EQ(r.dm.dmColor, c.dmColor) << c.what;
    EXPECT_EQ(r.dm.dmPrintQuality, c.resolution) << c.what << ": the resolution stays";
    EXPECT_EQ(r.dm.dmYResolution, c.resolution) << c.what;
    EXPECT_EQ(r.priv.ResExt, c.resolution == 1200 ? 600 : 0) << c.what;
  }
}

// Every case keeps 0x2000. A TrueType mode of 0 adds 0x8000, 2 adds 0x10000, and 1 adds nothing.
// Without a mode, printerCaps bit 0x8000 adds 0x8000 unless bit 0x2 or 0x4 is also set.
// printerCaps bit 0x10000 removes both the TrueType flag and the printer-font flag 0x80.
TEST(ModelDefaultsRules, TrueTypeModeAndFontFlags) {
  struct Case {
    int ttDefault;
    DWORD printerCaps;
    DWORD defaultFlags;
    DWORD expected;  // privFlags
  };
  const Case cases[] = {
      {0, 0, 0, 0x2000 | 0x8000},
      {2, 0, 0, 0x2000 | 0x10000},
      {1, 0, 0, 0x2000},
      {kNoTTMode, 0x8000, 0, 0x2000 | 0x8000},
      {kNoTTMode, 0x8002, 0, 0x2000},
      {kNoTTMode, 0x8004, 0, 0x2000},
      {kNoTTMode, 0, 0, 0x2000},
      {0, 0x10000, 0, 0x2000},  // no TrueType download at all
      {kNoTTMode, 0, MODEL_USE_PRINTER_FONTS, 0x2000 | 0x80},
      {kNoTTMode, 0x10000, MODEL_USE_PRINTER_FONTS, 0x2000},
      {kNoTTMode, 0, MODEL_GRAY_TEXT, 0x2000 | 0x80000},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ModelDefaults m = no_model_defaults();
    m.ttModeDefault = cases[i].ttDefault;
    m.printerCaps = cases[i].printerCaps;
    m.defaultFlags = cases[i].defaultFlags;
    EXPECT_EQ(build_with(m).priv.privFlags, cases[i].expected) << "case " << i;
  }
  ModelDefaults m = no_model_defaults();
  // Language level 2 together with landscape orientation 2 adds 0x40 and 0x200.
  m.languageLevel = 2;
  m.landscapeOrientation = 2;
  EXPECT_EQ(build_with(m).priv.privFlags, 0x2000u | 0x40 | 0x200);
}

TEST(ModelDefaultsRules, PrivateFieldsFromTheModel) {
  ModelDefaults m = no_model_defaults();
  m.present = TRUE;
  m.textCrc = 0xBEEF;
  m.printerCaps = 0x9000;  // 270-degree landscape, block byte 257 bit 0x1
  m.deviceCaps = DCAPS_DUPLEX_UNIT;
  m.trayCaps = 0x10000 | 0x1 | 0x4 | 0x400;
  m.internalInformation = 0x8;
  m.defaultFlags = MODEL_STATUS_MONITOR | MODEL_USE_REPRINT | MODEL_QUICK_PRINT_SETUP | MODEL_NO_BANDING;
  m.compMode1028 = 1;
  m.showBiasVolt = 1;
  m.biasVolt = 3;
  m.memoryDefault = 64;
  m.sleepTime = 15;
  m.defaultSource = 2;
  m.multiPage = 4;
  m.economy = 1;
  m.mediaType = 5;
  m.postcardMedia = 7;
  m.ret = 2;
  m.pgprotect = 1;
  m.gmode = 1;
  m.optionCount = 3;
  m.optionSelections[0] = 1;
  m.optionSelections[1] = 255;
  const DriverDevmode r = build_with(m);
  const PrivateSettings& p = r.priv;
  // modelStamp takes textCrc, and the sleep time fills both sleepTime and autoSleepTime.
  EXPECT_EQ(p.modelStamp, 0xBEEF);
  EXPECT_EQ(p.optionCount, 3);
  EXPECT_EQ(p.optionSelections[1], 255);
  EXPECT_EQ(p.sleepTime, 15);
  EXPECT_EQ(p.autoSleepTime, 15);
  EXPECT_EQ(p.sleepMode, 1);
  // defaultSource 2 reaches dmDefaultSource, tray and AnotherTray, while the private DefaultSource
  // keeps its default 7.
  EXPECT_EQ(r.dm.dmDefaultSource, 2);
  EXPECT_EQ(p.tray, 2);
  EXPECT_EQ(p.AnotherTray, 2);
  EXPECT_EQ(p.DefaultSource, 7);
  EXPECT_EQ(p.MultiPage, 4);
  EXPECT_EQ(p.Economy, 1);
  EXPECT_EQ(p.MediaType, 5);
  EXPECT_EQ(p.postcardMedia, 7);
  EXPECT_EQ(p.RET, 2);
  EXPECT_EQ(p.pgprotect, 1);
  EXPECT_EQ(p.gmode, 1);
  // The duplex unit in deviceCaps gives MDuplex 0x200. MODEL_NO_BANDING clears bandingMode from
  // its default 1, and the quick print setup flag sets QPS.
  EXPECT_EQ(p.MDuplex, 0x200);
  EXPECT_EQ(p.biasVoltShown, 1);
  EXPECT_EQ(p.biasVolt, 3);
  EXPECT_EQ(p.defaultBiasVolt, 3);
  EXPECT_EQ(p.bandingMode, 0);
  EXPECT_EQ(p.QPS, 1);
  // internalInformation 0x8 is ORed onto the default 0x700.
  EXPECT_EQ(p.internalInfo, 0x708);
  EXPECT_EQ(p.RAM, 64);
  EXPECT_EQ(p.VxDPrinterStatus, 3);
  EXPECT_EQ(p.mopyFlags, 0x100);
  EXPECT_EQ(p.compMode1028, 1);
  EXPECT_EQ(p.processor.landscapeRotation, 270);
  // pageFlags 0x41 keeps the default 0x40 and adds bit 0x1.
  EXPECT_EQ(p.processor.pageFlags, 0x41);
  // Trays 1 and 2 exist with their identification, 3 and 4 do not; the
  // multipurpose tray exists.
  const LONG expected[kTrayCount][2] = {{-1, -1}, {-1, -1}, {-2, -2}, {-2, -2}, {-2, -2}, {-2, -2},
                                        {-2, -2}, {-2, -2}, {-2, -2}, {-2, -2}, {-2, -2}, {-1, -2}};
  // -1 marks a tray entry that exists and -2 one that does not, as in the defaults table, where
  // tray entry 0 is -2 without a model.
  for (int i = 0; i < kTrayCount; ++i) {
    EXPECT_EQ(p.traysPaper[i][0], expected[i][0]) << "tray entry " << i;
    EXPECT_EQ(p.traysPaper[i][1], expected[i][1]) << "tray entry " << i;
  }

  // Shown bias voltage off: no bias; no status monitor with printerCaps 0x80.
  m.showBiasVolt = 0;
  m.printerCaps = 0x80;
  // A memory default of 0 falls back to the RAM value 2 that is used without a model.
  m.memoryDefault = 0;
  const DriverDevmode r2 = build_with(m);
  EXPECT_EQ(r2.priv.biasVolt, 0);
  EXPECT_EQ(r2.priv.VxDPrinterStatus, 0);
  EXPECT_EQ(r2.priv.RAM, 2);
}

TEST(ModelDefaultsRules, TowerFeedersNeedAccessories) {
  struct Case {
    WORD accessories;
    BOOL graphics;
    int lastTower;  // last entry of 4..10 that exists, 3 for none
  };
  // trayCaps 0x100 is set on the record itself before default_trays_paper recomputes the entries.
  // Accessory bit 0x10 opens entries 4 to 6, 0x20 up to 7, 0x40 up to 8 and 0x80 up to 10. With
  // 0x30 the higher bit decides, and the graphics variant opens none.
  const Case cases[] = {{0, FALSE, 3},    {0x10, FALSE, 6}, {0x20, FALSE, 7}, {0x40, FALSE, 8},
                        {0x80, FALSE, 10}, {0x30, FALSE, 7}, {0x80, TRUE, 3}};
  for (const Case& c : cases) {
    DriverDevmode r = build_with(no_model_defaults());
    r.priv.trayCaps = 0x100;
    r.priv.accessories = c.accessories;
    default_trays_paper(&r, c.graphics);
    for (int i = 4; i <= 10; ++i)
      EXPECT_EQ(r.priv.traysPaper[i][0], i <= c.lastTower ? -1 : -2)
          << "accessories " << c.accessories << " entry " << i;
  }
}

// A compiled model assembled in memory, its references already addresses.
class TestModel {
 public:
  TestModel() { model_.languageLevel = 1; }

  // Appends a feature and links it after the previous one, or as the list head. A canonical index
  // also goes into its fixed slot. UI and installable features get separate group positions from
  // 0, and only UI features count in uiFeatureCount. A deque keeps each record's address stable as
  // more are added, so links set earlier stay valid.
  FeatureRecord* feature(unsigned index, const char* name, bool installable = false) {
    FeatureRecord& f = features_.emplace_back();
    f.name.set(name);
    f.nameHash = model_name_hash(name, std::strlen(name));
    f.index = static_cast<uint16_t>(index);
    f.optionSize = option_record_size(index);
    f.installable = installable ? 1 : 0;
    f.groupPosition = static_cast<uint16_t>(installable ? installableCount_++ : uiCount_++);
    model_.uiFeatureCount = static_cast<uint16_t>(uiCount_);
    if (last_ != nullptr) last_->next.set(&f);
    else model_.featureList.set(&f);
    last_ = &f;
    if (index < kCanonicalFeatureCount) model_.featureSlots[index].set(&f);
    return &f;
  }
  // Appends an option; PageSize options carry a media text.
  void option(FeatureRecord* f, const char* name, const char* code, const char* media = nullptr) {
    // tails_ remembers each feature's last option, so options stay in the order added, and the
    // first one becomes the head of the feature's list. Only the base record is linked, and the
    // media text is kept in the PaperOption that wraps it.
    PaperOption& o = options_.emplace_back();
    o.base.name.set(name);
    o.base.nameHash = model_name_hash(name, std::strlen(name));
    if (code != nullptr) o.base.code.set(code);
    if (media != nullptr) o.mediaText.set(media);
    OptionRecord** tail = &tails_[f];
    if (*tail != nullptr) (*tail)->next.set(&o.base);
    else f->options.set(&o.base);
    *tail = &o.base;
  }
  // The model's links point into this object's deques, so the TestModel must outlive every use of
  // the returned data.
  ModelData& data() { return model_; }

 private:
  ModelData model_{};
  std::deque<FeatureRecord> features_;
  std::deque<PaperOption> options_;
  std::map<FeatureRecord*, OptionRecord*> tails_;
  FeatureRecord* last_ = nullptr;
  int uiCount_ = 0;
  int installableCount_ = 0;
};

TEST(ModelDefaultsReader, ReadsACompiledModel) {
  TestModel t;
  FeatureRecord* page = t.feature(kFeaturePageSize, "PageSize");
  t.option(page, "A4", "");
  // The Postcard option's media text, Thick, names the MediaType option with code 1, which becomes
  // postcardMedia.
  t.option(page, "Postcard", "", "Thick");
  page->defaultValue = 1;
  FeatureRecord* slot = t.feature(kFeatureInputSlot, "InputSlot");
  t.option(slot, "AutoSelect", "");
  t.option(slot, "Tray2", "");
  // InputSlot default 1 is Tray2, which gives defaultSource 2.
  slot->defaultValue = 1;
  FeatureRecord* res = t.feature(kFeatureResolution, "Resolution");
  t.option(res, "300dpi", "");
  t.option(res, "600dpi", "");
  t.option(res, "1200dpi", "");
  res->defaultValue = 600;  // dots per inch for this feature
  FeatureRecord* media = t.feature(kFeatureMediaType, "MediaType");
  t.option(media, "Plain", "0");
  t.option(media, "Thick", "1");
  media->defaultValue = 0;
  FeatureRecord* hrc = t.feature(kFeatureHRC, "HRC");
  t.option(hrc, "Default", "0");
  t.option(hrc, "Light", "1");
  t.option(hrc, "Medium", "2");
  hrc->defaultValue = 2;
  FeatureRecord* multi = t.feature(kFeatureMultiplePage, "MultiplePage");
  t.option(multi, "1Up", "1");
  t.option(multi, "4Up", "4");
  multi->defaultValue = 1;
  FeatureRecord* tt = t.feature(kFeatureTTMODE, "TTMODE");
  t.option(tt, "Outline", "0");
  t.option(tt, "Bitmap", "1");
  t.option(tt, "Graphics", "2");
  tt->defaultValue = 2;
  // A Duplex feature without any options still sets hasDuplexFeature.
  t.feature(kFeatureDuplex, "Duplex");
  FeatureRecord* memory = t.feature(kFeatureVMOption, "VMOption", true);
  t.option(memory, "16MB", "16");
  memory->defaultValue = 0;
  ModelData& m = t.data();
  m.textCrc = 0x1234;
  m.printerCaps = 0x8000;
  m.trayCaps = 0x5;
  m.colorDevice = 1;
  m.defaultFlags = kDefaultGrayText;
  m.memoryDefault = 32;
  m.sleepModeList.set("1,5,30,60");
  m.installableCount = 1;

  const ModelDefaults d = collect_model_defaults(&m);
  EXPECT_TRUE(d.present);
  EXPECT_EQ(d.textCrc, 0x1234);
  // RET comes from the HRC default 2, and multiPage comes from code 4 of the default option 4Up.
  // The sleep time 30 is taken from the sleep mode list.
  EXPECT_EQ(d.defaultSource, 2);
  EXPECT_EQ(d.defaultResolution, 600);
  EXPECT_TRUE(d.offers1200);
  EXPECT_TRUE(d.hasDuplexFeature);
  EXPECT_EQ(d.mediaType, 0);
  EXPECT_EQ(d.postcardMedia, 1);
  EXPECT_EQ(d.ret, 2);
  EXPECT_EQ(d.multiPage, 4);
  EXPECT_EQ(d.ttModeDefault, 2);
  EXPECT_EQ(d.sleepTime, 30);
  // The installable VMOption (group position 0, default 0) must not
  // overwrite the PageSize byte.
  EXPECT_EQ(d.optionCount, 8);
  // There is one byte per UI feature, in group position order: PageSize, InputSlot, Resolution,
  // MediaType, HRC, MultiplePage, TTMODE, Duplex. The Resolution byte is 255 and the Duplex byte
  // is 0.
  const BYTE selections[8] = {1, 1, 255, 0, 2, 1, 2, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.optionSelections[i], selections[i]) << "feature " << i;

  DriverDevmode record;
  build_default_devmode(&record, u"P", &m, TRUE, nullptr);
  // These are the same bits as the all case of the rule table: colour, duplex and 1200 dpi
  // offered.
  EXPECT_EQ(record.dm.dmFields, 0x0001DB1Fu) << "colour, duplex, no print-quality bit";
  EXPECT_EQ(record.dm.dmPrintQuality, 600);
  EXPECT_EQ(record.dm.dmColor, DMCOLOR_COLOR);
  // TTMODE 2 adds 0x10000, and the grey-text default adds 0x80000.
  EXPECT_EQ(record.priv.privFlags, 0x2000u | 0x10000 | 0x80000);
  EXPECT_EQ(record.priv.RAM, 32);
  EXPECT_EQ(record.priv.modelStamp, 0x1234);
  EXPECT_EQ(record.priv.processor.landscapeRotation, 270);
}

// The model holds only an InputSlot with an unknown option name. The resolution falls back to 300,
// multiPage to 0, the TrueType mode to kNoTTMode and the sleep time to 1. A null model gives no
// present facts and DMBIN_AUTO.
TEST(ModelDefaultsReader, FallbacksWithoutFeatures) {
  TestModel t;
  FeatureRecord* slot = t.feature(kFeatureInputSlot, "InputSlot");
  t.option(slot, "Bogus", "");
  const ModelDefaults d = collect_model_defaults(&t.data());
  EXPECT_EQ(d.defaultSource, 1) << "an unknown slot name is tray 1";
  EXPECT_EQ(d.defaultResolution, 300);
  EXPECT_FALSE(d.offers1200);
  EXPECT_EQ(d.multiPage, 0);
  EXPECT_EQ(d.ttModeDefault, kNoTTMode);
  EXPECT_EQ(d.sleepTime, 1);
  const ModelDefaults none = collect_model_defaults(nullptr);
  EXPECT_FALSE(none.present);
  EXPECT_EQ(none.defaultSource, DMBIN_AUTO);
}

// The sample 1200-dpi model description, parsed and compiled as the
// drivers do, gives the defaults its statements ask for.
TEST(ModelDefaultsReader, SampleModelDescription) {
  // A missing file reads as empty text, so the assertion below fails instead of parsing nothing.
  const std::string text = read_file_text(std::string(KL_MODELS_DIR) + "/KL1200.KMD").value_or("");
  ASSERT_FALSE(text.empty());
  ModelError error = ModelError::None;
  ModelData* model = load_model_from_text(text.data(), text.size(), u"C:\\KL1200.KMD", &error);
  ASSERT_NE(model, nullptr) << model_error_text(error);

  DriverDevmode r;
  // FALSE selects the non-metric rule, hence Letter.
  build_default_devmode(&r, u"KL-1200", model, FALSE, nullptr);
  EXPECT_EQ(r.dm.dmFields, 0x0001D31Fu) << "duplex, and 1200 dpi hides the print quality";
  EXPECT_EQ(r.dm.dmPrintQuality, 600);
  EXPECT_EQ(r.dm.dmDefaultSource, 1) << "Tray1";
  EXPECT_EQ(r.dm.dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(r.priv.privFlags, 0x2000u | 0x80 | 0x10000 | 0x80000)
      << "printer fonts, TrueType as bitmaps, grey text";
  EXPECT_EQ(r.priv.sleepTime, 30);
  EXPECT_EQ(r.priv.RET, 4) << "HRC Off, fifth option";
  EXPECT_EQ(r.priv.Economy, 0);
  EXPECT_EQ(r.priv.MediaType, 0);
  EXPECT_EQ(r.priv.MultiPage, 1);
  EXPECT_EQ(r.priv.gmode, 0);
  EXPECT_EQ(r.priv.biasVoltShown, 1);
  EXPECT_EQ(r.priv.biasVolt, 1) << "Normal, second option";
  EXPECT_EQ(r.priv.MDuplex, 0x200);
  EXPECT_EQ(r.priv.internalInfo, 0x702);
  EXPECT_EQ(r.priv.modelStamp, model->textCrc);
  EXPECT_EQ(r.priv.processor.landscapeRotation, 270);
  EXPECT_EQ(r.priv.traysPaper[0][0], -1);
  EXPECT_EQ(r.priv.traysPaper[1][0], -1);
  EXPECT_EQ(r.priv.traysPaper[2][0], -2);
  EXPECT_EQ(r.priv.traysPaper[11][0], -1);
  EXPECT_EQ(r.priv.optionCount, model->uiFeatureCount);
  // The model is freed after the last use of its fields above.
  free_model_data(model);
}

}  // namespace
