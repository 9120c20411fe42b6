// create_sheet_state, field by field: what it takes from the printer, its
// driver's file list and the model; the print processor rule; the repair
// of a printer's default record of another kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings/devmode_defaults.h"
#include "common/settings/sheet_state.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "printer_fixture.h"
#include "spooler/winspool.h"
#include "test_printer.h"

namespace {

// Lets StateHandle release a state through destroy_sheet_state.
struct StateFree {
  void operator()(SheetState* s) const { destroy_sheet_state(s); }
};
using StateHandle = std::unique_ptr<SheetState, StateFree>;

class SheetStateTest : public PrinterFixture {
 protected:
  SheetStateTest() {
    // These names come back as the print-log fields checked in the first test.
    root_.set_config("ComputerName", "DESK7");
    root_.set_config("UserName", "alice");
  }

  // The driver "KL Test" on the KL600D model and a printer `name` with a
  // print processor and port of the case.
  HANDLE add_printer(const char16_t* name, const char16_t* processor, const char16_t* port) {
    // The model file goes into the driver folder, and ports/ is created for the printer's port.
    // model_ holds the compiled model that own_record builds from.
    root_.write_file(std::string(kDriverFolder) + "KLTEST.KMD", sample_model_text("KL600D.KMD"));
    root_.write_file("ports/.keep", "");
    model_ = compile_model(sample_model_text("KL600D.KMD"));
    TestPrinter spec;
    spec.driver = u"KL Test";
    spec.printer = name;
    spec.dataFile = u"KLTEST.KMD";
    spec.printProcessor = processor;
    spec.port = port;
    return add_test_printer(spec);
  }

