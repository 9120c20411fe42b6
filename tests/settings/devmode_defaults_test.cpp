// The default settings record read back as bytes at the stored offsets,
// and the metric rule by the user's country.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings/devmode_defaults.h"
#include "common/settings/metric_locale.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "temp_system_root.h"

namespace {

// The private part starts right after the 220-byte public part, matching the dmSize case in the
// table, and every private offset below is counted from here.
constexpr size_t kPriv = 220;    // PrivateSettings in the record
// The processor block starts here, which is the value the table expects in processorBlockOffset at
// kPriv + 0. With dmSize 220 and dmDriverExtra 2364, the whole record is 2584 bytes.
constexpr size_t kBlock = 1552;  // ProcessorBlock in the record

// Builds a little-endian integer from the raw bytes, so the cases hold on any host byte order.
// With isSigned, widths 2 and 4 are sign-extended: bytes FF FF at width 2 give 0xFFFF, which
// becomes -1 through int16_t. Width 1 and unsigned reads come back unchanged, and nothing checks
// offset plus width against the record size.
long read_le(const DriverDevmode& r, size_t offset, size_t width, bool isSigned) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&r);
  unsigned long v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<unsigned long>(b[offset + i]) << (8 * i);
  if (isSigned && width == 2) return static_cast<int16_t>(v);
  if (isSigned && width == 4) return static_cast<int32_t>(v);
  return static_cast<long>(v);
}

// Collects UTF-16LE characters, low byte first, up to the first zero character. There is no length
// limit, so the field must keep its terminator inside the record.
std::u16string wide_at(const DriverDevmode& r, size_t offset) {
  std::u16string s;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&r) + offset;
  for (size_t i = 0;; i += 2) {
    const char16_t c = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    if (c == 0) return s;
    s += c;
  }
}

// Holds one expected field: a label for failure messages, its byte position and size, whether to
// sign-extend it, and the value it must hold.
struct ByteCase {
  const char* what;
  size_t offset;  // from the record start
  size_t width;
  bool isSigned;
  long expected;
};

