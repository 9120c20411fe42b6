// DevQueryPrintEx through the loaded interface module: which queued jobs fit
// the printer, the message of each refusal, and the rules of the message
// buffer (cut to its size, always terminated, the needed length reported).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "kernel/errors.h"
#include "common/settings/tray_form_table.h"
#include "interface_printer.h"
#include "spooler/winddiui.h"
#include "spooler/winspool.h"

namespace {

class JobCheck : public InterfacePrinterTest {
 protected:
  void SetUp() override {
    install_sample("KL600D");
    printer_ = open_office();
    check_ = entry<PFN_DevQueryPrintEx>("DevQueryPrintEx");
    ASSERT_NE(check_, nullptr);
  }
  void TearDown() override { ClosePrinter(printer_); }

  // A foreign record of the public fields a job names.
  static DEVMODEW job(DWORD fields, short paper) {
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = fields;
    dm.dmPaperSize = paper;
    return dm;
  }

  // Runs the check with an error buffer of `cap` characters.
  BOOL run(DEVMODEW* dm, DWORD cap = 256) {
    buffer_.assign(cap + 1, u'#');
    query_ = DEVQUERYPRINT_INFO{sizeof(DEVQUERYPRINT_INFO), 1, printer_, dm, cap ? buffer_.data() : nullptr, cap, 0};
    return check_(&query_);
  }
  std::u16string message() const { return buffer_.data(); }

  HANDLE printer_ = nullptr;
  PFN_DevQueryPrintEx check_ = nullptr;
  DEVQUERYPRINT_INFO query_{};
  std::vector<WCHAR> buffer_;
};

TEST_F(JobCheck, AJobWithoutARecordOrWithAKnownPaperPrints) {
  EXPECT_TRUE(run(nullptr));
  DEVMODEW a4 = job(DM_PAPERSIZE, DMPAPER_A4);
  EXPECT_TRUE(run(&a4));
  // The paper lookup names the job's paper in its own record.
  EXPECT_EQ(std::u16string(a4.dmFormName), u"A4");
}

TEST_F(JobCheck, RefusalsNameTheirReason) {
  struct Case {
    const char* what;
    DEVMODEW dm;
    const char16_t* message;
  };
  DEVMODEW user = job(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, DMPAPER_USER);
  user.dmPaperWidth = 1000;
  user.dmPaperLength = 2000;
  DEVMODEW fine_resolution = job(DM_PAPERSIZE | DM_PRINTQUALITY, DMPAPER_A4);
  fine_resolution.dmPrintQuality = 1200;
  const Case cases[] = {
      {"user size", user, u"A custom paper size cannot be printed from the queue."},
      {"unknown paper (A3)", job(DM_PAPERSIZE, 8), u"The printer does not know the document's paper size."},
      {"no paper named", job(DM_ORIENTATION, 0), u"The printer does not know the document's paper size."},
      {"resolution not offered", fine_resolution, u"The printer does not offer the document's print resolution."},
  };
  for (Case c : cases) {
    EXPECT_FALSE(run(&c.dm)) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    EXPECT_EQ(query_.cchNeeded, std::u16string(c.message).size() + 1) << c.what;
  }
}

TEST_F(JobCheck, TheMessageIsCutToTheBufferAndAlwaysTerminated) {
  DEVMODEW a3 = job(DM_PAPERSIZE, 8);
  const std::u16string whole = u"The printer does not know the document's paper size.";
  EXPECT_FALSE(run(&a3, 10));
  EXPECT_EQ(message(), whole.substr(0, 9));
  EXPECT_EQ(buffer_[10], u'#');  // nothing past the buffer
  EXPECT_EQ(query_.cchNeeded, whole.size() + 1);
  // No buffer at all: only the length.
  EXPECT_FALSE(run(&a3, 0));
  EXPECT_EQ(query_.cchNeeded, whole.size() + 1);
}

TEST_F(JobCheck, AManualFeedNeedsAPaperThatIsAPageSize) {
  DEVMODEW manual = job(DM_PAPERSIZE | DM_DEFAULTSOURCE, 20);  // No. 10 envelope, fed by hand
  manual.dmDefaultSource = DMBIN_MANUAL;
  EXPECT_TRUE(run(&manual));
}

class ManualFeedCheck : public InterfacePrinterTest {};

TEST_F(ManualFeedCheck, APaperWithoutAPageSizeCannotBeFedByHand) {
  // "Paper" knows Folio (code 14), but no PageSize option bears its name.
  install_text(R"(*FileVersion: "1.0"
*NickName: "Folio"
*PrinterCaps: "32768"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "&l26A"
*CloseUI: *PageSize
*PaperDimension A4/A4: "595 842"
*OpenUI *Paper/Paper Code: PickOne
*DefaultPaper: A4
*Paper A4/A4: "9"
*Paper Oficio/Folio: "14"
*CloseUI: *Paper
)");
  HANDLE printer = open_office();
  auto check = entry<PFN_DevQueryPrintEx>("DevQueryPrintEx");
  ASSERT_NE(check, nullptr);
  WCHAR text[128];
  for (short source : {DMBIN_MANUAL, DMBIN_ENVMANUAL}) {
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PAPERSIZE | DM_DEFAULTSOURCE;
    dm.dmPaperSize = 14;
    dm.dmDefaultSource = source;
    DEVQUERYPRINT_INFO q{sizeof q, 1, printer, &dm, text, 128, 0};
    EXPECT_FALSE(check(&q)) << source;
    EXPECT_EQ(std::u16string(text), u"The document's paper cannot be fed by hand on this printer.");
    dm.dmPaperSize = DMPAPER_A4;
    EXPECT_TRUE(check(&q)) << source;
  }
  ClosePrinter(printer);
}

TEST_F(JobCheck, ThePaperMustBeThePrintersOrInATrayForm) {
  // A printer whose own record is on Letter refuses an A4 job from a tray.
  DriverDevmode letter{};
  letter.dm.dmSpecVersion = DM_SPECVERSION;
  letter.dm.dmSize = sizeof(DEVMODEW);
  letter.dm.dmFields = DM_PAPERSIZE;
  letter.dm.dmPaperSize = DMPAPER_LETTER;
  HANDLE admin = open_office(PRINTER_ALL_ACCESS);
  PRINTER_INFO_8W info{&letter.dm};
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&info), 0));
  DEVMODEW a4 = job(DM_PAPERSIZE | DM_DEFAULTSOURCE, DMPAPER_A4);
  a4.dmDefaultSource = DMBIN_UPPER;
  EXPECT_FALSE(run(&a4));
  EXPECT_EQ(message(), u"No tray of the printer is set for A4 paper.");

  // The form source looks at the tray-form table instead.
  DEVMODEW form = job(DM_PAPERSIZE | DM_DEFAULTSOURCE, DMPAPER_A4);
  form.dmDefaultSource = DMBIN_FORMSOURCE;
  EXPECT_TRUE(run(&form)) << "no table: any paper";
  ASSERT_TRUE(write_tray_form_table(admin, {{u"Tray 1", u"Letter", u"", 0}}));
  EXPECT_FALSE(run(&form));
  EXPECT_EQ(message(), u"No tray of the printer is set for A4 paper.");
  ASSERT_TRUE(write_tray_form_table(admin, {{u"Tray 1", u"Letter", u"", 0}, {u"Tray 2", u"A4", u"", 0}}));
  EXPECT_TRUE(run(&form));
  ClosePrinter(admin);
}

