#include "spool_job.h"

#include <gtest/gtest.h>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "output/output_stream.h"
#include "registry/store.h"
#include "spooler/winspool.h"

SpoolJob::SpoolJob() : pdev_(new DriverPdev{}) {
  KlFaultDisarmAll();
  kl::store::close();
  root_.write_file("ports/.keep", "");
  DRIVER_INFO_3W d{};
  d.pName = const_cast<LPWSTR>(u"KL Test Driver");
  d.pDriverPath = const_cast<LPWSTR>(u"KLGR64.DLL");
  d.pDataFile = const_cast<LPWSTR>(u"K52E.PPD");
  d.pConfigFile = const_cast<LPWSTR>(u"KLUI64.DLL");
  EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) << GetLastError();
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(u"Office");
  p.pPortName = const_cast<LPWSTR>(u"C:\\ports\\office.prn");
  p.pDriverName = const_cast<LPWSTR>(u"KL Test Driver");
  p.pPrintProcessor = const_cast<LPWSTR>(u"KvPrint");
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  EXPECT_NE(added, nullptr) << GetLastError();
  if (added) ClosePrinter(added);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  EXPECT_TRUE(OpenPrinterW(u"Office", &printer_, &defaults)) << GetLastError();
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"test"), nullptr, const_cast<LPWSTR>(u"RAW")};
  EXPECT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc)), 0u) << GetLastError();

  DriverPdev& pdev = *pdev_;
  pdev.leadingSignature = pdev.trailingSignature = kDriverPdevSignature;
  pdev.printer = printer_;
  output_reset(&pdev);
  pdev.out.target = OUTPUT_TARGET_SPOOLER;
  pdev.out.outputEnabled = 1;
}

SpoolJob::~SpoolJob() {
  KlFaultDisarmAll();
  if (printer_) ClosePrinter(printer_);
  kl::store::close();
}

std::string SpoolJob::finish() {
  KlFaultDisarmAll();
  EXPECT_TRUE(EndDocPrinter(printer_)) << GetLastError();
  return root_.read_file("ports/office.prn").value_or("<no port file>");
}
