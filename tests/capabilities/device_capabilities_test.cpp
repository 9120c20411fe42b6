// What applications learn through DeviceCapabilitiesW, answered by the
// printer's interface module: the sample models' papers, trays and
// resolutions worked out from their descriptions, the fixed answers, and
// the rules for trays, resolutions and paper sizes on small models made to
// show them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/capabilities/device_capabilities.h"
#include "common/settings/driver_devmode.h"
#include "common/settings/printer_data_values.h"
#include "interface_printer.h"
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "spooler/winddiui.h"
#include "spooler/winspool.h"

namespace {

// With a null output, DeviceCapabilitiesW on "Office" returns only the count, or -1 for an
// unanswered query. The helpers below use that count to size their buffers before asking again.
int ask(WORD capability, void* output = nullptr, const DEVMODEW* dm = nullptr) {
  return DeviceCapabilitiesW(u"Office", nullptr, capability, static_cast<LPWSTR>(output), dm);
}

// Uses two calls: the first gets the count n, and the second fills n WORDs and must return n
// again. A zero or negative count gives an empty vector, so an unanswered capability and an empty
// list compare alike.
std::vector<WORD> words(WORD capability) {
  const int n = ask(capability);
  if (n <= 0) return {};
  std::vector<WORD> out(static_cast<size_t>(n));
  EXPECT_EQ(ask(capability, out.data()), n);
  return out;
}

// Each name sits in a fixed slot of width characters. The buffer is pre-filled with 0xFFFF so
// unwritten characters show. Each slot is read up to its first zero or to its end, because a name
// that fills the whole slot has no terminator. The result is converted to UTF-8 to compare with
// string literals.
std::vector<std::string> names(WORD capability, int width) {
  const int n = ask(capability);
  if (n <= 0) return {};
  std::vector<WCHAR> buf(static_cast<size_t>(n * width), u'\xFFFF');
  EXPECT_EQ(ask(capability, buf.data()), n);
  std::vector<std::string> out;
  for (int k = 0; k < n; ++k) {
    std::u16string s;
    for (int i = 0; i < width && buf[static_cast<size_t>(k * width + i)]; ++i) s += buf[static_cast<size_t>(k * width + i)];
    out.push_back(kl_utf16_to_utf8(s));
  }
  return out;
}

// Takes the first two LONGs of each item. Every call here uses the default itemLongs of 2: a
// width/height pair for DC_PAPERSIZE and an x/y dpi pair for DC_ENUMRESOLUTIONS.
std::vector<std::pair<long, long>> pairs(WORD capability, size_t itemLongs = 2) {
  const int n = ask(capability);
  if (n <= 0) return {};
  std::vector<LONG> buf(static_cast<size_t>(n) * itemLongs);
  EXPECT_EQ(ask(capability, buf.data()), n);
  std::vector<std::pair<long, long>> out;
  for (int k = 0; k < n; ++k) out.emplace_back(buf[k * itemLongs], buf[k * itemLongs + 1]);
  return out;
}

// A PaperDimension in points as tenths of a millimetre: points * 256 in
// 1/18432 inch, to micrometres, divided by 100.
long tenths(long points) { return points * 256 * 25400 / 18432 / 100; }

// Holds one sample model's expected answers, each list in the order the module returns it. Of the
// paper sizes, only entry 0 is compared by value; the rest are checked only by count.
struct SampleCase {
  const char* model;
  std::vector<WORD> papers;
  std::vector<std::string> paperNames;
  std::pair<long, long> firstSize;  // entry 0 (A4: 595 x 842 points)
  std::vector<WORD> bins;
  std::vector<std::string> binNames;
  std::vector<std::pair<long, long>> resolutions;
  int duplex;
  int copies;
  int printRate;  // Letter rate: the test root's country is 1
};

// Worked size: tenths(595) = 595*256*25400/18432 = 209903 micrometres, then /100 = 2099, and
// tenths(842) gives 2970. This is the A4 entry klprint shows as 2099 x 2970. Paper code 256 is
// KL600D's Custom entry.
const SampleCase kSamples[] = {
    {"KL600D",
     {9, 1, 5, 7, 11, 61, 13, 20, 27, 28, 37, 43, 256},
     {"A4", "Letter", "Legal", "Executive", "A5", "A5 Long Edge", "B5", "No. 10 Envelope", "DL Envelope",
      "C5 Envelope", "Monarch Envelope", "Postcard", "Custom"},
     {tenths(595), tenths(842)},
     {7, 1, 2, 256, 257, 258},
     {"Auto", "Tray 1", "Tray 2", "Tray 3", "Tray 4", "MP Tray"},
     {{600, 600}, {300, 300}},
     1,
     999,
     32},
    {"KLHB20",
     {9, 1, 5, 11, 34, 20, 27, 43},
     {"A4", "Letter", "Legal", "A5", "B5", "No. 10 Envelope", "DL Envelope", "Postcard"},
     {tenths(595), tenths(842)},
     {7, 1, 258},
     {"Auto", "Tray 1", "MP Tray"},
     {{600, 600}, {300, 300}},
     0,
     999,
     21},
    {"KL1200",
     {9, 1, 5, 7, 11, 34, 20, 27, 28, 37, 43},
     {"A4", "Letter", "Legal", "Executive", "A5", "B5", "No. 10 Envelope", "DL Envelope", "C5 Envelope",
      "Monarch Envelope", "Postcard"},
     {tenths(595), tenths(842)},
     {7, 1, 2, 258},
     {"Auto", "Tray 1", "Tray 2", "MP Tray"},
     {{1200, 1200}, {600, 600}, {300, 300}},
     1,
     999,
     42},
    {"KL1200S",
     {9, 1, 11, 61, 43},
     {"A4", "Letter", "A5", "A5 Long Edge", "Postcard"},
     {tenths(595), tenths(842)},
     {7, 1, 2, 258},
     {"Auto", "Tray 1", "Tray 2", "MP Tray"},
     {{1200, 1200}, {600, 600}, {300, 300}},
     1,
     999,
     25},
};

class DeviceCapabilities : public InterfacePrinterTest {};
// gtest builds a new fixture for each kSamples entry, so every model is installed into its own
// system root.
class SampleModels : public InterfacePrinterTest, public ::testing::WithParamInterface<SampleCase> {};

// DC_MEDIAREADY must list the same names as DC_PAPERNAMES, and DC_PRINTRATE and DC_PRINTRATEPPM
// must give the same rate.
TEST_P(SampleModels, AnswerFromTheirDescriptions) {
  const SampleCase& c = GetParam();
  {
    install_sample(c.model);
    EXPECT_EQ(words(DC_PAPERS), c.papers);
    EXPECT_EQ(names(DC_PAPERNAMES, CCHPAPERNAME), c.paperNames);
    EXPECT_EQ(names(DC_MEDIAREADY, CCHPAPERNAME), c.paperNames);
    const auto sizes = pairs(DC_PAPERSIZE);
    // This is an ASSERT rather than an EXPECT because sizes[0] is read next and would be out of
    // range on an empty answer.
    ASSERT_EQ(sizes.size(), c.papers.size());
    EXPECT_EQ(sizes[0], c.firstSize);
    EXPECT_EQ(words(DC_BINS), c.bins);
    EXPECT_EQ(names(DC_BINNAMES, CCHBINNAME), c.binNames);
    EXPECT_EQ(pairs(DC_ENUMRESOLUTIONS), c.resolutions);
    EXPECT_EQ(ask(DC_DUPLEX), c.duplex);
    EXPECT_EQ(ask(DC_COPIES), c.copies);
    EXPECT_EQ(ask(DC_PRINTRATE), c.printRate);
    EXPECT_EQ(ask(DC_PRINTRATEPPM), c.printRate);
  }
}

// Names each instance after its model, so a failure reads as
// Models/SampleModels.AnswerFromTheirDescriptions/KL1200.
INSTANTIATE_TEST_SUITE_P(Models, SampleModels, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.model); });

