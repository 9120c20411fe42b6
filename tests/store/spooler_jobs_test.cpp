// The job path: StartDocPrinterW .. EndDocPrinter deliver a job's bytes to
// the printer's port file, whole, replacing the previous job; failed and
// short writes; GetJobW.
#include <dirent.h>

#include <string>

#include "spooler/winspool.h"
#include "store_fixture.h"

namespace {

// Packs a level-1 document description with the RAW datatype and starts a job on h. The returned
// job id is zero when the start is refused, and a null output leaves the job on the printer's own
// port.
DWORD start(HANDLE h, const char16_t* doc, const char16_t* output = nullptr) {
  DOC_INFO_1W info{const_cast<LPWSTR>(doc), const_cast<LPWSTR>(output), const_cast<LPWSTR>(u"RAW")};
  return StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
}

// Sends the whole string in one WritePrinter call, with its size narrowed to DWORD; *written
// receives the byte count the spooler reports taking.
bool write(HANDLE h, const std::string& bytes, DWORD* written) {
  return WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), written);
}

TEST_F(PrinterTest, JobBytesReplaceThePortFileWhole) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  // Two bodies run in turn, so the second job must replace the first one's bytes in the port file
  // rather than add to them; the first body opens with an escape byte to show binary bytes pass
  // through.
  for (const std::string& body : {std::string("\x1b%-12345X@PJL first job"), std::string("second")}) {
    DWORD id = start(h, u"Report.doc");
    ASSERT_NE(id, 0u) << GetLastError();
    ASSERT_TRUE(StartPagePrinter(h));
    DWORD written = 0;
    // Splitting the body after 3 bytes checks that successive writes within a page are joined in
    // order.
    ASSERT_TRUE(write(h, body.substr(0, 3), &written));
    EXPECT_EQ(written, 3u);
    ASSERT_TRUE(write(h, body.substr(3), &written));
    ASSERT_TRUE(EndPagePrinter(h));
    // Until the job ends the port file still holds the previous job.
    EXPECT_NE(slurp(port_file()), body);

    // The first call passes no buffer, so it fails and reports the size the packed JOB_INFO_1W and
    // its strings need.
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(h, id, 1, nullptr, 0, &needed));
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetJobW(h, id, 1, buf.data(), needed, &needed)) << GetLastError();
    const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buf.data());
    EXPECT_EQ(job->JobId, id);
    EXPECT_EQ(std::u16string(job->pDocument), u"Report.doc");
    EXPECT_EQ(std::u16string(job->pPrinterName), u"Office");
    EXPECT_EQ(std::u16string(job->pDatatype), u"RAW");
    // One StartPagePrinter/EndPagePrinter pair was made, so the job counts 1 page.
    EXPECT_EQ(job->TotalPages, 1u);

    ASSERT_TRUE(EndDocPrinter(h)) << GetLastError();
    EXPECT_EQ(slurp(port_file()), body);
    // Once EndDocPrinter delivers the job, the job is gone and its id is no longer found.
    EXPECT_FALSE(GetJobW(h, id, 1, buf.data(), needed, &needed));
  }
  ClosePrinter(h);
}

TEST_F(PrinterTest, FailedAndShortWritesReportWhatReachedThePort) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  ASSERT_NE(start(h, u"doc"), 0u);
  // Starts at 99 so each check shows that the write itself set the count.
  DWORD written = 99;
  ASSERT_TRUE(write(h, "abcd", &written));
  // The short-write fault acts on the next write: "efghij" reports 3 bytes, and only "efg" reaches
  // the port.
  KlFaultArm(KlFault::SpoolerWriteShort, 0);
  ASSERT_TRUE(write(h, "efghij", &written));
  EXPECT_EQ(written, 3u);
  KlFaultDisarmAll();
  // A failing write reports 0 written and sets a last error, and none of "klm" arrives, so the
  // file ends as "abcd" + "efg" = "abcdefg".
  KlFaultArm(KlFault::SpoolerWrite, 0);
  SetLastError(0);
  EXPECT_FALSE(write(h, "klm", &written));
  EXPECT_EQ(written, 0u);
  EXPECT_NE(GetLastError(), 0u);
  KlFaultDisarmAll();
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(slurp(port_file()), "abcdefg");
  ClosePrinter(h);
}

