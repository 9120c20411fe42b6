// DrvDriverEvent: deleting the driver takes the installed defaults file and
// the model's cache with it; other events and levels leave them.
#include <gtest/gtest.h>

#include "spooler/winspool.h"
#include "ui_module.h"

namespace {

// The data file the delete event is told about. Its name, KLTEST, matches the cache file
// KLTEST.BPD.
constexpr char16_t kModelPath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KLTEST.KMD";

class DriverEvents : public EventsFixture {
 protected:
  // Builds a version-3 driver info whose only filled field is the data file, and calls the
  // module's DrvDriverEvent with a size of 0. The string is copied because pDataFile is not const.
  BOOL send(DWORD event, DWORD level) {
    std::u16string data = kModelPath;
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pDataFile = data.data();
    return ui_.driverEvent(event, level, reinterpret_cast<LPBYTE>(&info), 0);
  }
  bool has_file(const std::string& relative) const { return root_.read_file(relative).has_value(); }

  UiModule ui_;
};

TEST_F(DriverEvents, DeletingTheDriverRemovesItsGeneratedFiles) {
  install_sample("KL600D.KMD", "[Default Setting]\nQPS=1\n");
  ASSERT_TRUE(has_file(installed_defaults()));
  ASSERT_TRUE(has_file(driver_file("KLTEST.BPD")));
  // The printer is deleted and its handle closed first. Deleting the driver afterwards is what
  // removes the files.
  ASSERT_TRUE(DeletePrinter(printer()));
  ClosePrinter(printer_);
  printer_ = nullptr;
  ASSERT_TRUE(DeletePrinterDriverW(nullptr, nullptr, u"KL Test"));
  EXPECT_FALSE(has_file(installed_defaults()));
  EXPECT_FALSE(has_file(driver_file("KLTEST.BPD")));
  // Only generated files go; the model file itself stays.
  EXPECT_TRUE(has_file(driver_file("KLTEST.KMD")));
}

TEST_F(DriverEvents, TheFileListNamesTheDefaultsFile) {
  install(sample_model_text("KL600D.KMD"), "", "[FileList]\nDefaultInformation=KLTESTDEFAULTS.DAT\n");
  root_.write_file("Windows/SysWOW64/KLTESTDEFAULTS.DAT", "[Default Setting]\n");
  // A file with the name used as the defaults file elsewhere stays when the file list names
  // another.
  root_.write_file("Windows/SysWOW64/QDK52E.DAT", "[Default Setting]\n");
  EXPECT_TRUE(send(DRIVER_EVENT_DELETE, 2));
  EXPECT_FALSE(has_file("Windows/SysWOW64/KLTESTDEFAULTS.DAT"));
  EXPECT_TRUE(has_file("Windows/SysWOW64/QDK52E.DAT"));
  EXPECT_FALSE(has_file(driver_file("KLTEST.BPD")));
}

TEST_F(DriverEvents, OtherEventsAndLevelsLeaveTheFiles) {
  install_sample("KL600D.KMD", "[Default Setting]\nQPS=1\n");
  struct Case {
    DWORD event;
    DWORD level;
  } cases[] = {{DRIVER_EVENT_INITIALIZE, 3}, {DRIVER_EVENT_DELETE, 1}, {DRIVER_EVENT_DELETE, 4}};
  for (const Case& c : cases) {
    EXPECT_TRUE(send(c.event, c.level)) << c.event << "/" << c.level;
    EXPECT_TRUE(has_file(installed_defaults())) << c.event << "/" << c.level;
    EXPECT_TRUE(has_file(driver_file("KLTEST.BPD"))) << c.event << "/" << c.level;
  }
  // A delete at level 3 with no driver info still reports success.
  EXPECT_TRUE(ui_.driverEvent(DRIVER_EVENT_DELETE, 3, nullptr, 0));
}

}  // namespace