  // Stores `record` as the printer's default record.
  static void store_record(HANDLE printer, DriverDevmode& record) {
    // Level 8 sets the printer's default record, the one create_sheet_state reads.
    PRINTER_INFO_8W info{&record.dm};
    ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  }
  DriverDevmode own_record(HANDLE printer) const {
    DriverDevmode record{};
    build_default_devmode(&record, u"KL Test", model(), FALSE, printer);
    return record;
  }
  // A null field shows as "<null>" in the failure text instead of building a string from a null
  // pointer.
  static std::u16string text(const WCHAR* s) { return s != nullptr ? s : u"<null>"; }
};

TEST_F(SheetStateTest, EveryFieldComesFromThePrinterItsFilesAndTheModel) {
  // The file list names an 18-character watermark file.
  install(sample_model_text("KL600D.KMD"), "", "[FileList]\nWatermarkInformation=MYWATERMARKS123456.INI\n");
  StateHandle s(create_sheet_state(printer(), nullptr));
  ASSERT_NE(s, nullptr) << GetLastError();
  EXPECT_TRUE(sheet_state_valid(s.get()));
  // Both self-check fields point at the state itself.
  EXPECT_EQ(s->selfCheckFirst, s.get());
  EXPECT_EQ(s->selfCheckLast, s.get());
  EXPECT_EQ(s->printer, printer());
  EXPECT_NE(s->heap, nullptr);
  ASSERT_NE(s->model, nullptr);
  // The state's model is compared with the fixture's by the CRC of the model text.
  EXPECT_EQ(s->model->textCrc, model()->textCrc);
  EXPECT_FALSE(s->defaultRecordReplaced);
  EXPECT_EQ(text(s->driverName), u"KL Test");
  EXPECT_EQ(text(s->portName), u"C:\\ports\\office.prn");
  EXPECT_EQ(text(s->helpFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\pscript.hlp");
  EXPECT_TRUE(s->ownProcessor);
  // The file list's own value, cut to 15 characters; the others built in.
  EXPECT_EQ(text(s->watermarkFile), u"MYWATERMARKS123");
  EXPECT_EQ(text(s->commandOptionFile), u"QCK52E.INI");
  EXPECT_EQ(text(s->defaultsFile), u"QDK52E.DAT");
  EXPECT_EQ(text(s->modelDefaultsFile), u"QEK52E.DAT");
  EXPECT_EQ(text(s->printerInfoFile), u"QIK52E.DAT");
  EXPECT_EQ(text(s->atomName), u"KVRBATOM_KLTEST");
  EXPECT_EQ(s->multiplePageCount, 6);  // 1, 2, 4, 9, 16, 25
  EXPECT_EQ(s->hrcCount, 5);           // None, Light, Medium, Dark, Off
  // Country 1: Letter, one of the model's papers.
  EXPECT_EQ(s->paperLookup, 0);
  EXPECT_EQ(text(s->paper.name), u"Letter");
  EXPECT_EQ(s->paper.flags, 2u);
  EXPECT_EQ(text(s->settings.dm.dmFormName), u"Letter");
  EXPECT_EQ(text(s->settings.priv.printLogItem4), u"DESK7");
  EXPECT_EQ(text(s->settings.priv.processor.printLogUser), u"alice");
  EXPECT_EQ(s->printerSettings.version, 0x0319);
  EXPECT_EQ(s->printerSettings.size, 108);
  EXPECT_EQ(s->printerSettings.languageIndex, 0);
  EXPECT_EQ(s->printerSettings.optionCount, model()->installableCount);
  // -1: no watermark is pending.
  EXPECT_EQ(s->pendingWatermark, -1);
  // The model's papers became forms of the printer.
  EXPECT_EQ(dword(u"Forms?"), 2u);
  DWORD needed = 0;
  // GetFormW with no buffer fails but reports a size, which shows the form exists.
  EXPECT_FALSE(GetFormW(printer(), u"Postcard", 1, nullptr, 0, &needed));
  EXPECT_GT(needed, 0u);
}

TEST_F(SheetStateTest, AtomNameIsTheModelFilesNameUpToItsFirstDot) {
  struct Case {
    const char16_t* path;
    const char16_t* atom;
  } cases[] = {
      {u"C:\\drivers\\KL600D.KMD", u"KVRBATOM_KL600D"},
      {u"C:\\dir.d\\KL.X.KMD", u"KVRBATOM_KL"},
      {u"C:\\drivers\\.hidden.KMD", u"KVRBATOM_.hidden.KMD"},  // the first '.' leads: no cut
      {u"C:\\drivers\\NODOT", u"KVRBATOM_NODOT"},
      {u"KL1200.KMD", u"KVRBATOM_KL1200"},
      {nullptr, u"KVRBATOM_K52E"},
      {u"", u"KVRBATOM_K52E"},
  };
  for (const Case& c : cases) {
    WCHAR atom[MAX_PATH];
    // The directory part is ignored: "dir.d" does not count, and "KL.X.KMD" is cut at its first
    // dot. A null or empty path gives the built-in K52E.
    model_atom_name(c.path, atom);
    EXPECT_EQ(std::u16string(atom), c.atom) << kl_utf16_to_utf8(c.path);
  }
}

TEST_F(SheetStateTest, ProcessorRequestsStayOnlyForThePackagesProcessor) {
  struct Case {
    const char16_t* printer;
    const char16_t* processor;
    const char16_t* port;
    bool own;
  } cases[] = {
      {u"P1", u"KvPrint", u"C:\\ports\\p1.prn", true},
      {u"P2", u"kvprint", u"C:\\ports\\p2.prn", true},
      {u"P3", u"winprint", u"C:\\ports\\p3.prn", false},
      {u"P4", u"KvPrint", u"FILE:", false},
      {u"P5", u"KvPrint", u"file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kl_utf16_to_utf8(c.printer));
    HANDLE printer = add_printer(c.printer, c.processor, c.port);
    ASSERT_NE(printer, nullptr);
    // A stored record that asks for the processor whatever the job.
    DriverDevmode stored = own_record(printer);
    // The stored record asks for the processor, so the result shows the rule, not the stored
    // value, decides.
    stored.priv.processor.useProcessor = 1;
    store_record(printer, stored);
    StateHandle s(create_sheet_state(printer, nullptr));
    ASSERT_NE(s, nullptr);
    const ProcessorBlock& block = s->settings.priv.processor;
    // The processor is the package's own only for KvPrint, in any letter case, on a port that is
    // not FILE: or file.
    EXPECT_EQ(s->ownProcessor != FALSE, c.own);
    EXPECT_EQ(text(block.processorName), c.own ? u"KLSPOOL.EXE" : u"");
    EXPECT_EQ(block.useProcessor, c.own ? 1 : 0);
    EXPECT_EQ(block.pagesPerSheet, c.own ? 1 : 0);
    // Bit 0x100 of duplexMode is clear whether or not the processor is the package's own.
    EXPECT_EQ(block.duplexMode & 0x100, 0);
    // The state refers to this printer handle (see s->printer), so it is destroyed before the
    // handle is closed.
    s.reset();
    ClosePrinter(printer);
  }
}

TEST_F(SheetStateTest, IncomingRecordIsMergedOverThePrintersOwn) {
  HANDLE printer = add_printer(u"Office", u"KvPrint", u"C:\\ports\\office.prn");
  ASSERT_NE(printer, nullptr);
  DriverDevmode incoming = own_record(printer);
  incoming.dm.dmCopies = 7;
  // Without a record of the printer's own nothing is merged.
  StateHandle s(create_sheet_state(printer, &incoming.dm));
  ASSERT_NE(s, nullptr);
  // With no stored record the incoming 7 is ignored and the default of 1 is used.
  EXPECT_EQ(s->settings.dm.dmCopies, 1);
  s.reset();
  DriverDevmode stored = own_record(printer);
  stored.dm.dmCopies = 3;
  store_record(printer, stored);
  s.reset(create_sheet_state(printer, &incoming.dm));
  ASSERT_NE(s, nullptr);
  // With a stored record, the incoming 7 overrides the stored 3, while a null incoming record
  // leaves 3.
  EXPECT_EQ(s->settings.dm.dmCopies, 7);
  s.reset(create_sheet_state(printer, nullptr));
  EXPECT_EQ(s->settings.dm.dmCopies, 3);
  s.reset();
  ClosePrinter(printer);
}

TEST_F(SheetStateTest, ARecordOfAnotherKindIsReplacedAndTheIncomingOneIgnored) {
  // The replacement is written to the printer named after the driver.
  HANDLE printer = add_printer(u"KL Test", u"KvPrint", u"C:\\ports\\office.prn");
  ASSERT_NE(printer, nullptr);
  DEVMODEW foreign{};
  foreign.dmSize = kDevmodePublicSize;
  foreign.dmSpecVersion = kDevmodeSpecVersion;
  // Zero-initialised, so dmDriverExtra is 0. This record has no private part and a version other
  // than the driver's.
  foreign.dmDriverVersion = 0x0100;
  foreign.dmFields = DM_COPIES;
  foreign.dmCopies = 5;
  PRINTER_INFO_8W info{&foreign};
  ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  DriverDevmode incoming = own_record(printer);
  incoming.dm.dmCopies = 7;
  StateHandle s(create_sheet_state(printer, &incoming.dm));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->defaultRecordReplaced);
  // Once the default record is replaced, the incoming record is ignored and copies fall back to 1.
  EXPECT_EQ(s->settings.dm.dmCopies, 1);
  std::vector<BYTE> buf(8192);
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterW(printer, 8, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  const DEVMODEW* now = reinterpret_cast<PRINTER_INFO_8W*>(buf.data())->pDevMode;
  ASSERT_NE(now, nullptr);
  // The printer's default record was rewritten with the driver's own version and private size.
  EXPECT_EQ(now->dmDriverVersion, kDevmodeDriverVersion);
  EXPECT_EQ(now->dmDriverExtra, kDevmodePrivateSize);
  s.reset();
  ClosePrinter(printer);
}

TEST_F(SheetStateTest, NoStateWithoutAModel) {
  HANDLE printer = nullptr;
  {
    TestPrinter spec;
    spec.dataFile = u"MISSING.KMD";
    root_.write_file("ports/.keep", "");
    printer = add_test_printer(spec);
  }
  ASSERT_NE(printer, nullptr);
  // The data file is missing, so no model loads and no state is made.
  EXPECT_EQ(create_sheet_state(printer, nullptr), nullptr);
  ClosePrinter(printer);
}

}  // namespace