TEST_F(PrinterTest, JobCallsNeedAnOpenDocumentAndUseAccess) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  DWORD written = 0;
  // With no document started, both writing and ending the document fail with
  // ERROR_SPL_NO_STARTDOC.
  EXPECT_FALSE(write(h, "x", &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  ASSERT_NE(start(h, u"doc"), 0u);
  // A second start while a job is open is refused with ERROR_INVALID_PRINTER_STATE.
  EXPECT_EQ(start(h, u"again"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
  ASSERT_TRUE(EndDocPrinter(h));
  // An EMF datatype is refused at the start with ERROR_INVALID_DATATYPE.
  DOC_INFO_1W emf{const_cast<LPWSTR>(u"d"), nullptr, const_cast<LPWSTR>(u"NT EMF 1.008")};
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&emf)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);
  ClosePrinter(h);

  // A handle opened only to administer lacks use access, so it cannot start a job.
  HANDLE admin_only = open(PRINTER_ACCESS_ADMINISTER);
  EXPECT_EQ(start(admin_only, u"doc"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(admin_only);
}

TEST_F(PrinterTest, AbortAndCloseEndJobsAsAUserExpects) {
  // Seeds the port file so the test can see that an aborted job leaves the previous contents in
  // place.
  root_.write_file("ports/office.prn", "previous");
  HANDLE h = open(PRINTER_ACCESS_USE);
  ASSERT_NE(start(h, u"doc"), 0u);
  DWORD written = 0;
  ASSERT_TRUE(write(h, "aborted", &written));
  ASSERT_TRUE(AbortPrinter(h));
  EXPECT_EQ(slurp(port_file()), "previous");
  // Closing with a job open delivers it.
  ASSERT_NE(start(h, u"doc"), 0u);
  ASSERT_TRUE(write(h, "closed", &written));
  ASSERT_TRUE(ClosePrinter(h));
  EXPECT_EQ(slurp(port_file()), "closed");
}

TEST_F(PrinterTest, OutputFileAndDevicePorts) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  // A given output path takes the job instead of the port file, which therefore stays "<missing>".
  ASSERT_NE(start(h, u"doc", u"C:\\ports\\other.prn"), 0u);
  DWORD written = 0;
  ASSERT_TRUE(write(h, "to file", &written));
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(slurp(root_.posix("ports/other.prn")), "to file");
  EXPECT_EQ(slurp(port_file()), "<missing>");
  // An output folder that does not exist fails the start, not the writes.
  EXPECT_EQ(start(h, u"doc", u"C:\\nowhere\\x.prn"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ClosePrinter(h);

  HANDLE admin = open(PRINTER_ALL_ACCESS);
  DWORD needed = 0;
  GetPrinterW(admin, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterW(admin, 2, buf.data(), needed, &needed));
  // Copies the level-2 struct, whose strings still point into buf, and replaces only the port and
  // the settings pointer.
  auto info = *reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDevMode = nullptr;
  ASSERT_TRUE(SetPrinterW(admin, 2, reinterpret_cast<LPBYTE>(&info), 0));
  ASSERT_NE(start(admin, u"doc"), 0u);
  ASSERT_TRUE(write(admin, "device", &written));
  ASSERT_TRUE(EndDocPrinter(admin));
  // The device port name "LPT1:" is delivered to ports/LPT1.prn, with the colon dropped.
  EXPECT_EQ(slurp(root_.posix("ports/LPT1.prn")), "device");
  ClosePrinter(admin);
}

TEST_F(PrinterTest, GetJobCanBeMadeToFail) {
  HANDLE h = open(PRINTER_ACCESS_USE);
  DWORD id = start(h, u"doc");
  ASSERT_NE(id, 0u);
  BYTE buf[512];
  DWORD needed = 0;
  // The armed fault makes exactly the next GetJobW fail; after disarming, the same call succeeds.
  KlFaultArm(KlFault::SpoolerGetJob, 0);
  EXPECT_FALSE(GetJobW(h, id, 1, buf, sizeof buf, &needed));
  KlFaultDisarmAll();
  EXPECT_TRUE(GetJobW(h, id, 1, buf, sizeof buf, &needed));
  // An id that names no job fails with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(GetJobW(h, id + 100, 1, buf, sizeof buf, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EndDocPrinter(h);
  ClosePrinter(h);
}

// Every store operation of a whole job made to fail in turn: each call
// fails cleanly or succeeds, the port file holds the previous job or the
// new one whole, no temporary file is left, and the next job prints.
TEST_F(PrinterTest, StoreFailureAtEveryPointOfAJob) {
  // Seeds the port file so that any pass which delivers nothing can be told apart from one that
  // delivers the new body.
  root_.write_file("ports/office.prn", "previous");
  const std::string body = "\x1b%-12345X@PJL JOB\r\nbody\x1b%-12345X";
  for (LONG n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    // Each pass arms the store fault with a different n, so a different store operation along the
    // open-start-write-end sequence fails.
    KlFaultArm(KlFault::Store, n);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    // Clears the last error so each failing call can be seen to set its own error.
    SetLastError(0);
    // Calls OpenPrinterW directly rather than open(), because opening may itself meet the fault
    // and must then fail with an error.
    if (OpenPrinterW(u"Office", &h, &use)) {
      DWORD written = 0;
      if (start(h, u"doc")) {
        EXPECT_TRUE(StartPagePrinter(h));
        // WritePrinter is expected to succeed at every fault point.
        EXPECT_TRUE(write(h, body, &written));
        if (!EndPagePrinter(h)) {
          EXPECT_NE(GetLastError(), 0u);
        }
        if (!EndDocPrinter(h)) {
          EXPECT_NE(GetLastError(), 0u);
        }
      } else {
        EXPECT_NE(GetLastError(), 0u);
      }
      ClosePrinter(h);
    } else {
      EXPECT_NE(GetLastError(), 0u);
    }
    KlFaultDisarmAll();
    std::string now = slurp(port_file());
    // The port file must hold either the old contents or the new body whole, never part of the
    // job.
    EXPECT_TRUE(now == "previous" || now == body) << now;
    DIR* d = opendir(root_.posix("ports").c_str());
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) EXPECT_EQ(std::string(e->d_name).find(".~job"), std::string::npos) << e->d_name;
    closedir(d);
  }
  // After every fault point, an ordinary job must still print.
  HANDLE h = open(PRINTER_ACCESS_USE);
  DWORD written = 0;
  ASSERT_NE(start(h, u"doc"), 0u);
  ASSERT_TRUE(write(h, "next", &written));
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(slurp(port_file()), "next");
  ClosePrinter(h);
}

}  // namespace