// The defaults of a model without optional features under the metric
// rule, at the offsets the stored format gives them.
const ByteCase kMetricDefaults[] = {
    {"dmSpecVersion", 64, 2, false, 0x0401},
    {"dmDriverVersion", 66, 2, false, 0x0319},
    {"dmSize", 68, 2, false, 220},
    {"dmDriverExtra", 70, 2, false, 2364},
    {"dmFields", 72, 4, false, 0x0001C71F},
    {"dmOrientation", 76, 2, false, 1},
    {"dmPaperSize", 78, 2, false, 9},
    {"dmPaperLength", 80, 2, false, 2970},
    {"dmPaperWidth", 82, 2, false, 2100},
    {"dmScale", 84, 2, false, 100},
    {"dmCopies", 86, 2, false, 1},
    {"dmDefaultSource", 88, 2, false, 7},
    {"dmPrintQuality", 90, 2, false, 300},
    {"dmColor", 92, 2, false, 1},
    {"dmDuplex", 94, 2, false, 1},
    {"dmYResolution", 96, 2, false, 300},
    {"dmTTOption", 98, 2, false, 1},
    {"dmCollate", 100, 2, false, 0},
    {"dmLogPixels", 166, 2, false, 0},
    {"dmPanningHeight", 216, 4, false, 0},
    {"processorBlockOffset", kPriv + 0, 2, false, 1552},
    {"privFlags", kPriv + 8, 4, false, 0x2000},
    {"caSize", kPriv + 24, 2, false, 24},
    {"caRedGamma", kPriv + 30, 2, false, 10000},
    {"caBlueGamma", kPriv + 34, 2, false, 10000},
    {"caReferenceWhite", kPriv + 38, 2, false, 10000},
    {"sleepTime", kPriv + 114, 2, false, 1},
    {"sleepMode", kPriv + 116, 2, false, 1},
    {"autoSleepTime", kPriv + 118, 2, false, 1},
    {"ErrorPrint", kPriv + 132, 2, false, 2},
    {"ScalingSize", kPriv + 142, 2, false, 100},
    {"deviceCollate", kPriv + 152, 1, false, 1},
    {"macroOption", kPriv + 154, 1, false, 1},
    {"customPaperUnit", kPriv + 194, 2, false, 0},
    {"customPaperWidth", kPriv + 196, 2, false, 699},
    {"customPaperHeight", kPriv + 198, 2, false, 1160},
    {"bandingMode", kPriv + 204, 2, false, 1},
    {"MBind", kPriv + 213, 1, false, 0},
    {"InternalInformation", kPriv + 222, 2, false, 0x700},
    {"biasMode", kPriv + 224, 2, false, 1},
    {"paper", kPriv + 228, 2, false, 9},
    {"FitPaperSize", kPriv + 230, 2, false, 9},
    {"RAMDISKSIZE", kPriv + 238, 2, true, -1},
    {"RAM", kPriv + 240, 2, false, 2},
    {"tray", kPriv + 242, 2, false, 7},
    {"AnotherTray", kPriv + 244, 2, false, 7},
    {"DefaultSource", kPriv + 246, 2, false, 7},
    {"posterMode", kPriv + 256, 1, false, 0x81},
    {"HTFlags", kPriv + 268, 4, false, 2},
    {"HTPatternSize", kPriv + 272, 4, false, 7},
    {"red x", kPriv + 280, 4, false, 6400},
    {"cyan Y", kPriv + 280 + 44, 4, false, 65534},
    {"white y", kPriv + 280 + 76, 4, false, 3290},
    {"yellow in magenta dye", kPriv + 280 + 108, 4, false, 1068},
    {"magenta in yellow dye", kPriv + 280 + 116, 4, false, 210},
    {"mopyPin", kPriv + 426, 2, true, -1},
    {"traysPaper[0]", kPriv + 1012, 4, true, -2},
    {"traysPaper[11].second", kPriv + 1104, 4, true, -2},
    {"block version", kBlock + 64, 2, false, 7},
    {"block size", kBlock + 66, 2, false, 1032},
    {"pages per sheet", kBlock + 72, 4, true, 1},
    {"block 80", kBlock + 80, 2, false, 1},
    {"block 82", kBlock + 82, 2, true, -1},
    {"landscape rotation", kBlock + 88, 2, false, 90},
    {"watermark rop", kBlock + 244, 4, false, 0x008800C6},
    {"watermark zoom", kBlock + 250, 2, false, 100},
    {"MultiLine", kBlock + 256, 1, false, 1},
    {"block 257", kBlock + 257, 1, false, 0x40},
    {"stamp flags", kBlock + 324, 4, false, 6},
    {"stamp lfHeight", kBlock + 328, 4, true, -11},
    {"stamp lfCharSet", kBlock + 328 + 23, 1, false, 1},
    {"stamp background", kBlock + 424, 4, false, 0x00FFFFFF},
    {"block 428", kBlock + 428, 4, false, 1},
    {"scale paper", kBlock + 584, 2, true, -1},
    {"scale fit paper", kBlock + 586, 2, true, -1},
    {"scale percent", kBlock + 588, 4, false, 100},
    {"block 1000", kBlock + 1000, 4, false, 1},
    {"block 1024", kBlock + 1024, 1, false, 1},
};

