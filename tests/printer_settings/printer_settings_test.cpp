// PrinterSettings: the stored layout, building, reading (stored, damaged,
// older and from another model text), writing with the install-time
// defaults, and the upgrade.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/settings/defaults_number.h"
#include "common/settings/printer_data_values.h"
#include "common/settings/printer_settings.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "printer_fixture.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

namespace {

class PrinterSettingsTest : public PrinterFixture {};

// Reads the raw PrinterData value, failing the current test non-fatally when it is absent.
std::vector<BYTE> stored_bytes(HANDLE printer) {
  std::vector<BYTE> data;
  EXPECT_TRUE(get_printer_bytes(printer, u"PrinterData", data, nullptr));
  return data;
}

TEST_F(PrinterSettingsTest, FreshRecordFromTheSampleModel) {
  install_sample("KL600D.KMD");
  PrinterSettings r;
  // With nothing stored the read returns FALSE, yet it still fills r with a freshly built record.
  EXPECT_FALSE(read_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &r));
  const BYTE* b = reinterpret_cast<const BYTE*>(&r);
  // The record opens with two little-endian words: version 0x0319 and size 108.
  EXPECT_EQ(b[0] | (b[1] << 8), 0x0319);
  EXPECT_EQ(b[2] | (b[3] << 8), 108);
  EXPECT_EQ(r.freeMemory, 16384u) << "first VMOption option without FreeMem";
  EXPECT_EQ(r.modelStamp, model()->textCrc);
  EXPECT_EQ(r.optionCount, model()->installableCount);
  ASSERT_EQ(r.optionCount, 3);
  // InstalledMemory names no default, DuplexUnit defaults to True (first),
  // LowerTrays to Two (third).
  EXPECT_EQ(r.installedOptions[0], 0);
  EXPECT_EQ(r.installedOptions[1], 0);
  EXPECT_EQ(r.installedOptions[2], 2);
  EXPECT_EQ(r.settingsFlags & PSET_METRIC, 0u) << "country 1 is not metric";
  EXPECT_EQ(r.languageIndex, 0);
}

TEST_F(PrinterSettingsTest, FlagsMemoryAndLanguage) {
  // Country 49 makes the interface builder set PSET_METRIC, which country 1 does not.
  root_.set_country(49);
  install_sample("KL600D.KMD");
  set_dword(u"FreeMem", 64);
  const BYTE on[4] = {1, 0, 0, 0};
  // Four bytes with the first set to 1 turn on PSET_HALFTONE for both builders.
  set_binary(u"PrinterHT", on, 4);
  HMODULE strings = LoadLibraryExW(kl_windows_path_of(LANGUAGE_MODULE_PATH).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(strings, nullptr);
  PrinterSettings ui, gr;
  build_printer_settings(printer(), model(), strings, SettingsBuilder::Interface, &ui);
  build_printer_settings(printer(), model(), strings, SettingsBuilder::Graphics, &gr);
  FreeLibrary(strings);
  // FreeMem is in KB. 64 * 1024 = 65536 is below the minimum and becomes 102400 (100 KB), while
  // 200 later gives 200 * 1024 = 204800.
  EXPECT_EQ(ui.freeMemory, 102400u) << "64 KB of FreeMem is raised to the minimum";
  EXPECT_EQ(ui.settingsFlags & (PSET_METRIC | PSET_HALFTONE), PSET_METRIC | PSET_HALFTONE);
  EXPECT_EQ(gr.settingsFlags, PSET_HALFTONE) << "the graphics builder sets only the halftone bit";
  EXPECT_EQ(ui.languageIndex, 2) << "\"ENGLISH\" at 42060 matches \"English\"";
  EXPECT_EQ(gr.languageIndex, 0);
  set_dword(u"FreeMem", 200);
  build_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &ui);
  EXPECT_EQ(ui.freeMemory, 204800u);
}

