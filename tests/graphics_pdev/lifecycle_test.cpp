// Enabling, completing, resetting and disabling a device context: every
// failure frees what was built (the sanitizer's leak check holds the test
// to it), and a reset carries the job state over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "entry/ddi.h"
#include "entry/process_state.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/files.h"
#include "kernel/handles.h"
#include "output/output_stream.h"
#include "pdev/halftone_record.h"
#include "pdev/pdev_pool.h"
#include "pdev_fixture.h"
#include "spooler/winspool.h"

namespace {

// The tests pass DriverPdev pointers through DHPDEV unchanged, as the handlers receive them.
DHPDEV as_dhpdev(DriverPdev* p) { return reinterpret_cast<DHPDEV>(p); }

TEST(PdevLifecycle, EnableZeroesPatternHandlesAndSignsTheRecord) {
  PdevFixture fx("KL600D");
  HSURF handles[6];
  // Each handle starts non-null, so the check below shows enable wrote every one of the six.
  for (HSURF& h : handles) h = reinterpret_cast<HSURF>(0x1234);
  DriverDevmode record = fx.defaults();
  DriverPdev* pdev = fx.enable(&record, 6, handles);
  ASSERT_NE(pdev, nullptr);
  for (HSURF h : handles) EXPECT_EQ(h, nullptr);
  // The handlers check the signature at both ends; HandlersRefuseABrokenRecord breaks the trailing
  // one.
  EXPECT_EQ(pdev->leadingSignature, kDriverPdevSignature);
  EXPECT_EQ(pdev->trailingSignature, kDriverPdevSignature);
  EXPECT_EQ(pdev->printer, fx.printer());
  EXPECT_EQ(pdev->out.capacity, kOutputCapacity);
  // The output buffer starts empty: the cursor sits at its start, with the full capacity.
  EXPECT_EQ(pdev->out.cursor, pdev->out.buffer);
  ASSERT_NE(pdev->halftone, nullptr);
  EXPECT_EQ(pdev->halftone->method, 2);
  EXPECT_EQ(pdev->halftone->status, 255);
  ASSERT_NE(pdev->pool, nullptr);

  // DrvCompletePDEV records the engine's handle, so a made-up value is enough to see it stored.
  DrvCompletePDEV(as_dhpdev(pdev), reinterpret_cast<HDEV>(0x42));
  EXPECT_EQ(pdev->engineDevice, reinterpret_cast<HDEV>(0x42));
  DrvDisablePDEV(as_dhpdev(pdev));

  // Without a record the defaults are taken.
  pdev = fx.enable(static_cast<const DriverDevmode*>(nullptr));
  ASSERT_NE(pdev, nullptr);
  DrvDisablePDEV(as_dhpdev(pdev));
}

TEST(PdevLifecycle, EnableFailsCleanlyAtEveryAllocation) {
  PdevFixture fx("KL600D");
  DriverDevmode record = fx.defaults();
  int failures = 0;
  // Arms the nth memory allocation to fail, with n counting up from 0, until an enable gets
  // through. Each failed enable must return null and leave nothing behind for the leak check.
  for (LONG n = 0;; ++n) {
    KlFaultArm(KlFault::Memory, n);
    DriverPdev* pdev = fx.enable(&record);
    // Disarmed at once, so DrvDisablePDEV and the next round run without faults.
    KlFaultDisarmAll();
    if (pdev) {
      DrvDisablePDEV(as_dhpdev(pdev));
      break;
    }
    ++failures;
    // Bounds the loop if enable never stops failing.
    ASSERT_LT(n, 5000) << "never succeeds";
  }
  // More than three failures shows the loop reached at least four allocations before success.
  EXPECT_GT(failures, 3);

  // The palette is the engine's: its failure fails the enable too.
  KlFaultArm(KlFault::Surface, 0);
  EXPECT_EQ(fx.enable(&record), nullptr);
  KlFaultDisarmAll();
}

TEST(PdevLifecycle, EnableFailsWithoutModuleOrModel) {
  {
    PdevFixture fx("KL600D");
    GraphicsProcessState& state = graphics_process_state();
    // The process module is cleared only for this enable and put back before the fixture's
    // destructor runs.
    HINSTANCE saved = state.module;
    state.module = nullptr;
    EXPECT_EQ(fx.enable(static_cast<const DriverDevmode*>(nullptr)), nullptr);
    state.module = saved;
  }
  {
    PdevFixture fx("KL600D");
    HANDLE bogus = nullptr;
    // Confirms no printer of that name exists before asking for a context on it with every other
    // argument null.
    EXPECT_FALSE(OpenPrinterW(u"Nobody", &bogus, nullptr));
    DHPDEV d = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                             const_cast<LPWSTR>(u"Nobody"), nullptr);
    EXPECT_EQ(d, nullptr);
  }
}