TEST(DevmodeDefaults, StoredBytesHoldTheDefaults) {
  DriverDevmode record;
  // Any byte the builder leaves unwritten reads as 0xCD, so the zeros expected below show that the
  // builder itself cleared them.
  std::memset(&record, 0xCD, sizeof record);
  // TRUE selects the metric rule, hence A4 and the metric values in the table. The builder reports
  // success as 1.
  ASSERT_EQ(build_default_devmode(&record, u"KL Printer", nullptr, TRUE, nullptr), 1);
  for (size_t i = 0; i < std::size(kMetricDefaults); ++i) {
    const ByteCase& c = kMetricDefaults[i];
    EXPECT_EQ(read_le(record, c.offset, c.width, c.isSigned), c.expected)
        << "case " << i << ": " << c.what << " at " << c.offset;
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
  // The device name sits at offset 0 and the form name at offset 102, both as UTF-16 strings.
  EXPECT_EQ(wide_at(record, 0), u"KL Printer");
  EXPECT_EQ(wide_at(record, 102), u"A4");
  EXPECT_EQ(std::memcmp(bytes + kPriv + 4, "PRIV", 4), 0);
  // The language name is a narrow, zero-terminated string, unlike the UTF-16 file names that
  // follow it.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + kPriv + 1108), "ENGLISH");
  EXPECT_EQ(wide_at(record, kPriv + 1124), u"KLSPOOL.EXE");
  EXPECT_EQ(wide_at(record, kPriv + 1156), u"KLLANG64.DLL");
  EXPECT_EQ(wide_at(record, kPriv + 1188), u"KLMODL64.DLL");
  EXPECT_EQ(wide_at(record, kPriv + 1220), u"QOK52E.INI");
  EXPECT_EQ(wide_at(record, kBlock + 328 + 28), u"Arial");
  // The thirteen bytes include the terminator, so this narrow name must end exactly after its
  // twelfth character.
  EXPECT_EQ(std::memcmp(bytes + kBlock + 1004, "KLLANG32.DLL", 13), 0);
  EXPECT_EQ(std::memcmp(bytes + kBlock + 1028, "EOSC", 4), 0);
  EXPECT_EQ(wide_at(record, kBlock), u"") << "no processor name by default";
  // The fields the format leaves unnamed are zero.
  for (size_t offset : {kPriv + 148, kPriv + 208, kPriv + 215, kPriv + 250, kPriv + 400,
                        kPriv + 1300, kBlock + 548, kBlock + 560})
    EXPECT_EQ(bytes[offset], 0) << "offset " << offset;
}

// There is no prefill here, so the 40-character name must come back as 31 characters followed by a
// zero that the builder writes itself, because wide_at stops only at a zero.
TEST(DevmodeDefaults, DeviceNameIsCutTo31Characters) {
  DriverDevmode record;
  const std::u16string longName(40, u'N');
  build_default_devmode(&record, longName.c_str(), nullptr, TRUE, nullptr);
  EXPECT_EQ(wide_at(record, 0), std::u16string(31, u'N'));
  build_default_devmode(&record, nullptr, nullptr, TRUE, nullptr);
  EXPECT_EQ(wide_at(record, 0), u"");
}

// Only the print processor name in an otherwise default file list is replaced, and the other
// names, such as the option INI, keep their defaults.
TEST(DevmodeDefaults, FileListNamesAndGraphicsVariant) {
  FileListNames files = default_file_list_names();
  std::memcpy(files.printProcessor, u"OTHERPP.EXE", sizeof(u"OTHERPP.EXE"));
  // The third field is FALSE and the last is TRUE, which gives the non-metric rule and the
  // graphics variant, with no model and no strings module.
  DevmodeDefaultsInput in{u"P", nullptr, FALSE, nullptr, &files, nullptr, TRUE};
  DriverDevmode record;
  build_default_devmode(&record, in);
  EXPECT_EQ(std::u16string(record.priv.printProcessorFile), u"OTHERPP.EXE");
  EXPECT_EQ(std::u16string(record.priv.optionInfoFile), u"QOK52E.INI");
  // The graphics module's variant reads no string resources.
  EXPECT_STREQ(record.priv.languageName, "");
  // With the graphics variant, the locale variant stays 0 and the stamp face falls back to Arial.
  EXPECT_EQ(record.priv.localeVariant, 0);
  EXPECT_EQ(std::u16string(record.priv.processor.stampFont.lfFaceName), u"Arial");
}

TEST(DevmodeDefaults, TextsFromTheLanguageModule) {
  // The module is mapped as a data file, so only its resources are read and none of its code runs.
  HMODULE strings = LoadLibraryExW(kl_windows_path_of(STRINGS_MODULE_PATH).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(strings, nullptr);
  DevmodeDefaultsInput in{u"P", nullptr, TRUE, nullptr, nullptr, strings, FALSE};
  DriverDevmode record;
  build_default_devmode(&record, in);
  // The locale variant, language name and stamp face all come from the module's resources when the
  // variant is not graphics.
  EXPECT_EQ(record.priv.localeVariant, 11);
  EXPECT_STREQ(record.priv.languageName, "FRANCAIS-CANADI") << "cut to 15 bytes";
  EXPECT_EQ(std::u16string(record.priv.processor.stampFont.lfFaceName), u"Stamp Face");
  // The same module with the graphics variant set gives the built-in defaults again, so the
  // variant decides and not the module.
  in.graphicsVariant = TRUE;
  build_default_devmode(&record, in);
  EXPECT_EQ(record.priv.localeVariant, 0);
  EXPECT_STREQ(record.priv.languageName, "");
  EXPECT_EQ(std::u16string(record.priv.processor.stampFont.lfFaceName), u"Arial");
  // The module is freed only after both builds, since each build reads from it.
  FreeLibrary(strings);
}

// Country codes as the user's locale gives them, through the whole default.
TEST(DevmodeDefaults, PaperFollowsTheUsersCountry) {
  struct Case {
    int country;
    short paper;
    short length, width;
    const char16_t* form;
    WORD unit;
    BYTE mbind;
  };
  // Countries 1, 2, 52 and 507 fall in the non-metric ranges checked below and get Letter (2794 by
  // 2159 tenths of a millimetre), custom paper unit 1 and MBind 1. Countries 49 and 44 get A4,
  // with both of those at 0.
  const Case cases[] = {
      {1, DMPAPER_LETTER, 2794, 2159, u"Letter", 1, 1},
      {49, DMPAPER_A4, 2970, 2100, u"A4", 0, 0},
      {2, DMPAPER_LETTER, 2794, 2159, u"Letter", 1, 1},
      {52, DMPAPER_LETTER, 2794, 2159, u"Letter", 1, 1},
      {507, DMPAPER_LETTER, 2794, 2159, u"Letter", 1, 1},
      {44, DMPAPER_A4, 2970, 2100, u"A4", 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh root per case keeps one country from leaking into the next, and set_country must run
    // before user_locale_is_metric reads it.
    TempSystemRoot root;
    root.set_country(c.country);
    DriverDevmode record;
    build_default_devmode(&record, u"P", nullptr, user_locale_is_metric(), nullptr);
    EXPECT_EQ(record.dm.dmPaperSize, c.paper) << "country " << c.country;
    EXPECT_EQ(record.dm.dmPaperLength, c.length) << "country " << c.country;
    EXPECT_EQ(record.dm.dmPaperWidth, c.width) << "country " << c.country;
    EXPECT_EQ(std::u16string(record.dm.dmFormName), c.form) << "country " << c.country;
    EXPECT_EQ(record.priv.customPaperUnit, c.unit) << "country " << c.country;
    EXPECT_EQ(record.priv.MBind, c.mbind) << "country " << c.country;
    EXPECT_EQ(record.priv.paper, static_cast<WORD>(c.paper)) << "country " << c.country;
    EXPECT_EQ(record.priv.FitPaperSize, static_cast<WORD>(c.paper)) << "country " << c.country;
  }
}

// Among these codes, only 1, 2, 50 to 59 and 500 to 599 are non-metric. Each range edge is checked
// on both sides, and 0 counts as metric.
TEST(MetricRule, CountryRanges) {
  const struct {
    int country;
    BOOL metric;
  } cases[] = {{1, FALSE},   {2, FALSE},   {3, TRUE},    {49, TRUE},  {50, FALSE},
               {59, FALSE},  {60, TRUE},   {499, TRUE},  {500, FALSE}, {599, FALSE},
               {600, TRUE},  {0, TRUE},    {81, TRUE}};
  for (const auto& c : cases) EXPECT_EQ(is_metric_country(c.country), c.metric) << c.country;
}

}  // namespace
