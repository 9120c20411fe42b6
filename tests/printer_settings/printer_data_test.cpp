// Printer data mirrored in a settings record, the TrayFormTable formats
// and the driver's file list.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/settings/devmode_defaults.h"
#include "common/settings/file_list.h"
#include "common/settings/printer_data_values.h"
#include "common/settings/record_printer_data.h"
#include "common/settings/tray_form_table.h"
#include "kernel/strings.h"
#include "printer_fixture.h"
#include "spooler/winspool.h"

namespace {

class RecordPrinterDataTest : public PrinterFixture {};

// Every tray gets distinct values, 100 + i and 200 + i in its two columns, so a value read into
// the wrong tray or column shows up. Tray 11, for example, holds 111.
PrivateSettings settings_with(DWORD trayCaps, DWORD deviceCaps) {
  PrivateSettings p{};
  p.trayCaps = trayCaps;
  p.deviceCaps = deviceCaps;
  for (int i = 0; i < kTrayCount; ++i) {
    p.traysPaper[i][0] = 100 + i;
    p.traysPaper[i][1] = 200 + i;
  }
  p.accessories = 0x0300;
  p.accessories2 = 0x0001;
  p.RAM = 64;
  p.RAMDISK = 1;
  p.RAMDISKSIZE = 8;
  p.DefaultSource = 258;
  return p;
}

TEST_F(RecordPrinterDataTest, RoundTripUnderEveryTrayCondition) {
  install_sample("KL600D.KMD");
  // The bools say which optional printer data values each tray condition writes. ramDisk is
  // expected exactly where deviceCaps has bit 0x1.
  struct Case {
    const char* what;
    DWORD trayCaps;
    DWORD deviceCaps;
    bool tray3, tray4, towers, ids, ramDisk;
  } const cases[] = {
      {"two trays only", 0x5, 0x0, false, false, false, false, false},
      {"tray 3 by 0x20", 0x25, 0x1, true, false, false, false, true},
      {"tray 4 by 0x80, towers by 0x200", 0x285, 0x0, false, true, true, false, false},
      {"everything", 0x10355, 0x1, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    // A fresh printer for each case: values of the previous one would be read.
    for (const char16_t* name : {u"Tray3", u"Tray4", u"TF1", u"TF7", u"Tray1ID", u"Tray4ID", u"RAMDISK"})
      DeletePrinterDataW(printer(), name);
    const PrivateSettings written = settings_with(c.trayCaps, c.deviceCaps);
    ASSERT_TRUE(write_record_printer_data(printer(), written)) << c.what;
    EXPECT_EQ(has(u"Tray3"), c.tray3) << c.what;
    EXPECT_EQ(has(u"Tray4"), c.tray4) << c.what;
    EXPECT_EQ(has(u"TF1") && has(u"TF7"), c.towers) << c.what;
    EXPECT_EQ(has(u"Tray1ID") && has(u"Tray4ID"), c.ids) << c.what;
    EXPECT_EQ(has(u"RAMDISK"), c.ramDisk) << c.what;
    // ACC joins the two accessory words with accessories2 in the high half, so 0x0001 and 0x0300
    // give 0x00010300. ACC and MPTray (tray 11, 111) are written under every condition.
    EXPECT_EQ(dword(u"ACC"), 0x00010300u) << c.what;
    EXPECT_EQ(dword(u"MPTray"), 111u) << c.what;

    // The read record gets the case's caps plus sentinels: -2 in every tray and -1 for the RAM
    // disk size. A value that apply_printer_data skips therefore keeps its sentinel.
    PrivateSettings read{};
    read.trayCaps = c.trayCaps;
    read.deviceCaps = c.deviceCaps;
    for (auto& t : read.traysPaper) t[0] = t[1] = -2;
    read.RAMDISKSIZE = -1;
    apply_printer_data(printer(), read);
    EXPECT_EQ(read.accessories, 0x0300) << c.what;
    EXPECT_EQ(read.accessories2, 0x0001) << c.what;
    EXPECT_EQ(read.RAM, 64) << c.what;
    EXPECT_EQ(read.DefaultSource, 258) << c.what;
    EXPECT_EQ(read.traysPaper[0][0], 100) << c.what;
    EXPECT_EQ(read.traysPaper[2][0], c.tray3 ? 102 : -2) << c.what;
    EXPECT_EQ(read.traysPaper[3][0], c.tray4 ? 103 : -2) << c.what;
    EXPECT_EQ(read.traysPaper[10][0], c.towers ? 110 : -2) << c.what;
    // The second column of tray 1 comes back only where the Tray ID values were written.
    EXPECT_EQ(read.traysPaper[0][1], c.ids ? 200 : -2) << c.what;
    EXPECT_EQ(read.traysPaper[11][0], 111) << c.what;
    EXPECT_EQ(read.RAMDISKSIZE, c.ramDisk ? 8 : -1) << c.what;
    EXPECT_EQ(read.storageFlags & 0x1, 0x1) << c.what << ": accessories 0x300 mean job storage";
  }
}

TEST_F(RecordPrinterDataTest, MissingValuesLeaveTheFieldsAndStorageFollows) {
  install_sample("KL600D.KMD");
  PrivateSettings p{};
  p.deviceCaps = 0x1;
  p.RAM = 7;
  // Here 0x81 becomes 0x80. Bit 0x1 is cleared when neither ACC nor RAMDISK is stored, while bit
  // 0x80 is kept.
  p.storageFlags = 0x81;
  apply_printer_data(printer(), p);
  EXPECT_EQ(p.RAM, 7);
  EXPECT_EQ(p.storageFlags, 0x80) << "no storage accessory and no RAM disk";
  // RAMDISK holds the flag in the high word and the size in the low word. 0x00010010 reads as
  // RAMDISK 1 and size 0x10 = 16, which sets the storage bit again.
  set_dword(u"RAMDISK", 0x00010010);
  apply_printer_data(printer(), p);
  EXPECT_EQ(p.RAMDISK, 1);
  EXPECT_EQ(p.RAMDISKSIZE, 16);
  EXPECT_EQ(p.storageFlags & 0x1, 0x1);
}

// Lays each string out as UTF-16 little-endian followed by a two-byte 0, one after another, as the
// old table format stores them. No extra terminator is added after the last string.
std::vector<BYTE> wide_bytes(std::initializer_list<const char16_t*> strings) {
  std::vector<BYTE> out;
  for (const char16_t* s : strings) {
    for (; *s; ++s) {
      out.push_back(static_cast<BYTE>(*s & 0xFF));
      out.push_back(static_cast<BYTE>(*s >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

TEST(TrayFormTable, CurrentFormatRoundTripAndDamage) {
  const std::vector<TrayFormEntry> entries = {{u"Tray 1", u"A4", u"A4", 7}, {u"MP Tray", u"Letter", u"", 0}};
  const std::vector<BYTE> bytes = encode_tray_form_table(entries);
  // The first two bytes, little-endian, hold the size of the whole table including themselves. The
  // table ends in two zero bytes.
  ASSERT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(bytes.size()));
  EXPECT_EQ(bytes[bytes.size() - 1], 0);
  EXPECT_EQ(bytes[bytes.size() - 2], 0);
  std::vector<TrayFormEntry> back;
  ASSERT_TRUE(parse_tray_form_table(bytes.data(), bytes.size(), back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].tray, u"Tray 1");
  EXPECT_EQ(back[0].value, 7);
  EXPECT_EQ(back[1].form, u"Letter");
  EXPECT_EQ(back[1].printerForm, u"");

  // Damage: a size field that disagrees, an entry running past the end
  // (its terminator cut off), a missing final 0.
  std::vector<BYTE> wrongSize = bytes;
  // Flipping bit 1 of the low size byte puts the size off by 2.
  wrongSize[0] ^= 2;
  // Ten bytes with a matching size field: the first entry's tray name runs out before its
  // terminator.
  std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 10);
  cut[0] = 10;
  cut[1] = 0;
  std::vector<BYTE> noEnd(bytes.begin(), bytes.end() - 2);
  // Only the low size byte is rewritten, so this case relies on the table being under 256 bytes.
  noEnd[0] = static_cast<BYTE>(noEnd.size());
  for (const auto* damaged : {&wrongSize, &cut, &noEnd})
    EXPECT_FALSE(parse_tray_form_table(damaged->data(), damaged->size(), back));
}

TEST(TrayFormTable, OldFormatLayout) {
  // The old format is a bare run of three strings per entry, tray, form and printer form, with no
  // size field.
  const std::vector<BYTE> old = wide_bytes({u"Tray 1", u"A4", u"A4", u"Tray 2", u"Letter", u""});
  std::vector<TrayFormEntry> entries;
  ASSERT_TRUE(parse_old_tray_form_table(old.data(), old.size(), entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].form, u"Letter");
  // Two strings of a third entry: it does not end on a whole entry.
  const std::vector<BYTE> partial = wide_bytes({u"Tray 1", u"A4", u"A4", u"Tray 2", u"Letter"});
  EXPECT_FALSE(parse_old_tray_form_table(partial.data(), partial.size(), entries));
  std::vector<BYTE> unterminated = old;
  unterminated.pop_back();
  unterminated.pop_back();
  // Dropping the two zero bytes of the final empty string leaves it unterminated, and the parse
  // fails.
  EXPECT_FALSE(parse_old_tray_form_table(unterminated.data(), unterminated.size(), entries));
}

TEST_F(RecordPrinterDataTest, TrayFormTableInPrinterData) {
  install_sample("KL600D.KMD");
  std::vector<BYTE> body;
  EXPECT_FALSE(read_tray_form_table(printer(), body)) << "no table yet";
  EXPECT_TRUE(upgrade_tray_form_table(printer())) << "nothing to upgrade";

  const std::vector<BYTE> old = wide_bytes({u"Tray 1", u"A4", u"A4"});
  set_binary(u"TrayFormTable", old.data(), static_cast<DWORD>(old.size()));
  EXPECT_FALSE(read_tray_form_table(printer(), body)) << "the old format reads as absent";
  ASSERT_TRUE(upgrade_tray_form_table(printer()));
  ASSERT_TRUE(read_tray_form_table(printer(), body));
  // Entry, its 0, the final 0; the size field is not part of the body.
  EXPECT_EQ(body.size(), old.size() + 4);
  // TrayFormSize counts the stored table, which is the body plus its two-byte size field:
  // old.size() + 6.
  EXPECT_EQ(dword(u"TrayFormSize"), old.size() + 6);

  const BYTE garbage[] = {1, 2, 3};
  set_binary(u"TrayFormTable", garbage, 3);
  EXPECT_FALSE(upgrade_tray_form_table(printer())) << "neither format";
}

TEST(FileList, ExtensionOfTheFileNameOnly) {
  struct Case {
    const char16_t* path;
    const char16_t* expected;
  } const cases[] = {
      {u"C:\\drv\\KL600D.KMD", u"C:\\drv\\KL600D.DAT"},
      {u"C:\\drv.v2\\KL600D", u"C:\\drv.v2\\KL600D.DAT"},
      {u"C:\\drv.v2\\KL.600D.KMD", u"C:\\drv.v2\\KL.600D.DAT"},
      {u"KL600D.KMD", u"KL600D.DAT"},
  };
  for (const Case& c : cases) {
    std::u16string out;
    // Only the text after the last backslash is searched for a dot. A dot in a folder name is
    // ignored, a name without a dot gets the extension appended, and with several dots only the
    // last part is replaced.
    ASSERT_TRUE(replace_file_extension(c.path, u"DAT", out));
    EXPECT_EQ(out, c.expected) << kl_utf16_to_utf8(c.path);
  }
  std::u16string out;
  EXPECT_FALSE(replace_file_extension(u"", u"DAT", out));
}

TEST_F(RecordPrinterDataTest, FileListValuesAndPaths) {
  // Installs a file list that names a print processor longer than 15 characters and a model
  // defaults file of its own.
  install(sample_model_text("KL600D.KMD"), "",
          "[FileList]\nPrintProcessor=AVERYLONGFILENAME.EXE\nExDefaultInformation=MINE.DAT\n");
  std::u16string list, modelDefaults, installed;
  // The file list is the KLTEST.DAT installed beside the model in the driver folder; the path is
  // compared without regard to case.
  ASSERT_TRUE(printer_file_list_path(printer(), list));
  EXPECT_EQ(kl_wcsicmp(list.c_str(), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KLTEST.DAT"), 0)
      << kl_utf16_to_utf8(list.c_str());
  const FileListNames names = read_file_list_names(list.c_str());
  EXPECT_EQ(std::u16string(names.printProcessor), u"AVERYLONGFILENA") << "cut to 15 characters";
  // KLLANG64.DLL is not named in the file list written above, so this value does not come from it.
  EXPECT_EQ(std::u16string(names.languageResource), u"KLLANG64.DLL");
  ASSERT_TRUE(model_defaults_file_path(printer(), modelDefaults));
  // ExDefaultInformation names the model defaults file, which is resolved in the driver folder.
  EXPECT_EQ(kl_wcsicmp(modelDefaults.c_str(), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\MINE.DAT"), 0);
  ASSERT_TRUE(installed_defaults_file_path(printer(), installed));
  // The installed defaults path lies in SysWOW64 and is not taken from the file list.
  EXPECT_EQ(installed, u"C:\\Windows\\SysWOW64\\QDK52E.DAT");
}

}  // namespace
