// DrvPrinterEvent and DrvUpgradePrinter: a printer added through the
// spooler is initialised by the module; the model's papers become printer
// forms once; a refresh runs in the spooler's identity; the upgrade
// replaces user forms that duplicate the model's and converts old tables.
#include <gtest/gtest.h>

#include <vector>

#include "common/settings/tray_form_table.h"
#include "kernel/errors.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"
#include "ui_module.h"

namespace {

class PrinterEvents : public EventsFixture {
 protected:
  void SetUp() override {
    install_sample("KL600D.KMD", "[Default Setting]\nQPS=1\n");
    ASSERT_NE(printer(), nullptr);
  }
  BOOL upgrade(DWORD level, const char16_t* name) {
    std::u16string copy = name;
    DRIVER_UPGRADE_INFO_1W info{copy.data(), nullptr};
    return ui_.upgradePrinter(level, reinterpret_cast<LPBYTE>(&info));
  }
  BOOL event(INT which) {
    std::u16string name = u"Office";
    return ui_.printerEvent(name.data(), which, PRINTER_EVENT_FLAG_NO_UI, 0);
  }

  UiModule ui_;
};

// PaperDimension "283 420" points: 283 * 25400 / 72 and 420 * 25400 / 72
// micrometres, cut to whole ones.
constexpr SIZEL kPostcard{99836, 148166};

TEST_F(PrinterEvents, AddedPrinterGetsFormsSettingsAndDefaults) {
  EXPECT_EQ(dword(u"Forms?"), 2u);
  EXPECT_EQ(form_flags(u"Postcard"), static_cast<long>(FORM_PRINTER));
  EXPECT_EQ(form_size(u"Postcard").cx, kPostcard.cx);
  EXPECT_EQ(form_size(u"Postcard").cy, kPostcard.cy);
  EXPECT_EQ(form_flags(u"A5 Long Edge"), static_cast<long>(FORM_PRINTER));
  // A form the machine has already stays the machine's.
  EXPECT_EQ(form_flags(u"A4"), static_cast<long>(FORM_BUILTIN));
  EXPECT_EQ(dword(u"PrinterDataSize"), 108u);
  EXPECT_EQ(dword(u"DEFQPS"), 1u);
  EXPECT_TRUE(root_.read_file(installed_defaults()).has_value());
  // The model was loaded afresh, which writes its cache.
  EXPECT_TRUE(root_.read_file(driver_file("KLTEST.BPD")).has_value());
}

TEST_F(PrinterEvents, SecondInitializeAddsNoFormsAgain) {
  ASSERT_TRUE(DeleteFormW(printer(), u"Postcard"));
  EXPECT_TRUE(event(PRINTER_EVENT_INITIALIZE));
  EXPECT_EQ(form_flags(u"Postcard"), -1);
  EXPECT_EQ(dword(u"Forms?"), 2u);
  // Once the mark is gone the forms come back.
  set_dword(u"Forms?", 0);
  EXPECT_TRUE(event(PRINTER_EVENT_INITIALIZE));
  EXPECT_EQ(form_flags(u"Postcard"), static_cast<long>(FORM_PRINTER));
}

TEST_F(PrinterEvents, OtherEventsChangeNothing) {
  ASSERT_TRUE(DeleteFormW(printer(), u"Postcard"));
  set_dword(u"Forms?", 0);
  for (INT which : {PRINTER_EVENT_CONFIGURATION_CHANGE, PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_DELETE,
                    PRINTER_EVENT_ATTRIBUTES_CHANGED}) {
    EXPECT_TRUE(event(which)) << which;
    EXPECT_EQ(form_flags(u"Postcard"), -1) << which;
  }
}

TEST_F(PrinterEvents, CacheRefreshRunsAsTheSpoolerAndDropsProcessorSettings) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\velmora\\klsplprc", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(event(PRINTER_EVENT_CACHE_REFRESH));
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\velmora\\klsplprc", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\velmora", 0, KEY_READ, &parent), ERROR_SUCCESS);
  if (parent != nullptr) RegCloseKey(parent);
}

TEST_F(PrinterEvents, UpgradeReplacesUserFormsDuplicatingTheModels) {
  ASSERT_TRUE(DeleteFormW(printer(), u"Postcard"));
  add_user_form(u"Postcard", 100000, 148000);
  add_user_form(u"Shelf Label", 50000, 20000);
  SetLastError(0xDEAD);
  EXPECT_TRUE(upgrade(1, u"Office"));
  EXPECT_EQ(form_flags(u"Postcard"), static_cast<long>(FORM_PRINTER));
  EXPECT_EQ(form_size(u"Postcard").cx, kPostcard.cx);
  EXPECT_EQ(form_flags(u"Shelf Label"), static_cast<long>(FORM_USER));
  EXPECT_EQ(dword(u"Forms?"), 2u);
}

TEST_F(PrinterEvents, UpgradeConvertsAnOldTrayTableAndRefusesABadOne) {
  // Old format: the three strings of each entry, nothing else.
  const char16_t old[] = u"Tray1\0A4\0A4";
  set_binary(u"TrayFormTable", old, sizeof old);
  EXPECT_TRUE(upgrade(1, u"Office"));
  std::vector<TrayFormEntry> entries;
  ASSERT_TRUE(read_tray_form_entries(printer(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].tray, u"Tray1");
  EXPECT_EQ(entries[0].printerForm, u"A4");

  const char16_t cut[] = {u'T', u'r'};  // no terminator: neither format
  set_binary(u"TrayFormTable", cut, sizeof cut);
  EXPECT_FALSE(upgrade(1, u"Office"));
}

TEST_F(PrinterEvents, UpgradeRefusesOtherLevelsAndUnknownPrinters) {
  struct Case {
    DWORD level;
    const char16_t* printer;
  } cases[] = {{2, u"Office"}, {0, u"Office"}, {1, u"Nowhere"}};
  for (const Case& c : cases) {
    SetLastError(0xDEAD);
    EXPECT_FALSE(upgrade(c.level, c.printer)) << c.level;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.level;
  }
  SetLastError(0xDEAD);
  EXPECT_FALSE(ui_.upgradePrinter(1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