TEST_F(PrinterSettingsTest, StoredRecordsOfEveryShape) {
  install_sample("KL600D.KMD");
  PrinterSettings fresh;
  build_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &fresh);

  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool used;
  };
  // The edited record differs from a fresh build in freeMemory and the last installed option, so
  // freeMemory tells whether a stored record was used.
  PrinterSettings edited = fresh;
  edited.freeMemory = 4096;
  edited.installedOptions[2] = 1;
  std::vector<BYTE> good(sizeof edited);
  std::memcpy(good.data(), &edited, sizeof edited);
  // These damaged shapes all fall back to a fresh build: 50 bytes, 300 bytes padded with 0xEE, and
  // a full-length record whose size field says 200.
  std::vector<BYTE> shortRecord(good.begin(), good.begin() + 50);
  std::vector<BYTE> longRecord = good;
  longRecord.resize(300, 0xEE);
  std::vector<BYTE> badSize = good;
  badSize[2] = 200;
  // An older version, 0x0300, in 60 bytes is accepted even though its size field still says 108.
  std::vector<BYTE> older(good.begin(), good.begin() + 60);
  older[0] = 0x00;
  older[1] = 0x03;
  const Case cases[] = {
      {"current", good, true},
      {"cut short", shortRecord, false},
      {"too long", longRecord, false},
      {"size field wrong", badSize, false},
      {"older version", older, true},
  };
  for (const Case& c : cases) {
    set_binary(u"PrinterData", c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    // PrinterDataSize always matches the byte count, so only the record itself can disagree.
    set_dword(u"PrinterDataSize", static_cast<DWORD>(c.bytes.size()));
    PrinterSettings r;
    EXPECT_EQ(read_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &r) != FALSE, c.used)
        << c.what;
    // Whatever was stored, the result carries the current version and size.
    EXPECT_EQ(r.version, 0x0319) << c.what;
    EXPECT_EQ(r.size, 108) << c.what;
    EXPECT_EQ(r.freeMemory, c.used ? 4096u : fresh.freeMemory) << c.what;
  }
  // The older record keeps what its 60 bytes held (the stamp fits, so the
  // installed options stay) and is zero past them.
  PrinterSettings r;
  read_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &r);
  EXPECT_EQ(r.modelStamp, model()->textCrc);
  EXPECT_EQ(r.installedOptions[2], 1);
  EXPECT_EQ(r.installedOptions[20], 0);
}

TEST_F(PrinterSettingsTest, AnotherModelTextRenewsTheOptions) {
  install_sample("KL600D.KMD");
  PrinterSettings r;
  build_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &r);
  // A different stamp means a different model text. The read still succeeds, but the stamp is
  // renewed and the installed options return to their defaults, with LowerTrays back at Two (2).
  r.modelStamp ^= 0x5A5A;
  r.installedOptions[2] = 1;
  set_binary(u"PrinterData", &r, sizeof r);
  set_dword(u"PrinterDataSize", sizeof r);
  PrinterSettings back;
  EXPECT_TRUE(read_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &back));
  EXPECT_EQ(back.modelStamp, model()->textCrc);
  EXPECT_EQ(back.installedOptions[2], 2);
  // An option position past the feature's options is not kept either.
  r.modelStamp = model()->textCrc;
  r.installedOptions[2] = 9;
  // The record keeps its size, so the PrinterDataSize written earlier still matches.
  set_binary(u"PrinterData", &r, sizeof r);
  read_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &back);
  EXPECT_EQ(back.installedOptions[2], 2);
}

TEST_F(PrinterSettingsTest, UpgradeConvertsAndWritesBack) {
  install_sample("KL600D.KMD");
  // Forty bytes of 0x11, with version 0x0310 in the first word and no PrinterDataSize value
  // stored.
  std::vector<BYTE> older(40, 0x11);
  older[0] = 0x10;
  older[1] = 0x03;
  set_binary(u"PrinterData", older.data(), 40);
  EXPECT_TRUE(upgrade_printer_settings(printer(), model(), nullptr));
  const std::vector<BYTE> now = stored_bytes(printer());
  ASSERT_EQ(now.size(), 108u);
  EXPECT_EQ(now[0] | (now[1] << 8), 0x0319);
  EXPECT_EQ(now[2] | (now[3] << 8), 108);
  EXPECT_EQ(now[8], 0x11) << "the old bytes are kept";
  EXPECT_EQ(now[40], 0) << "the rest is zero-filled";
  EXPECT_EQ(dword(u"PrinterDataSize"), 108u);
}

// Install-time defaults: Accessories is a list of two hex numbers, x300 and x1. Each of the other
// keys maps to one printer data value.
constexpr char kInstallDefaults[] =
    "[Default Setting]\n"
    "Accessories=x300,x1\n"
    "PrinterMemory=64\n"
    "QPS=2\n"
    "VxDPrinterStatus=0\n"
    "SupportDesk=1\n"
    "WebUpdate=5\n"
    "KvPrint=0\n"
    "[Default Paper]\n"
    "Mine=1000,2000,0\n";

