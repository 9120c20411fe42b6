// Documents through the job handlers on one device context: the job
// header on the first page, an end of job per document, the page flow of
// PCL and HBP jobs, and a failed write that stops only its own document.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "entry/ddi.h"
#include "job_fixture.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "reader/job_reader.h"

namespace {

const std::string kUel = "\x1b%-12345X";

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(PageFlow, TwoDocumentsOnOneDeviceContext) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) { s.priv.bandingMode = 0; });
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(f.so(), nullptr);
  DWORD job = f.start_job();

  // The spooler's name for the job wins over the name GDI passes.
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), job));
  run_page(pdev, f.so(), false);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  EXPECT_EQ(pdev->jobFlags & (JOB_IN_DOCUMENT | JOB_STARTED | JOB_HEADER_SENT), 0u);

  // No job record: the passed name.
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"Second;doc"), 0));
  run_page(pdev, f.so(), false);
  run_page(pdev, f.so(), false);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  std::string out = f.finish_job();

  EXPECT_EQ(count(out, kUel + "@PJL \n"), 2u);
  std::size_t h1 = out.find("@PJL JOB NAME=\"spooled name\"\r\n");
  std::size_t e1 = out.find(kUel + "@PJL EOJ NAME=\"spooled name\"\r\n" + kUel);
  std::size_t h2 = out.find(kUel + "@PJL \n", e1);
  std::size_t n2 = out.find("@PJL JOB NAME=\"Second doc\"\r\n");
  std::size_t e2 = out.find(kUel + "@PJL EOJ NAME=\"Second doc\"\r\n" + kUel);
  ASSERT_NE(h1, std::string::npos) << out;
  ASSERT_NE(e1, std::string::npos) << out;
  ASSERT_NE(h2, std::string::npos) << out;
  ASSERT_NE(n2, std::string::npos) << out;
  ASSERT_NE(e2, std::string::npos) << out;
  EXPECT_LT(h1, e1);
  EXPECT_LT(e1, h2);
  EXPECT_LT(h2, n2);
  EXPECT_LT(n2, e2);
  EXPECT_EQ(e2 + kUel.size() * 2 + std::string("@PJL EOJ NAME=\"Second doc\"\r\n").size(),
            out.size());
  // One form feed per page, each inside its document.
  EXPECT_EQ(count(out.substr(h1, e1 - h1), "\f"), 1u);
  EXPECT_EQ(count(out.substr(h2, e2 - h2), "\f"), 2u);
  // Each header carries the fixed local time and the language entry
  // followed by the unit and resolution.
  EXPECT_EQ(count(out, "@PJL PRINTLOG ITEM = 2,Thu,5 Mar 2026 14:7:9\n"), 2u);
  EXPECT_EQ(count(out, "@PJL ENTER LANGUAGE=PCL\n\x1b&u600D\x1b*t600R"), 2u);
}

TEST(PageFlow, HbpHeaderWithTheFirstBandAndEndOfJob) {
  JobFixture f("KLHB20");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.priv.sleepMode = 0;
    s.priv.sleepTime = 5;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(pdev->settings.priv.printerCaps & 0x8000, 0u) << "an HBP model";
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"h"), 0));
  ASSERT_TRUE(DrvStartPage(f.so()));
  EXPECT_NE(pdev->jobFlags & JOB_FIRST_PAGE_NO_BAND, 0u);
  // Until the first band, a further page start changes nothing.
  EXPECT_TRUE(DrvStartPage(f.so()));
  EXPECT_EQ(pdev->pageNumber, 1u);
  ASSERT_TRUE(DrvSendPage(f.so()));
  EXPECT_EQ(pdev->jobFlags & JOB_FIRST_PAGE_NO_BAND, 0u);
  run_page(pdev, f.so(), false);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  std::string out = f.finish_job();

  const std::string header = kUel +
                             "@PJL\n@PJL DEFAULT AUTOSLEEP=ON\n@PJL DEFAULT TIMEOUTSLEEP=5\n"
                             "@PJL ENTER LANGUAGE = HBP\n";
  EXPECT_EQ(out.compare(0, header.size(), header), 0) << out;
  EXPECT_EQ(count(out, "@PJL"), 4u);  // one header for two pages
  const std::string endOfPage("@G\x00\x00\x01\xFF@F", 8);
  EXPECT_EQ(count(out, endOfPage), 2u);
  const std::string endOfJob("\x40\x54\x05\x40\x58", 5);
  ASSERT_GE(out.size(), endOfJob.size());
  EXPECT_EQ(out.substr(out.size() - 5), endOfJob);
}

