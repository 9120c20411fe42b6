/*
 * Provides a spooler job for the output tests. The constructor installs and opens the test
 * printer, starts a RAW document and points a fresh device context at it. finish ends the document
 * and returns the port file's contents, and the destructor closes the printer and the store.
 */
#include "spool_job.h"

#include <gtest/gtest.h>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "output/output_stream.h"
#include "registry/store.h"
#include "spooler/winspool.h"
#include "test_printer.h"

SpoolJob::SpoolJob() : pdev_(new DriverPdev{}) {
  // A fault left armed by an earlier test would otherwise fail this setup.
  KlFaultDisarmAll();
  kl::store::close();
  root_.write_file("ports/.keep", "");
  install_test_printer(TestPrinter{});
  printer_ = open_test_printer(u"Office", PRINTER_ACCESS_USE);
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