TEST_F(PrinterSettingsTest, WriteRunsTheInstallTimeDefaults) {
  install_sample("KL600D.KMD", kInstallDefaults);
  PrinterSettings r;
  build_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &r);
  r.settingsFlags |= PSET_HALFTONE;
  ASSERT_EQ(write_printer_settings(printer(), model(), r), 1);

  // The record's freeMemory of 16384 bytes is stored as FreeMem in KB: 16384 / 1024 = 16.
  EXPECT_EQ(dword(u"FreeMem"), 16u);
  std::vector<BYTE> ht;
  ASSERT_TRUE(get_printer_bytes(printer(), u"PrinterHT", ht, nullptr));
  EXPECT_EQ(ht, (std::vector<BYTE>{1, 0, 0, 0}));
  // DEFACC puts the second Accessories element in the high word, so x1 and x300 give 0x00010300.
  EXPECT_EQ(dword(u"DEFACC"), 0x00010300u);
  EXPECT_EQ(dword(u"ACC"), 0x00010300u) << "the record's printer data follows the accessories";
  EXPECT_EQ(dword(u"RAM"), 64u);
  EXPECT_EQ(dword(u"DEFRAM"), 64u);
  EXPECT_FALSE(has(u"DEFQPS")) << "QPS 2 writes nothing";
  // VxDPrinterStatus, SupportDesk and KvPrint go to DEFSTSMON, QHD and KVPP.
  EXPECT_EQ(dword(u"DEFSTSMON"), 0u);
  EXPECT_EQ(dword(u"QHD"), 1u);
  EXPECT_FALSE(has(u"WU")) << "5 is outside 0..2";
  EXPECT_EQ(dword(u"KVPP"), 0u);
  EXPECT_EQ(dword(u"PrinterDataSize"), 108u);
  EXPECT_EQ(stored_bytes(printer()).size(), 108u);
  // Every section was copied to the installed defaults file.
  const auto installed = root_.read_file("Windows/SysWOW64/QDK52E.DAT");
  ASSERT_TRUE(installed.has_value());
  EXPECT_NE(installed->find("Mine=1000,2000,0"), std::string::npos);
  EXPECT_NE(installed->find("Accessories=x300,x1"), std::string::npos);
}

TEST_F(PrinterSettingsTest, WriteWithoutDefaultsFileStillStoresTheRecord) {
  install_sample("KL600D.KMD");
  PrinterSettings r;
  build_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &r);
  ASSERT_EQ(write_printer_settings(printer(), model(), r), 1);
  EXPECT_FALSE(has(u"DEFACC"));
  PrinterSettings back;
  EXPECT_TRUE(read_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &back));
  // Without a defaults file the record comes back byte for byte as written.
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST_F(PrinterSettingsTest, WriteReportsAFailedStore) {
  install_sample("KL600D.KMD");
  PrinterSettings r;
  build_printer_settings(printer(), model(), nullptr, SettingsBuilder::Interface, &r);
  HANDLE reader = nullptr;
  // This second handle is opened with no defaults structure, and it is the one lacking administer
  // access.
  ASSERT_TRUE(OpenPrinterW(u"Office", &reader, nullptr));
  EXPECT_EQ(write_printer_settings(reader, model(), r), 0) << "a handle without administer access";
  ClosePrinter(reader);
}

TEST(DefaultsNumber, ReadsTheInstallationForm) {
  // Parsing rules: an x or X switches to hex and drops earlier digits, so 12x10 gives 0x10. Spaces
  // are skipped. Hex letters are taken only in lower case, so xaB stops at B and xAB gives 0. Text
  // with no digits gives 0.
  struct Case {
    const char16_t* text;
    LONG value;
  } const cases[] = {
      {u"123", 123},   {u"-42", -42},   {u"x300", 0x300}, {u"X1f", 0x1F},  {u"12x10", 0x10},
      {u"1 2", 12},    {u"xAB", 0},     {u"xaB", 0xA},    {u"", 0},        {u"abc", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(read_defaults_number(c.text), c.value) << kl_utf16_to_utf8(c.text);
  LPCWSTR start = nullptr;
  size_t length = 0;
  // Elements count from 0 between commas. Element 2 of a,,c is c, element 1 is empty with length
  // 0, and element 3 does not exist.
  ASSERT_TRUE(defaults_list_element(u"a,,c", 2, &start, &length));
  EXPECT_EQ(std::u16string(start, length), u"c");
  ASSERT_TRUE(defaults_list_element(u"a,,c", 1, &start, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(defaults_list_element(u"a,,c", 3, &start, &length));
  // The second argument is the text's length in characters: x0101 has 5 and gives 0x101.
  EXPECT_EQ(read_saved_hex(u"x0101", 5), 0x101u);
  EXPECT_EQ(read_saved_hex(u"xab", 3), 0xABu) << "the saved form is upper-cased first";
}

}  // namespace
