// The capability query, copy count, technology, device units and the
// private codes, on a device context of a sample model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "entry/ddi.h"
#include "escape/escape_codes.h"
#include "job_fixture.h"
#include "kernel/errors.h"

namespace {

// Seeded last error, to tell calls that leave the error alone from those that set it.
constexpr DWORD kJunkError = 0xDEAD;

// Runs either query helper through one signature, so each case checks both entry points the same
// way.
ULONG query(ULONG (*call)(SURFOBJ*, WORD), SURFOBJ* so, WORD code) { return call(so, code); }

ULONG escape_query(SURFOBJ* so, WORD code) {
  // DrvEscape is asked with a 2-byte WORD code, as sizeof code gives, and with no output buffer.
  return DrvEscape(so, ESC_QUERYESCSUPPORT, sizeof code, &code, 0, nullptr);
}

ULONG draw_escape_query(SURFOBJ* so, WORD code) {
  // DrvDrawEscape is asked the same question, with no clip and no rectangle.
  return DrvDrawEscape(so, ESC_QUERYESCSUPPORT, nullptr, nullptr, sizeof code, &code);
}

TEST(EscapeQuery, AnswersForEachCodeAndEntry) {
  JobFixture f("KL1200");
  ASSERT_NE(f.enable(), nullptr);
  // DrvDrawEscape reports only QUERYESCSUPPORT itself; DrvEscape answers its codes with 1, except
  // SETCOPYCOUNT, which answers with its largest copy count, 999 here; unknown codes answer 0.
  struct Case {
    WORD code;
    ULONG escape, drawEscape;
  } cases[] = {
      {ESC_QUERYESCSUPPORT, 1, 1}, {ESC_PASSTHROUGH, 1, 0},    {ESC_GETTECHNOLOGY, 1, 0},
      {ESC_GETDEVICEUNITS, 1, 0},  {ESC_SETCOPYCOUNT, 999, 0},
      // No PostScript on this model: the EPS escape is not offered.
      {static_cast<WORD>(ESC_ENCAPSULATED_POSTSCRIPT), 0, 0},
      {0xFFFF, 0, 0},              {7, 0, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(query(escape_query, f.so(), cases[i].code), cases[i].escape) << "case " << i;
    EXPECT_EQ(query(draw_escape_query, f.so(), cases[i].code), cases[i].drawEscape) << "case " << i;
  }
  // The private codes are not reported.
  EXPECT_EQ(DrvEscape(f.so(), ESC_QUERYESCSUPPORT, 4, const_cast<ULONG*>(&ESC_PRIVATE_NO_PAGES), 0, nullptr), 0u);
  // A query without its code.
  SetLastError(kJunkError);
  // One byte cannot hold the 2-byte code, so the query fails and sets ERROR_INVALID_PARAMETER.
  EXPECT_EQ(DrvEscape(f.so(), ESC_QUERYESCSUPPORT, 1, const_cast<char*>("x"), 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// SETCOPYCOUNT's maximum follows printerCaps 0x8000 and 0x2, and without
// 0x8000 whether a print processor is named.
TEST(EscapeQuery, CopyMaximumByPrinterCaps) {
  // Each case starts from the model's printerCaps and sets or clears one bit: 0x2 set gives 99 and
  // cleared gives 999; with 0x8000 cleared the answer is 1 unless a processor name is non-empty,
  // then 999.
  struct Case {
    DWORD capsSet, capsCleared;
    bool processor;
    ULONG answer;
  } cases[] = {
      {0x2, 0, false, 99},
      {0, 0x2, false, 999},
      {0, 0x8000, false, 1},
      {0, 0x8000, true, 999},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A fresh fixture per case, so changed settings never carry over to the next case.
    JobFixture f("KL1200");
    DriverPdev* pdev = f.enable();
    ASSERT_NE(pdev, nullptr);
    pdev->settings.priv.printerCaps = (pdev->settings.priv.printerCaps | c.capsSet) & ~c.capsCleared;
    // Only the name's first character is written: 'K' makes it non-empty, 0 makes it empty.
    pdev->settings.priv.processor.processorName[0] = c.processor ? u'K' : 0;
    EXPECT_EQ(escape_query(f.so(), ESC_SETCOPYCOUNT), c.answer) << "case " << i;
  }
}

TEST(EscapeQuery, CodesOnTheJobNeedTheDeviceContext) {
  // A zeroed SURFOBJ that no enable produced.
  SURFOBJ foreign{};
  const ULONG copies = 3;
  BYTE out[16] = {};
  const BYTE pass[3] = {1, 0, 'x'};
  struct Case {
    ULONG code;
    ULONG cjIn;
    const void* in;
  } cases[] = {
      {ESC_SETCOPYCOUNT, 4, &copies},     {ESC_PASSTHROUGH, 3, pass},
      {ESC_GETDEVICEUNITS, 0, nullptr},   {ESC_PRIVATE_FLAG_20000, 0, nullptr},
      {ESC_PRIVATE_FLAG_40000, 0, nullptr}, {ESC_PRIVATE_NO_PAGES, 0, nullptr},
  };
  // Each code that acts on the job, the private ones included, fails with ERROR_INVALID_PARAMETER
  // on that surface, whatever its input.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(DrvEscape(&foreign, cases[i].code, cases[i].cjIn, const_cast<void*>(cases[i].in), sizeof out, out), 0u)
        << "case " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "case " << i;
  }
  SetLastError(kJunkError);
  const WORD code = ESC_SETCOPYCOUNT;
  // Even asking whether SETCOPYCOUNT is supported needs the device context, since the answer
  // depends on the device's settings.
  EXPECT_EQ(DrvEscape(&foreign, ESC_QUERYESCSUPPORT, 2, const_cast<WORD*>(&code), 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(EscapeQuery, SetCopyCount) {
  // The wanted count is clamped to the caps' maximum, 99 with 0x2 and 999 without, and 0 is raised
  // to 1; 7 and 99 pass unchanged.
  struct Case {
    DWORD capsSet;
    ULONG wanted;
    ULONG accepted;
  } cases[] = {
      {0x2, 5000, 99}, {0, 5000, 999}, {0, 0, 1}, {0, 7, 7}, {0x2, 99, 99},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    JobFixture f("KL1200");
    DriverPdev* pdev = f.enable();
    ASSERT_NE(pdev, nullptr);
    pdev->settings.priv.printerCaps |= cases[i].capsSet;
    ULONG out = 0xAAAA;
    // The accepted count comes back through the 4-byte output and is stored in both pdev->copies
    // and the devmode's dmCopies.
    EXPECT_EQ(DrvEscape(f.so(), ESC_SETCOPYCOUNT, 4, &cases[i].wanted, 4, &out), 1u) << "case " << i;
    EXPECT_EQ(out, cases[i].accepted) << "case " << i;
    EXPECT_EQ(pdev->copies, static_cast<LONG>(cases[i].accepted)) << "case " << i;
    EXPECT_EQ(pdev->settings.dm.dmCopies, static_cast<short>(cases[i].accepted)) << "case " << i;
  }
}

TEST(EscapeQuery, SetCopyCountChecksItsBuffersFirst) {
  JobFixture f("KL1200");
  DriverPdev* pdev = f.enable();
  ASSERT_NE(pdev, nullptr);
  const LONG before = pdev->copies;
  ULONG wanted = 5;
  // Without input: the failure value, the last error untouched.
  SetLastError(kJunkError);
  // A null input fails with kEscapeFailed but leaves kJunkError in place.
  EXPECT_EQ(DrvEscape(f.so(), ESC_SETCOPYCOUNT, 0, nullptr, 0, nullptr), kEscapeFailed);
  EXPECT_EQ(GetLastError(), kJunkError);
  // Short input, or an output buffer too small for the answer: nothing set
  // and nothing written.
  BYTE small[2] = {0x55, 0x55};
  // Three bytes of input, or a non-null output buffer of 2 or 0 bytes, all fail before anything is
  // stored: copies keeps its old value and small keeps 0x55.
  struct Case {
    ULONG cjIn, cjOut;
    void* out;
  } cases[] = {{3, 4, nullptr}, {4, 2, small}, {4, 0, small}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(DrvEscape(f.so(), ESC_SETCOPYCOUNT, cases[i].cjIn, &wanted, cases[i].cjOut, cases[i].out),
              kEscapeFailed)
        << "case " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "case " << i;
    EXPECT_EQ(pdev->copies, before) << "case " << i;
    EXPECT_EQ(small[0], 0x55) << "case " << i;
    EXPECT_EQ(small[1], 0x55) << "case " << i;
  }
  // Without an output buffer the count is still set.
  EXPECT_EQ(DrvEscape(f.so(), ESC_SETCOPYCOUNT, 4, &wanted, 0, nullptr), 1u);
  EXPECT_EQ(pdev->copies, 5);
}

// The count set before the first page is the one the job header asks the
// printer for.
TEST(EscapeQuery, CopyCountReachesTheJobHeader) {
  JobFixture f("KL1200");
  // Collation and banding are off; the count is set after StartDoc and before the first page.
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.dm.dmCollate = 0;
    s.priv.bandingMode = 0;
  });
  ASSERT_NE(pdev, nullptr);
  DWORD job = f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"copies"), job));
  ULONG wanted = 4;
  ASSERT_EQ(DrvEscape(f.so(), ESC_SETCOPYCOUNT, 4, &wanted, 0, nullptr), 1u);
  run_page(pdev, f.so(), false);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  const std::string out = f.finish_job();
  // ESC &l4X is the PCL copy-count command asking for 4 copies.
  EXPECT_NE(out.find("\x1b&l4X"), std::string::npos) << out;
}

TEST(EscapeQuery, Technology) {
  JobFixture f("KL1200");
  ASSERT_NE(f.enable(), nullptr);
  char out[8];
  std::memset(out, 'z', sizeof out);
  // A 4-byte buffer receives "PCL" and its terminating zero; the fifth byte keeps 'z', so nothing
  // is written past the given size.
  EXPECT_EQ(DrvEscape(f.so(), ESC_GETTECHNOLOGY, 0, nullptr, 4, out), 1u);
  EXPECT_EQ(std::string(out, 5), std::string("PCL\0z", 5));
  SetLastError(kJunkError);
  // Three bytes cannot hold the string and its terminator, so the call fails with
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(DrvEscape(f.so(), ESC_GETTECHNOLOGY, 0, nullptr, 3, out), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Letter on KL1200 at 600 dpi: the imageable area 12 12 600 780 points of
// a 612 x 792 sheet, 256 model units to the point. Width 588 pt = 4900
// dots, height 768 pt = 6400, left and top margins 12 pt = 100 dots.
TEST(EscapeQuery, DeviceUnits) {
  JobFixture f("KL1200");
  DriverPdev* pdev = f.enable();
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(pdev->settings.dm.dmPrintQuality, 600);
  ASSERT_EQ(pdev->page.imageable[0], 12 * 256);
  ASSERT_EQ(pdev->page.imageable[2], 600 * 256);
  ASSERT_EQ(pdev->page.imageable[3], 780 * 256);
  ASSERT_EQ(pdev->page.height, 792 * 256);
  // The answer is four floats; the fifth, -7, checks that a 20-byte buffer still gets only 16
  // bytes written.
  float units[5] = {-1, -1, -1, -1, -7};
  // Before the first page: no offsets.
  EXPECT_EQ(DrvEscape(f.so(), ESC_GETDEVICEUNITS, 0, nullptr, 20, units), 1u);
  EXPECT_EQ(units[0], 4900.0f);
  EXPECT_EQ(units[1], 6400.0f);
  EXPECT_EQ(units[2], 0.0f);
  EXPECT_EQ(units[3], 0.0f);
  EXPECT_EQ(units[4], -7.0f);
  // Setting JOB_FIRST_PAGE_NO_BAND directly is enough to turn the margin offsets on; 16 bytes is
  // the exact size.
  pdev->jobFlags |= JOB_FIRST_PAGE_NO_BAND;
  EXPECT_EQ(DrvEscape(f.so(), ESC_GETDEVICEUNITS, 0, nullptr, 16, units), 1u);
  EXPECT_EQ(units[2], 100.0f);
  EXPECT_EQ(units[3], 100.0f);
  // In the 1200 x 600 mode: 600 dots per inch down, 1200 across.
  pdev->halfResolution = 600;
  pdev->settings.dm.dmPrintQuality = 1200;
  EXPECT_EQ(DrvEscape(f.so(), ESC_GETDEVICEUNITS, 0, nullptr, 16, units), 1u);
  EXPECT_EQ(units[0], 9800.0f);
  EXPECT_EQ(units[1], 6400.0f);
  EXPECT_EQ(units[2], 200.0f);
  EXPECT_EQ(units[3], 100.0f);

  // No buffer, or one too small: nothing written.
  float small[4] = {-1, -1, -1, -1};
  // With no buffer the call returns 0; the last error is not checked here.
  EXPECT_EQ(DrvEscape(f.so(), ESC_GETDEVICEUNITS, 0, nullptr, 0, nullptr), 0u);
  SetLastError(kJunkError);
  // 15 bytes is one short of four floats, so the call fails and small[0] stays -1.
  EXPECT_EQ(DrvEscape(f.so(), ESC_GETDEVICEUNITS, 0, nullptr, 15, small), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(small[0], -1.0f);
}

TEST(EscapeQuery, PrivateCodesSetTheirJobFlags) {
  struct Case {
    // Each private code ORs exactly its flag into jobFlags and leaves the other bits as they were,
    // each checked on a fresh fixture.
    ULONG code;
    DWORD flag;
  } cases[] = {{ESC_PRIVATE_FLAG_20000, 0x20000}, {ESC_PRIVATE_FLAG_40000, 0x40000},
               {ESC_PRIVATE_NO_PAGES, 0x400000}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    JobFixture f("KL1200");
    DriverPdev* pdev = f.enable();
    ASSERT_NE(pdev, nullptr);
    const DWORD before = pdev->jobFlags;
    EXPECT_EQ(DrvEscape(f.so(), cases[i].code, 0, nullptr, 0, nullptr), 1u) << "case " << i;
    EXPECT_EQ(pdev->jobFlags, before | cases[i].flag) << "case " << i;
  }
}

// After 0x7FFFFFFF the document's pages start without a byte.
TEST(EscapeQuery, NoPagesCodeSilencesPageStarts) {
  JobFixture f("KL1200");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) { s.priv.bandingMode = 0; });
  ASSERT_NE(pdev, nullptr);
  DWORD job = f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"quiet"), job));
  // The code is sent after StartDoc and before StartPage.
  ASSERT_EQ(DrvEscape(f.so(), ESC_PRIVATE_NO_PAGES, 0, nullptr, 0, nullptr), 1u);
  EXPECT_TRUE(DrvStartPage(f.so()));
  // StartPage still succeeds but does not count the page, and no PJL reaches the output.
  EXPECT_EQ(pdev->pageNumber, 0u);
  EXPECT_EQ(f.finish_job().find("@PJL"), std::string::npos);
}

}  // namespace