TEST_F(JobCheck, OptionsInConflictAreRefusedWhenThePrinterHasItsSettings) {
  // The model forbids two-sided printing on No. 10 envelopes. The printer
  // got its settings when it was added.
  DEVMODEW envelope = job(DM_PAPERSIZE | DM_FORMNAME | DM_DUPLEX, 20);
  std::u16string form = u"Com10";
  form.copy(envelope.dmFormName, form.size());
  envelope.dmDuplex = 2;
  EXPECT_FALSE(run(&envelope));
  EXPECT_EQ(message(), u"The document's options conflict with the printer's options.");
  envelope.dmDuplex = 1;
  EXPECT_TRUE(run(&envelope));

  // Without its settings the printer lets the check pass.
  envelope.dmDuplex = 2;
  HANDLE admin = open_office(PRINTER_ALL_ACCESS);
  ASSERT_EQ(DeletePrinterDataW(admin, u"PrinterData"), static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(admin);
  EXPECT_TRUE(run(&envelope));
}

TEST_F(JobCheck, AModelThatCannotBeLoadedIsReported) {
  ClosePrinter(printer_);
  TestPrinter spec;
  spec.printer = u"Broken";
  spec.driver = u"Broken Driver";
  spec.dataFile = u"MISSING.KMD";
  ASSERT_TRUE(install_test_printer(spec));
  printer_ = open_test_printer(u"Broken", PRINTER_ACCESS_USE);
  DEVMODEW a4 = job(DM_PAPERSIZE, DMPAPER_A4);
  EXPECT_FALSE(run(&a4));
  EXPECT_EQ(message(), u"The printer's model description cannot be loaded.");
}

}  // namespace