// Each capability is asked with a null output. An expected -1 marks a query the module does not
// answer, including the arbitrary number 999.
TEST_F(DeviceCapabilities, FixedAnswersAndUnansweredQueries) {
  install_sample("KL600D");
  struct {
    WORD capability;
    int expected;
  } const cases[] = {
      {DC_SIZE, 220},          {DC_EXTRA, 2364},       {DC_VERSION, 0x0401},   {DC_DRIVER, 0x0319},
      {DC_MINEXTENT, 0x048802BB}, {DC_MAXEXTENT, 0x0FE0086F}, {DC_COLLATE, 1},     {DC_PRINTRATEUNIT, 1},
      {DC_TRUETYPE, DCTT_DOWNLOAD | DCTT_SUBDEV}, {DC_ORIENTATION, 270}, {DC_BINADJUST, 257}, {DC_STAPLE, 0},
      {DC_COLORDEVICE, 0},     {DC_NUP, -1},           {DC_MEDIATYPES, -1},    {DC_EMF_COMPLIANT, -1},
      {999, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ask(c.capability), c.expected) << "capability " << c.capability;
  // Only the DM_PAPERSIZE bit of DC_FIELDS is pinned; the other field bits may vary.
  EXPECT_NE(ask(DC_FIELDS) & DM_PAPERSIZE, 0);

  // Pre-filled with non-zero characters, so the test can see the module write an empty list: a
  // count of 0 and a zero first character.
  WCHAR files[4] = {u'x', u'y', u'z', 0};
  EXPECT_EQ(ask(DC_FILEDEPENDENCIES, files), 0);
  EXPECT_EQ(files[0], 0);
}

// The caller's record is merged in before answering. With dmScale 150 and a user paper of 1500 x
// 2500, DC_BINADJUST gives 2 instead of the 257 it gives with no record.
TEST_F(DeviceCapabilities, TheCallersRecordIsMergedFirst) {
  install_sample("KL600D");
  // Value-initialised, so dmDriverExtra is 0 and only the public DEVMODEW in dm is offered.
  DriverDevmode dm{};
  dm.dm.dmSize = sizeof(DEVMODEW);
  dm.dm.dmSpecVersion = DM_SPECVERSION;
  dm.dm.dmFields = DM_SCALE | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  dm.dm.dmScale = 150;
  dm.dm.dmPaperSize = DMPAPER_USER;
  dm.dm.dmPaperWidth = 1500;
  dm.dm.dmPaperLength = 2500;
  EXPECT_EQ(ask(DC_BINADJUST, nullptr, &dm.dm), 2);
  // The user-size entry (code 256) takes the merged record's custom size.
  std::vector<POINT> sizes(13);
  // There are 13 entries, as in KL600D's paper list, with the Custom entry last at index 12.
  ASSERT_EQ(ask(DC_PAPERSIZE, sizes.data(), &dm.dm), 13);
  EXPECT_EQ(sizes[12].x, 1500);
  EXPECT_EQ(sizes[12].y, 2500);
}

// Country 49 is set before the printer is installed, and with it DC_PRINTRATE gives the A4 rate of
// 30 instead of the Letter rate of 32.
TEST_F(DeviceCapabilities, MetricUsersGetTheA4PrintRate) {
  root_.set_country(49);
  install_sample("KL600D");
  EXPECT_EQ(ask(DC_PRINTRATE), 30);
}

// The install succeeds even though no file exists under the data file name. The failure only shows
// when the module loads the model: -1 for both a list query and a fixed answer.
TEST_F(DeviceCapabilities, AModelThatCannotBeLoadedAnswersMinusOne) {
  TestPrinter spec;
  spec.dataFile = u"MISSING.KMD";
  ASSERT_TRUE(install_test_printer(spec));
  EXPECT_EQ(ask(DC_PAPERS), -1);
  EXPECT_EQ(ask(DC_SIZE), -1);
}

// A small model: trays under the 0x48A5 rule, resolutions named in rising
// order, and "Paper" entries listed in another order than the PageSize
// options they are sized by.
constexpr char kSmallModel[] = R"(*FileVersion: "1.0"
*NickName: "Small"
*PrinterCaps: "32768"
*TrayCaps: "18597"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "&l26A"
*PageSize Letter/Letter: "&l2A"
*CloseUI: *PageSize
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *Paper/Paper Code: PickOne
*DefaultPaper: Letter
*Paper Letter/Letter: "1"
*Paper A4/A4: "9"
*CloseUI: *Paper
*OpenUI *InputSlot/Paper Source: PickOne
*DefaultInputSlot: AutoSelect
*InputSlot AutoSelect/Auto: "&l7H"
*InputSlot Tray1/Tray 1: "&l1H"
*InputSlot Tray2/Tray 2: "&l4H"
*InputSlot Tray3/Tray 3: "&l5H"
*InputSlot Tray4/Tray 4: "&l20H"
*InputSlot MPTray/MP Tray: "&l8H"
*InputSlot ManualFeed/Manual: "&l2H"
*CloseUI: *InputSlot
*OpenUI *Resolution/Resolution: PickOne
*DefaultResolution: 600dpi
*Resolution 300dpi/300 dpi: "&u300D"
*Resolution 600dpi/600 dpi: "&u600D"
*Resolution Best/Best: "&u600D"
*CloseUI: *Resolution
)";