TEST(PageFlow, FailedWriteStopsOnlyItsDocument) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) { s.priv.bandingMode = 0; });
  ASSERT_NE(pdev, nullptr);
  DWORD job = f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, job));
  KlFaultArm(KlFault::SpoolerWrite, 0);
  EXPECT_TRUE(DrvStartPage(f.so()));  // the header's flush fails
  EXPECT_NE(pdev->jobFlags & JOB_WRITE_ERROR, 0u);
  EXPECT_TRUE(DrvSendPage(f.so()));  // the band routine still advances
  EXPECT_FALSE(DrvStartPage(f.so()));
  EXPECT_FALSE(DrvEndDoc(f.so(), 0)) << "the document failed";
  KlFaultDisarmAll();

  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"again"), 0));
  EXPECT_EQ(pdev->jobFlags & JOB_WRITE_ERROR, 0u);
  run_page(pdev, f.so(), false);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  std::string out = f.finish_job();
  EXPECT_EQ(out.find("@PJL JOB NAME=\"spooled name\""), std::string::npos);
  EXPECT_EQ(count(out, "@PJL JOB NAME=\"again\"\r\n"), 1u) << out;
  EXPECT_EQ(count(out, "@PJL EOJ NAME=\"again\"\r\n"), 1u);
}

TEST(PageFlow, HandlersCheckTheDeviceContext) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable();
  ASSERT_NE(pdev, nullptr);
  pdev->trailingSignature = 0;
  SetLastError(0);
  EXPECT_FALSE(DrvStartDoc(f.so(), nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvStartPage(f.so()));
  EXPECT_FALSE(DrvEndDoc(f.so(), 0));
  POINTL p{};
  EXPECT_FALSE(DrvStartBanding(f.so(), &p));
  EXPECT_FALSE(DrvNextBand(f.so(), &p));
  EXPECT_FALSE(DrvSendPage(f.so()));
  EXPECT_EQ(DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev)), nullptr);
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));  // silently nothing
  pdev->trailingSignature = kDriverPdevSignature;
}

}  // namespace

namespace {

// Collation asked of the driver with no temp file to be had: the document
// fails at once rather than printing one copy as if that were all.
TEST(PageFlow, TempFileThatCannotBeMadeLeavesTheCopiesToThePrinter) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.dm.dmCopies = 3;
    s.dm.dmCollate = 0;
    s.priv.deviceCollate = 0;
    s.priv.Collate = 1;  // the driver collates from a temp file
  });
  ASSERT_NE(pdev, nullptr);
  f.start_job();
  KlFaultArm(KlFault::FileOpen, 0);
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"c"), 0));
  KlFaultDisarmAll();
  EXPECT_EQ(pdev->spool.spoolToFile, 0u);
  EXPECT_EQ(pdev->spool.tempFileExists, 0u);
  run_page(pdev, f.so(), false);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  std::string out = f.finish_job();
  EXPECT_NE(out.find("\x1b&l3X"), std::string::npos) << "the printer makes the three copies";

  // With the file, the same settings spool and the printer makes one copy.
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"c"), 0));
  EXPECT_EQ(pdev->spool.driverCollation, 1u);
  run_page(pdev, f.so(), false);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  out = f.finish_job();
  EXPECT_NE(out.find("\x1b&l1X"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b&l3X"), std::string::npos) << out;
}

TEST(PageFlow, TempFileThatCannotBeMadeFailsAManualDuplexDocument) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.dm.dmFields |= DM_DUPLEX;
    s.dm.dmDuplex = DMDUP_VERTICAL;
    s.priv.MDuplex = 0x100;  // two-sided, no duplex unit
  });
  ASSERT_NE(pdev, nullptr);
  f.start_job();
  KlFaultArm(KlFault::FileOpen, 0);
  SetLastError(0);
  EXPECT_FALSE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"d"), 0));
  EXPECT_NE(GetLastError(), 0u);
  KlFaultDisarmAll();
  EXPECT_EQ(pdev->spool.tempFileExists, 0u);
  EXPECT_EQ(pdev->jobFlags & JOB_IN_DOCUMENT, 0u);
  EXPECT_EQ(f.finish_job(), "");
}

TEST(PageFlow, ResetWithinTheDocumentKeepsOneJob) {
  JobFixture f("KL600D");
  DriverPdev* first = f.enable([](DriverDevmode& s) { s.priv.bandingMode = 0; });
  ASSERT_NE(first, nullptr);
  SURFOBJ* firstSo = f.so();
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(firstSo, const_cast<LPWSTR>(u"doc"), 0));
  run_page(first, firstSo, false);

  DriverPdev* second = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.dm.dmPrintQuality = 300;
    s.dm.dmYResolution = 300;
  });
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->settings.dm.dmPrintQuality, 300);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"doc"), 0));
  run_page(second, f.so(), false);
  EXPECT_EQ(second->pageNumber, 2u);
  EXPECT_EQ(second->jobFlags & JOB_RESET_WITHIN_DOC, 0u);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  std::string out = f.finish_job();

  EXPECT_EQ(count(out, kUel + "@PJL \n"), 1u);
  EXPECT_EQ(count(out, "@PJL EOJ NAME=\"doc\""), 1u);
  std::size_t firstEject = out.find('\f');
  ASSERT_NE(firstEject, std::string::npos);
  // The second page announces its resolution and stands on its own.
  EXPECT_NE(out.find("\x1b&u300D\x1b*t300R", firstEject), std::string::npos) << out;
  EXPECT_EQ(count(out, "\f"), 2u);
}