TEST(PdevLifecycle, HandlersRefuseABrokenRecord) {
  PdevFixture fx("KL600D");
  DriverPdev* pdev = fx.enable(static_cast<const DriverDevmode*>(nullptr));
  ASSERT_NE(pdev, nullptr);
  // Breaking the trailing signature makes the context fail the check both handlers make.
  pdev->trailingSignature = 0;
  // The sentinel shows the error code below was set by the call, not left over.
  SetLastError(0xDEADBEEF);
  DrvDisablePDEV(as_dhpdev(pdev));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(DrvResetPDEV(as_dhpdev(pdev), as_dhpdev(pdev)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Restored so the last disable frees the context and the leak check passes.
  pdev->trailingSignature = kDriverPdevSignature;
  DrvDisablePDEV(as_dhpdev(pdev));
}

// One reset row: the bits expected set and the bits expected clear in the new context's jobFlags,
// and the model to use.
struct ResetCase {
  const char* name;
  std::function<void(DriverDevmode&)> change;
  DWORD expectSet, expectClear;
  const char* model = "KL600D";
};

TEST(PdevLifecycle, ResetCarriesJobState) {
  const ResetCase cases[] = {
      {"same settings", [](DriverDevmode&) {}, JOB_PAGE_SETUP_UNCHANGED,
       JOB_ORIENTATION_ONLY | JOB_RESOLUTION_CHANGED},
      {"orientation only",
       [](DriverDevmode& r) {
         r.dm.dmOrientation = DMORIENT_LANDSCAPE;
         r.dm.dmFields |= DM_ORIENTATION;
       },
       JOB_ORIENTATION_ONLY, JOB_PAGE_SETUP_UNCHANGED | JOB_RESOLUTION_CHANGED},
      {"paper and resolution",
       [](DriverDevmode& r) {
         r.dm.dmPaperSize = DMPAPER_LEGAL;
         r.dm.dmPrintQuality = 300;
       },
       JOB_RESOLUTION_CHANGED, JOB_PAGE_SETUP_UNCHANGED | JOB_ORIENTATION_ONLY},
      // HBP sets the page up from the layout and, on this model, the paper.
      {"HBP: a new orientation keeps the page setup",
       [](DriverDevmode& r) {
         r.dm.dmOrientation = DMORIENT_LANDSCAPE;
         r.dm.dmFields |= DM_ORIENTATION;
       },
       JOB_PAGE_SETUP_UNCHANGED, JOB_ORIENTATION_ONLY, "KLHB20"},
      {"HBP: a new paper needs a page setup",
       [](DriverDevmode& r) { r.dm.dmPaperSize = DMPAPER_LETTER; }, 0,
       JOB_PAGE_SETUP_UNCHANGED | JOB_ORIENTATION_ONLY, "KLHB20"},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    PdevFixture fx(c.model);
    // `first` holds the old context's settings; the new one starts from them and differs only by
    // the row's change, so the job flags measure that change.
    auto first = [](DriverDevmode& r) {
      r.dm.dmPaperSize = DMPAPER_A4;
      r.dm.dmOrientation = DMORIENT_PORTRAIT;
      r.dm.dmPrintQuality = 600;
      r.priv.Scaling = 0;
      // The 16 bytes are the seven UTF-16 characters of the name plus its terminator.
      std::memcpy(r.priv.MopyJob, u"Payroll", 16);
      r.priv.mopyFlags = 0x100;
    };
    DriverPdev* from = fx.enable(first);
    DriverPdev* to = fx.enable([&](DriverDevmode& r) {
      first(r);
      // The new context gets a different job name (five characters and a terminator in 12 bytes)
      // and different flags, so finding the old ones afterwards proves the reset copied them over.
      std::memcpy(r.priv.MopyJob, u"Other", 12);
      r.priv.mopyFlags = 0;
      c.change(r);
    });
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    WCHAR name[] = u"Quarterly report";
    // A stack array: the reset must make its own copy, which the pointer check below confirms.
    from->documentName = name;
    from->pageNumber = 3;
    from->copiesEscape = 3;
    // A context inside a document with a pending write error: the reset keeps the document state
    // and drops the error.
    from->jobFlags = JOB_IN_DOCUMENT | JOB_WRITE_ERROR | JOB_HEADER_SENT | JOB_MANUAL_FEED_ON;
    from->out.target = OUTPUT_TARGET_NONE;
    from->spool.recordCounter = 9;
    from->spool.manualDuplex = 1;

    ASSERT_TRUE(DrvResetPDEV(as_dhpdev(from), as_dhpdev(to)));
    EXPECT_EQ(std::u16string(to->documentName), u"Quarterly report");
    EXPECT_NE(to->documentName, name);  // its own copy
    EXPECT_EQ(to->pageNumber, 3u);
    EXPECT_EQ(to->copiesEscape, 3);
    // JOB_RESET_WITHIN_DOC follows JOB_IN_DOCUMENT on the old context; the flush test, which lacks
    // it, sees the flag clear.
    EXPECT_TRUE(to->jobFlags & JOB_RESET_WITHIN_DOC);
    EXPECT_TRUE(to->jobFlags & JOB_HEADER_SENT);
    EXPECT_TRUE(to->jobFlags & JOB_MANUAL_FEED_ON);
    EXPECT_FALSE(to->jobFlags & JOB_WRITE_ERROR);
    // Both masks are checked whole: every expected bit is set and every cleared bit is absent.
    EXPECT_EQ(to->jobFlags & c.expectSet, c.expectSet);
    EXPECT_EQ(to->jobFlags & c.expectClear, 0u);
    EXPECT_EQ(std::u16string(to->settings.priv.MopyJob), u"Payroll");
    EXPECT_EQ(to->settings.priv.mopyFlags, 0x100);
    EXPECT_EQ(to->spool.recordCounter, 9u);
    EXPECT_EQ(to->spool.manualDuplex, 1u);
    EXPECT_EQ(to->out.target, OUTPUT_TARGET_NONE);
    // Cleared so disabling the old context does not act on the stack array it was pointed at.
    from->documentName = nullptr;
    DrvDisablePDEV(as_dhpdev(from));
    DrvDisablePDEV(as_dhpdev(to));
  }
}

// The old context's buffered bytes leave before its spool-file state moves:
// they reach the temp file the old context was writing, which the new
// context then owns.
TEST(PdevLifecycle, ResetFlushesTheOldStreamFirst) {
  PdevFixture fx("KL600D");
  DriverPdev* from = fx.enable(static_cast<const DriverDevmode*>(nullptr));
  DriverPdev* to = fx.enable(static_cast<const DriverDevmode*>(nullptr));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  const WCHAR name[] = u"C:\\job.tmp";
  HANDLE made = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  // sizeof name includes the terminator, so the whole path is copied.
  std::memcpy(from->spool.tempFileName, name, sizeof name);
  from->spool.tempFileExists = 1;
  from->spool.spoolToFile = 1;
  from->out.target = OUTPUT_TARGET_FILE;
  from->out.outputEnabled = 1;
  // The eight bytes stay in the old context's buffer until the reset.
  ASSERT_TRUE(output_write(from, "old page", 8));

  ASSERT_TRUE(DrvResetPDEV(as_dhpdev(from), as_dhpdev(to)));
  // After the reset, the old buffer is empty with no write error, and the old context no longer
  // claims the temp file, which the new one now holds.
  EXPECT_EQ(from->out.used, 0u);
  EXPECT_EQ(from->jobFlags & JOB_WRITE_ERROR, 0u);
  EXPECT_EQ(from->spool.tempFileExists, 0u);
  EXPECT_EQ(to->out.target, OUTPUT_TARGET_FILE);
  EXPECT_EQ(to->spool.spoolToFile, 1u);
  EXPECT_EQ(to->jobFlags & JOB_RESET_WITHIN_DOC, 0u);  // not inside a document
  ASSERT_EQ(to->spool.tempFileExists, 1u);
  HANDLE f = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Reads up to 16 bytes, so anything written past the eight would show in the comparison.
  char kept[16] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(f, kept, sizeof kept, &got, nullptr));
  CloseHandle(f);
  EXPECT_EQ(std::string(kept, got), "old page");
  DrvDisablePDEV(as_dhpdev(from));
  DrvDisablePDEV(as_dhpdev(to));
}

}  // namespace