// TrayCaps 18597 is 0x48A5. Counting InputSlot options from 0 in file order, options 3 to 6 are
// Tray3, Tray4, MPTray and ManualFeed.
TEST_F(DeviceCapabilities, TraysFollowTheInstalledAccessories) {
  install_text(kSmallModel);
  // Without accessories the 0x48A5 rule leaves out options 3 to 6.
  EXPECT_EQ(words(DC_BINS), (std::vector<WORD>{7, 1, 2}));
  EXPECT_EQ(names(DC_BINNAMES, CCHBINNAME), (std::vector<std::string>{"Auto", "Tray 1", "Tray 2"}));
  // Accessory 0x8 brings options 5 and 6; 3 and 4 still want 0x1, 0x2 or 0x4.
  HANDLE admin = open_office(PRINTER_ALL_ACCESS);
  ASSERT_EQ(set_printer_dword(admin, u"ACC", 0x8), static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(admin);
  // Option 5, MPTray, is reported as 258, and option 6, ManualFeed, as 4 (DMBIN_MANUAL).
  EXPECT_EQ(words(DC_BINS), (std::vector<WORD>{7, 1, 2, 258, 4}));
}

// Best also sends &u600D, but its name is not a number, so it adds no entry. The list keeps the
// file's order: 300, then 600.
TEST_F(DeviceCapabilities, ResolutionsAreTheOptionsNamedByANumber) {
  install_text(kSmallModel);
  EXPECT_EQ(pairs(DC_ENUMRESOLUTIONS), (std::vector<std::pair<long, long>>{{300, 300}, {600, 600}}));
}

// Both numbered options are cut out, leaving only Best. The one entry offered is only required to
// have equal x and y dpi.
TEST_F(DeviceCapabilities, AModelWithoutNumberedResolutionsOffersItsDefault) {
  std::string text = kSmallModel;
  text.replace(text.find("*Resolution 300dpi"), std::string("*Resolution 300dpi/300 dpi: \"&u300D\"\n").size(), "");
  text.replace(text.find("*Resolution 600dpi"), std::string("*Resolution 600dpi/600 dpi: \"&u600D\"\n").size(), "");
  install_text(text);
  const auto r = pairs(DC_ENUMRESOLUTIONS);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, r[0].second);
}

