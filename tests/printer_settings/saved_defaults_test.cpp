// The saved defaults: every key written and read back, the documented
// value forms, the fallbacks of absent keys, the save request, and the
// metric and inch defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings/devmode_defaults.h"
#include "common/settings/file_list.h"
#include "common/settings/saved_defaults_save.h"
#include "kernel/strings.h"
#include "printer_fixture.h"
#include "profile/profile.h"

namespace {

// The same defaults file appears twice: as a path under the fixture root for write_file, and in
// the Windows form that the profile API reads.
constexpr char kDefaultsPath[] = "Windows/System32/spool/drivers/x64/3/QEK52E.DAT";
constexpr char16_t kDefaultsWin[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QEK52E.DAT";

class SavedDefaultsTest : public PrinterFixture {
 protected:
  // `metric` selects the metric (A4) or inch (Letter) defaults, as MetricAndInchDefaults checks.
  DriverDevmode build(BOOL metric = TRUE) {
    DriverDevmode r;
    build_default_devmode(&r, u"KL Test", model(), metric, printer());
    return r;
  }
  std::string value(const char16_t* key, const char16_t* section = u"Default Setting") {
    // "<absent>" is the fallback, so a missing key is told apart from an empty one. At most 255
    // characters plus the terminator are read, then converted to UTF-8 for comparison with narrow
    // literals.
    WCHAR out[256];
    GetPrivateProfileStringW(section, key, u"<absent>", out, 256, kDefaultsWin);
    return kl_utf16_to_utf8(out);
  }
};

TEST_F(SavedDefaultsTest, EveryKeyRoundTrips) {
  // SaveSetting=1 is the save request that save_settings_profile acts on.
  install_sample("KL600D.KMD", "[Default Setting]\nSaveSetting=1\n");
  root_.write_file("Windows/KLWMARK.INI",
                   "[:kvwatermark:]\n0=Draft\n1=Secret\n[Draft]\nStrings=DRAFT\nSize=60\n"
                   "[Secret]\nStrings=SECRET\n[Office]\nOther=1\nCurrent=0\n[Elsewhere]\nOther=0\n");
  DriverDevmode r = build();
  PrivateSettings& p = r.priv;
  r.dm.dmPaperSize = DMPAPER_USER;
  lstrcpynW(p.customPaperName, u"Mine", 17);
  p.customPaperWidth = 1234;
  p.customPaperHeight = 2345;
  p.customPaperUnit = 1;
  r.dm.dmOrientation = DMORIENT_LANDSCAPE;
  p.Collate = 1;
  r.dm.dmCopies = 7;
  p.MediaType = 3;
  p.MultiPage = 4;
  p.tray = 258;
  p.AnotherTray = 1;
  p.traySeparateMode = 1;
  r.dm.dmPrintQuality = 300;
  p.Economy = 1;
  p.DefaultSet = 1;
  p.privFlags |= PRIV_HALFTONE | PRIV_BRUSH_PATTERN;
  // Both TrueType bits are cleared before the bitmap bit is set, so the read-back expects exactly
  // one of them.
  p.privFlags &= ~(PRIV_TT_OUTLINE | PRIV_TT_BITMAP);
  p.privFlags |= PRIV_TT_BITMAP;
  p.MDuplex = 0x0304;
  p.MBind = 0x3;
  p.MEdge = 25;
  p.processor.watermarkFlags = 1;
  p.processor.watermarkRop = SRCCOPY;
  p.processor.watermarkPages = 4;
  p.processor.watermarkOutline = 1;
  p.FitPaperSize = 1;
  p.Scaling = 2;
  p.ScalingSize = 150;
  p.bImageProcess = 0x2;
  p.mopyFlags = 0x101;
  p.mopyPin = 4321;
  // The CR and LF are there to check that they are written out as spaces.
  lstrcpynW(p.MopyUser, u"ann\r\n[x]", 128);
  lstrcpynW(p.MopyJob, u"report", 128);
  p.QPS = 1;
  p.sleepTime = 30;
  p.sleepMode = 3;
  p.VxDPrinterStatus = 0;
  p.macroMode = 0x21;
  p.macroId = 17;
  p.macroOption = 2;
  lstrcpynW(p.macroName, u"form,a", 24);
  p.pgprotect = 256;
  p.processor.stampFlags = 0x86;
  p.processor.stampFont.lfHeight = -20;
  p.processor.stampFont.lfWeight = 700;
  lstrcpynW(p.processor.stampFont.lfFaceName, u"Courier", 32);
  p.processor.stampTextColor = 0x123456;
  p.biasMode = 0;
  p.biasValue = 3;
  p.RET = 4;
  p.ErrorPrint = 1;
  p.accessories = 0x1010;
  p.accessories2 = 2;
  p.traysPaper[0][0] = 9;
  p.traysPaper[11][0] = 1;
  p.DefaultSource = 258;
  p.RAMDISK = 1;
  p.RAMDISKSIZE = 16;
  ASSERT_EQ(save_settings_profile(printer(), r), 1);
  // After one save the request is written back as 0.
  EXPECT_EQ(value(u"SaveSetting"), "0");
  EXPECT_EQ(value(u"Mopy"), "x0101,-1") << "the PIN is never saved";
  // Only the low byte of MDuplex changes on save: 0x0304 is written as x0302.
  EXPECT_EQ(value(u"MDuplex"), "x0302") << "binding 4 is saved as 2";
  EXPECT_EQ(value(u"pgprotect"), "255");
  EXPECT_EQ(value(u"MopyUser"), "ann  [x]") << "no line breaks in a value";
  EXPECT_EQ(value(u"Mine", u"Default Paper"), "1234,2345,1");
  // Watermark entries are saved into the watermark INI written above. The unrelated Elsewhere
  // section gains no Other key.
  EXPECT_EQ(value(u"1", u":kvwatermark:"), "Secret");
  EXPECT_EQ(value(u"Size", u"Draft"), "60");
  EXPECT_EQ(value(u"Other", u"Default WMark"), "1") << "the printer's own selection";
  EXPECT_EQ(value(u"Other", u"Elsewhere"), "<absent>");

  // A second build reads back everything the save just wrote.
  const DriverDevmode b = build();
  const PrivateSettings& q = b.priv;
  EXPECT_EQ(b.dm.dmPaperSize, DMPAPER_USER);
  EXPECT_EQ(std::u16string(q.customPaperName), u"Mine");
  EXPECT_EQ(q.customPaperWidth, 1234) << "the size line is read from where it is saved";
  EXPECT_EQ(q.customPaperHeight, 2345);
  EXPECT_EQ(q.customPaperUnit, 1);
  EXPECT_EQ(b.dm.dmPaperWidth, 1234);
  EXPECT_EQ(b.dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(b.dm.dmCollate, 1);
  EXPECT_EQ(q.processor.processorCollate, 1);
  EXPECT_EQ(b.dm.dmCopies, 7);
  EXPECT_EQ(q.MediaType, 3);
  EXPECT_EQ(q.MultiPage, 4);
  // MultiPage 4 is kept, but the processor's pages per sheet reads 1.
  EXPECT_EQ(q.processor.pagesPerSheet, 1);
  EXPECT_EQ(b.dm.dmDefaultSource, 258);
  EXPECT_EQ(q.AnotherTray, 1);
  EXPECT_EQ(q.traySeparateMode, 1);
  EXPECT_EQ(b.dm.dmPrintQuality, 300);
  EXPECT_EQ(q.Economy, 1);
  EXPECT_EQ(q.DefaultSet, 1);
  EXPECT_EQ(q.privFlags & (PRIV_HALFTONE | PRIV_BRUSH_PATTERN | PRIV_TT_BITMAP | PRIV_TT_OUTLINE),
            PRIV_HALFTONE | PRIV_BRUSH_PATTERN | PRIV_TT_BITMAP);
  EXPECT_EQ(q.MDuplex, 0x0304);
  EXPECT_EQ(b.dm.dmDuplex, DMDUP_HORIZONTAL) << "binding 4, landscape, four pages per sheet: turned";
  EXPECT_EQ(q.MBind, 0x3);
  EXPECT_EQ(q.MEdge, 25);
  EXPECT_EQ(q.processor.watermarkFlags, 1u);
  EXPECT_EQ(q.processor.watermarkRop, SRCCOPY);
  EXPECT_EQ(q.processor.watermarkPages, 4u);
  EXPECT_EQ(q.processor.watermarkOutline, 1);
  EXPECT_EQ(q.FitPaperSize, 1);
  EXPECT_EQ(q.Scaling, 2) << "the saved scaling is read after the pages per sheet";
  EXPECT_EQ(q.ScalingSize, 150);
  EXPECT_EQ(b.dm.dmScale, 150);
  EXPECT_EQ(q.bImageProcess, 0x2);
  EXPECT_EQ(q.mopyFlags, 0x101);
  // The PIN 4321 comes back as -1 because only -1 was saved.
  EXPECT_EQ(q.mopyPin, -1);
  EXPECT_EQ(std::u16string(q.MopyJob), u"report");
  EXPECT_EQ(q.QPS, 1);
  EXPECT_EQ(q.sleepTime, 30);
  EXPECT_EQ(q.sleepMode, 3);
  EXPECT_EQ(q.VxDPrinterStatus, 0);
  EXPECT_EQ(q.macroMode, 0x21);
  EXPECT_EQ(q.macroId, 17u);
  EXPECT_EQ(q.macroOption, 2);
  EXPECT_EQ(std::u16string(q.macroName), u"form,a");
  EXPECT_EQ(q.pgprotect, 256);
  EXPECT_EQ(q.processor.stampFlags, 0x86u);
  EXPECT_EQ(q.processor.stampFont.lfHeight, -20);
  EXPECT_EQ(q.processor.stampFont.lfWeight, 700);
  EXPECT_EQ(std::u16string(q.processor.stampFont.lfFaceName), u"Courier");
  EXPECT_EQ(q.processor.stampTextColor, 0x123456u);
  EXPECT_EQ(q.biasMode, 0);
  EXPECT_EQ(q.biasValue, 3);
  EXPECT_EQ(q.RET, 4);
  EXPECT_EQ(q.ErrorPrint, 1);
  EXPECT_EQ(q.accessories, 0x1010);
  EXPECT_EQ(q.accessories2, 2);
  EXPECT_EQ(q.traysPaper[0][0], 9);
  EXPECT_EQ(q.traysPaper[11][0], 1);
  EXPECT_EQ(q.traysPaper[6][0], -1) << "accessory 0x10 grants the tower feeders up to entry 6";
  EXPECT_EQ(q.DefaultSource, 258);
  EXPECT_EQ(q.RAMDISK, 1);
  EXPECT_EQ(q.RAMDISKSIZE, 16);

  // Saved once: the request is spent.
  EXPECT_EQ(save_settings_profile(printer(), build(FALSE)), 1);
  EXPECT_EQ(value(u"copies"), "7");
}

TEST_F(SavedDefaultsTest, DocumentedValueForms) {
  // Each key uses a saved form that differs from the stored value: hex MDuplex with binding 1,
  // pgprotect 255, and a two-part Bias.
  install_sample("KL600D.KMD",
                 "[Default Setting]\nMDuplex=x0101\npgprotect=255\npaper_NT=8\nBias=x2,3\n");
  const DriverDevmode r = build();
  EXPECT_EQ(r.priv.MDuplex & 0x1FF, 0x102) << "two-sided on, binding mode 2";
  EXPECT_EQ(r.dm.dmDuplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(r.priv.pgprotect, 256);
  EXPECT_EQ(r.priv.biasMode, 0);
  EXPECT_EQ(r.priv.biasValue, 3);
  // A3 is not among the sample model's papers: the metric default replaces it.
  EXPECT_EQ(r.dm.dmPaperSize, DMPAPER_A4);
  DriverDevmode w = r;
  // The defaults file is rewritten with only the save request, so the save that follows is not
  // refused.
  root_.write_file(kDefaultsPath, "[Default Setting]\nSaveSetting=1\n");
  ASSERT_EQ(save_settings_profile(printer(), w), 1);
  // The first five characters are "x0301" when bit 0x200 of MDuplex is set, and "x0101" otherwise.
  EXPECT_EQ(value(u"MDuplex").substr(0, 5), "x0" + std::string(r.priv.MDuplex & 0x200 ? "3" : "1") + "01");
}

TEST_F(SavedDefaultsTest, LargePaperIsFittedToTheLocalePaper) {
  // A model that has A3 keeps it and fits the page to A4 or Letter.
  std::string text = sample_model_text("KL600D.KMD");
  // A3 lines are inserted before the closing markers of the PageSize and Paper groups, so the
  // model offers A3.
  const std::string a3 = "*PageSize A3/A3: \"&l27A\"\n*PaperDimension A3/A3: \"842 1191\"\n";
  text.insert(text.find("*CloseUI: *PageSize"), a3);
  text.insert(text.find("*CloseUI: *Paper\n"), "*Paper A3/A3: \"8\"\n");
  install(text, "[Default Setting]\npaper_NT=8\n");
  // Both locales keep A3, turn Scaling on, and fit to the locale paper. MultiPage stays 1.
  for (const BOOL metric : {TRUE, FALSE}) {
    const DriverDevmode r = build(metric);
    EXPECT_EQ(r.dm.dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(r.priv.Scaling, 1);
    EXPECT_EQ(r.priv.paper, metric ? DMPAPER_A4 : DMPAPER_LETTER);
    EXPECT_EQ(r.priv.MultiPage, 1);
  }
}

TEST_F(SavedDefaultsTest, AbsentKeysTakeTheirFallbacks) {
  install_sample("KL600D.KMD", "[Default Setting]\nSaveSetting=0\n");
  // This second defaults file supplies QPS and VxDPrinterStatus when the printer data has neither.
  root_.write_file("Windows/SysWOW64/QDK52E.DAT", "[Default Setting]\nVxDPrinterStatus=1\nQPS=0\n");
  // DEFACC 0x00020010 is split into its low word 0x0010 for accessories and its high word 0x0002
  // for accessories2.
  set_dword(u"DEFACC", 0x00020010);
  DriverDevmode r = build();
  EXPECT_EQ(r.priv.MultiPage, 1);
  EXPECT_EQ(r.priv.ErrorPrint, 2);
  EXPECT_EQ(r.priv.DefaultSource, DMBIN_AUTO);
  EXPECT_EQ(r.priv.RAMDISKSIZE, -1);
  EXPECT_EQ(r.priv.mopyPin, -1);
  EXPECT_EQ(r.priv.biasMode, 1);
  EXPECT_EQ(r.priv.macroOption, 1);
  EXPECT_EQ(r.priv.QPS, 0) << "the installed defaults file";
  EXPECT_EQ(r.priv.VxDPrinterStatus, 3) << "1 means the model's status monitor default";
  EXPECT_EQ(r.priv.accessories, 0x0010) << "printer data DEFACC";
  EXPECT_EQ(r.priv.accessories2, 0x0002);
  EXPECT_EQ(r.priv.processor.watermarkRop, SRCAND);
  EXPECT_EQ(r.priv.MDuplex, 0x200) << "the sample model has a duplex unit";
  EXPECT_EQ(r.dm.dmDuplex, DMDUP_SIMPLEX);
  // These printer-data values are then preferred over the file's QPS=0 and VxDPrinterStatus=1.
  set_dword(u"DEFQPS", 1);
  set_dword(u"DEFSTSMON", 0);
  r = build();
  EXPECT_EQ(r.priv.QPS, 1) << "printer data before the installed file";
  EXPECT_EQ(r.priv.VxDPrinterStatus, 0);
  // The request is 0: nothing is written.
  EXPECT_EQ(save_settings_profile(printer(), r), 1);
  EXPECT_EQ(value(u"copies"), "<absent>");
}

TEST_F(SavedDefaultsTest, NoRequestNoSaving) {
  // There is no SaveSetting key, so the save returns 0, yet the copies value is still read.
  install_sample("KL600D.KMD", "[Default Setting]\ncopies=3\n");
  const DriverDevmode r = build();
  EXPECT_EQ(r.dm.dmCopies, 3);
  EXPECT_EQ(save_settings_profile(printer(), r), 0);
  EXPECT_EQ(value(u"paper_NT"), "<absent>");
}

TEST_F(SavedDefaultsTest, MetricAndInchDefaults) {
  install_sample("KL600D.KMD", "[Default Setting]\n");
  struct Case {
    // One locale's expected paper, its dimensions in tenths of a millimetre, form name and fit
    // paper.
    BOOL metric;
    short paper, length, width;
    const char16_t* form;
    WORD fit;
  } const cases[] = {
      {TRUE, DMPAPER_A4, 2970, 2099, u"A4", DMPAPER_A4},
      {FALSE, DMPAPER_LETTER, 2794, 2159, u"Letter", DMPAPER_LETTER},
  };
  for (const Case& c : cases) {
    const DriverDevmode r = build(c.metric);
    EXPECT_EQ(r.dm.dmPaperSize, c.paper);
    EXPECT_EQ(r.dm.dmPaperLength, c.length);
    EXPECT_EQ(r.dm.dmPaperWidth, c.width);
    EXPECT_EQ(std::u16string(r.dm.dmFormName), c.form);
    EXPECT_EQ(r.priv.FitPaperSize, c.fit);
    EXPECT_EQ(r.priv.paper, static_cast<WORD>(c.paper));
  }
}

TEST_F(SavedDefaultsTest, GraphicsVariantTakesOnlyTheFileNames) {
  install(sample_model_text("KL600D.KMD"), "[Default Setting]\ncopies=4\nAccessories=x80\n",
          "[FileList]\nPrintProcessor=OTHER.EXE\nOptionInformation=MYOPT.INI\n");
  // Built through the DevmodeDefaultsInput overload, which the checks below tie to the graphics
  // module.
  DevmodeDefaultsInput in{u"KL Test", model(), TRUE, printer(), nullptr, nullptr, TRUE};
  DriverDevmode gr;
  build_default_devmode(&gr, in);
  EXPECT_EQ(std::u16string(gr.priv.printProcessorFile), u"OTHER.EXE");
  EXPECT_EQ(std::u16string(gr.priv.optionInfoFile), u"MYOPT.INI");
  EXPECT_EQ(std::u16string(gr.priv.modelResourceFile), u"KLMODL64.DLL");
  // In this variant the saved copies=4 is ignored, and trays 4..10 read -2. The interface build
  // below takes both copies and the 0x80 accessory.
  EXPECT_EQ(gr.dm.dmCopies, 1) << "no saved defaults in the graphics module";
  EXPECT_EQ(gr.priv.languageName[0], 0);
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(gr.priv.traysPaper[i][0], -2) << i;
  const DriverDevmode ui = build();
  EXPECT_EQ(std::u16string(ui.priv.printProcessorFile), u"OTHER.EXE");
  EXPECT_EQ(ui.dm.dmCopies, 4);
  EXPECT_EQ(ui.priv.traysPaper[10][0], -1) << "accessory 0x80 grants every tower feeder";
}

TEST_F(SavedDefaultsTest, LongValuesAreCut) {
  // 300 characters, longer than every destination field.
  const std::string longName(300, 'n');
  install_sample("KL600D.KMD", "[Default Setting]\nMopyJob=" + longName + "\nMopyUser=" + longName +
                                   "\nMacro=x01,2,1," + longName + "\npaper_NT=256\nUserName=" + longName + "\n");
  const DriverDevmode r = build();
  // Each field is cut to its own length: 80 for MopyJob, 127 for MopyUser, 23 for macroName and 16
  // for customPaperName.
  EXPECT_EQ(kl_wcslen(r.priv.MopyJob), 80u);
  EXPECT_EQ(kl_wcslen(r.priv.MopyUser), 127u);
  EXPECT_EQ(kl_wcslen(r.priv.macroName), 23u);
  EXPECT_EQ(kl_wcslen(r.priv.customPaperName), 16u);
}

}  // namespace
