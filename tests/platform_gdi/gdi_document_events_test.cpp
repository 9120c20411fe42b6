// The document events GDI sends the printer's interface module, among the
// DDI calls, in the order Windows makes them; the record the module hands
// back at CREATEDCPRE is the one the driver gets; a failure answer at
// STARTDOC stops the document before any job starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/gdi_control.h"
#include "gdi_fake_driver.h"
#include "interface_module_env.h"
#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "temp_system_root.h"
#include "test_printer.h"

namespace {

// This is the name install_test_printer registers and open() asks for.
constexpr char16_t kPrinter[] = u"GDI printer";
using AttachFn = void (*)(std::vector<std::string>*, bool);

class GdiDocumentEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The placeholder makes the ports folder exist under the temporary root, for the port path set
    // below.
    root_.write_file("ports/.keep", "");
    TestPrinter spec;
    spec.driver = u"GDI fake";
    spec.printer = kPrinter;
    spec.port = u"C:\\ports\\gdi.prn";
    spec.driverPath = u"GDIFAKE.DLL";
    spec.dataFile = u"NONE.KMD";
    spec.configFile = u"GDIFAKEUI.DLL";  // not installed: KL_INTERFACE_MODULE serves it
    spec.printProcessor = u"winprint";
    spec.datatype = u"RAW";
    ASSERT_TRUE(install_test_printer(spec));
    // This path is also the one open() hands to kl_gdi_create_printer_dc.
    path_ = kl_windows_path_of(GDI_FAKE_DRIVER_PATH);
    driver_ = LoadLibraryW(path_.c_str());
    events_ = LoadLibraryW(kl_windows_path_of(GDI_FAKE_EVENTS_PATH).c_str());
    ASSERT_TRUE(driver_ && events_);
    auto configure = reinterpret_cast<GdiFakeConfigureFn>(GetProcAddress(driver_, "GdiFakeConfigure"));
    auto record = reinterpret_cast<GdiFakeRecordFn>(GetProcAddress(driver_, "GdiFakeRecord"));
    attach_ = reinterpret_cast<AttachFn>(GetProcAddress(events_, "GdiFakeEventsAttach"));
    ASSERT_TRUE(configure && record && attach_);
    GdiFakeConfig config;
    config.banding = false;
    configure(&config);
    // The driver's log is shared with the events module. Events and DDI calls then land in one
    // vector in the order they happen.
    log_ = &record()->log;
    // With false the module answers every event normally. The second test passes true to have
    // STARTDOC refused.
    attach_(log_, false);
  }
  void TearDown() override {
    // Detach first: attach_ lives in events_, so it can only be called while that library is still
    // loaded.
    if (attach_) attach_(nullptr, false);
    FreeLibrary(events_);
    FreeLibrary(driver_);
  }
  // No settings record is passed, so the one the module returns at CREATEDCPRE is what EnablePDEV
  // gets.
  HDC open() { return kl_gdi_create_printer_dc(kPrinter, nullptr, path_.c_str()); }

  TempSystemRoot root_;
  InterfaceModuleEnv ui_{GDI_FAKE_EVENTS_PATH};
  std::u16string path_;
  HMODULE driver_ = nullptr;
  HMODULE events_ = nullptr;
  AttachFn attach_ = nullptr;
  std::vector<std::string>* log_ = nullptr;
};

TEST_F(GdiDocumentEvents, SentWhereGdiSendsThem) {
  HDC dc = open();
  ASSERT_NE(dc, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"test", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  // ResetDCW hands back the same DC, not a new one.
  ASSERT_EQ(ResetDCW(dc, nullptr), dc);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  ASSERT_TRUE(DeleteDC(dc));
  // The application gave no record: "(settings)" is the module's.
  const std::vector<std::string> want = {
      "Event:CREATEDCPRE", "EnablePDEV(settings)", "CompletePDEV", "EnableSurface", "Event:CREATEDCPOST(dc)",
      "Event:STARTDOC(dc)", "StartDoc", "Event:STARTDOCPOST(dc)",
      "Event:STARTPAGE(dc)", "StartPage", "Event:ENDPAGE(dc)", "SendPage",
      "Event:RESETDCPRE(dc)", "EnablePDEV", "ResetPDEV", "CompletePDEV", "EnableSurface", "DisableSurface",
      "DisablePDEV", "StartDoc", "Event:RESETDCPOST(dc)",
      "Event:STARTPAGE(dc)", "StartPage", "Event:ENDPAGE(dc)", "SendPage",
      "Event:ENDDOC(dc)", "EndDoc(0)", "Event:ENDDOCPOST(dc)",
      "Event:DELETEDC(dc)", "DisableSurface", "DisablePDEV", "DisableDriver"};
  // On ResetDC the new PDEV is enabled and handed over by ResetPDEV before the old surface and
  // PDEV are disabled. The document then resumes with another StartDoc.
  EXPECT_EQ(*log_, want);
}

TEST_F(GdiDocumentEvents, AbortAndAFailedStartDoc) {
  HDC dc = open();
  ASSERT_NE(dc, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"test", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(AbortDoc(dc), 0);
  // From here STARTDOC is refused. Clearing the log keeps only the retry's events.
  attach_(log_, true);
  log_->clear();
  SetLastError(0xBADC0DE);
  EXPECT_LE(StartDocW(dc, &doc), 0);
  // The refusal reaches the caller as ERROR_CANCELLED.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  const std::vector<std::string> refused = {"Event:STARTDOC(dc)"};
  EXPECT_EQ(*log_, refused);  // no job, no DrvStartDoc
  ASSERT_TRUE(DeleteDC(dc));
}

}  // namespace