// A page with a black square drawn on the device context's surface (one
// bit per pixel, 0 black), sent whole.
void square_page(SURFOBJ* so) {
  ASSERT_TRUE(DrvStartPage(so));
  ASSERT_EQ(so->iBitmapFormat, static_cast<ULONG>(BMF_1BPP));
  for (LONG y = 400; y < 500; ++y) {
    BYTE* row = static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
    for (LONG x = 400; x < 600; ++x) row[x >> 3] &= static_cast<BYTE>(~(0x80 >> (x & 7)));
  }
  ASSERT_TRUE(DrvSendPage(so));
}

void no_banding(DriverDevmode& s) { s.priv.bandingMode = 0; }
void at_1200(DriverDevmode& s) {
  s.priv.bandingMode = 0;
  s.dm.dmPrintQuality = 1200;
  s.dm.dmYResolution = 1200;
}

// A reset from 600 to 1200 dpi announces the unit and raster resolution a
// job begun at 1200 dpi announces (this model: true 1200 dpi, "\e&u1200D"
// and "\e*t1200R"), so the printer reads the new raster at its own size.
TEST(PageFlow, ResetTo1200AnnouncesWhatA1200JobAnnounces) {
  const std::string k1200 = "\x1b&u1200D\x1b*t1200R";
  std::string fresh;
  {
    JobFixture f("KL1200");
    DriverPdev* pdev = f.enable(at_1200);
    ASSERT_NE(pdev, nullptr);
    f.start_job();
    ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"doc"), 0));
    square_page(f.so());
    ASSERT_TRUE(DrvEndDoc(f.so(), 0));
    fresh = f.finish_job();
  }
  EXPECT_NE(fresh.find("@PJL ENTER LANGUAGE=PCL\n" + k1200), std::string::npos) << fresh;

  JobFixture f("KL1200");
  DriverPdev* first = f.enable(no_banding);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->settings.dm.dmPrintQuality, 600);
  SURFOBJ* firstSo = f.so();
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(firstSo, const_cast<LPWSTR>(u"doc"), 0));
  square_page(firstSo);
  DriverPdev* second = f.enable(at_1200);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"doc"), 0));
  square_page(f.so());
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  const std::string reset = f.finish_job();
  const std::size_t firstEject = reset.find('\f');
  ASSERT_NE(firstEject, std::string::npos);
  EXPECT_EQ(reset.find(k1200), reset.find(k1200, firstEject)) << "1200 dpi announced before the reset";
  EXPECT_NE(reset.find(k1200, firstEject), std::string::npos) << reset;

  const auto bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  const std::vector<kl::reader::PageBitmap> want = kl::reader::decode_pages(bytes(fresh));
  const std::vector<kl::reader::PageBitmap> got = kl::reader::decode_pages(bytes(reset));
  ASSERT_EQ(want.size(), 1u);
  ASSERT_EQ(got.size(), 2u);
  const kl::reader::PageBitmap& a = want[0];
  const kl::reader::PageBitmap& b = got[1];
  EXPECT_EQ(b.x_dpi, a.x_dpi);
  EXPECT_EQ(b.y_dpi, a.y_dpi);
  EXPECT_EQ(b.width, a.width);
  EXPECT_EQ(b.height, a.height);
  EXPECT_GT(a.black_count(), 0u);
  EXPECT_EQ(b.black_count(), a.black_count());
  EXPECT_TRUE(b.bits == a.bits) << "the page after the reset differs from a fresh 1200-dpi page";
}

// The grey band's conversion is not built yet: a page drawn on a grey band
// is refused, never sent blank as if it had printed.
// A whole grey page is reduced to the one-bit band and sent; the grey band
// is white again for the next page.
TEST(PageFlow, GreyPagesAreConvertedAndSent) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.priv.privFlags |= 0x80000u;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(pdev->greyBandSurface, nullptr);
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"doc"), 0));
  ASSERT_TRUE(DrvStartPage(f.so()));
  auto* grey = static_cast<BYTE*>(f.so()->pvScan0);
  grey[0] = 0;
  grey[1] = 128;
  EXPECT_TRUE(DrvSendPage(f.so()));
  EXPECT_EQ(grey[0], 255);
  EXPECT_EQ(grey[1], 255);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  EXPECT_NE(f.finish_job().find("\f"), std::string::npos);
}

}  // namespace