// Paper lists Letter before A4, so DC_PAPERS and DC_PAPERNAMES follow that order. DC_PAPERSIZE
// follows PageSize order instead, so entry 0, Letter, is given A4's 595 x 842 points.
TEST_F(DeviceCapabilities, PaperSizesGoInPageSizeOrderBesideThePaperEntries) {
  install_text(kSmallModel);
  EXPECT_EQ(words(DC_PAPERS), (std::vector<WORD>{1, 9}));
  EXPECT_EQ(names(DC_PAPERNAMES, CCHPAPERNAME), (std::vector<std::string>{"Letter", "A4"}));
  // Entry k is sized by the k-th PageSize option, whatever its paper.
  EXPECT_EQ(pairs(DC_PAPERSIZE),
            (std::vector<std::pair<long, long>>{{tenths(595), tenths(842)}, {tenths(612), tenths(792)}}));
}

// Calls device_capabilities directly, passing a string module loaded as a data file. Each buffer
// has one character beyond its slots, pre-filled with 0xFFFF.
TEST_F(DeviceCapabilities, NamesAreCutAtTheirSlotWidthWithoutTerminator) {
  install_sample("KL600D");
  HMODULE strings = LoadLibraryExW(kl_windows_path_of(LONG_NAMES_MODULE_PATH).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(strings, nullptr);
  HANDLE h = open_office();
  std::vector<WCHAR> papers(13 * CCHPAPERNAME + 1, u'\xFFFF');
  ASSERT_EQ(device_capabilities(h, u"Office", DC_PAPERNAMES, papers.data(), nullptr, strings), 13u);
  const std::u16string a4 = u"A4 paper name that runs on past the sixty-four characters of its slot";
  // The A4 name is longer than CCHPAPERNAME (64), so its first 64 characters fill slot 0 with no
  // terminator. Slot 1 starts right after and holds Letter, terminated.
  EXPECT_EQ(std::u16string(papers.data(), CCHPAPERNAME), a4.substr(0, CCHPAPERNAME));
  EXPECT_EQ(std::u16string(papers.data() + CCHPAPERNAME), u"Letter");
  // A name the module lacks is empty, its slot zero-filled.
  EXPECT_EQ(papers[2 * CCHPAPERNAME], 0);
  EXPECT_EQ(papers[3 * CCHPAPERNAME - 1], 0);

  std::vector<WCHAR> bins(6 * CCHBINNAME + 1, u'\xFFFF');
  ASSERT_EQ(device_capabilities(h, u"Office", DC_BINNAMES, bins.data(), nullptr, strings), 6u);
  // Slot 1 of the bin names is checked against its long name cut to CCHBINNAME (24) characters.
  EXPECT_EQ(std::u16string(bins.data() + CCHBINNAME, CCHBINNAME), std::u16string(u"Tray one, with a name of more").substr(0, CCHBINNAME));
  ClosePrinter(h);
  FreeLibrary(strings);
}

}  // namespace
