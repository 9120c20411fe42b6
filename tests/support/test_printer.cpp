// Test drivers and printers added through the spooler stand-in's own calls.
#include "test_printer.h"

#include <gtest/gtest.h>

#include "kernel/errors.h"

namespace {

// The spooler structs hold non-const string pointers; nullptr fields in the spec pass through as
// nullptr.
LPWSTR text(const WCHAR* s) { return const_cast<LPWSTR>(s); }

}  // namespace

HANDLE add_test_printer(const TestPrinter& spec) {
  DRIVER_INFO_3W d{};
  d.pName = text(spec.driver);
  d.pDriverPath = text(spec.driverPath);
  d.pDataFile = text(spec.dataFile);
  d.pConfigFile = text(spec.configFile);
  d.pHelpFile = text(spec.helpFile);
  d.pDependentFiles = text(spec.dependentFiles);
  // The driver is added first because the printer names it; a null server name means the local
  // spooler.
  const bool driverAdded = AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
  EXPECT_TRUE(driverAdded) << GetLastError();
  // Without the driver, adding the printer is not attempted.
  if (!driverAdded) return nullptr;
  PRINTER_INFO_2W p{};
  p.pPrinterName = text(spec.printer);
  p.pPortName = text(spec.port);
  p.pDriverName = text(spec.driver);
  p.pPrintProcessor = text(spec.printProcessor);
  p.pDatatype = text(spec.datatype);
  // Level 2 printer info; fields of p that are not set stay zero.
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  EXPECT_NE(added, nullptr) << GetLastError();
  return added;
}

bool install_test_printer(const TestPrinter& spec) {
  HANDLE added = add_test_printer(spec);
  if (!added) return false;
  // Only the handle is closed; the printer stays installed.
  ClosePrinter(added);
  return true;
}

HANDLE open_test_printer(const WCHAR* name, DWORD access) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  // GetLastError is streamed into the failure message to name the cause.
  EXPECT_TRUE(OpenPrinterW(name, &h, &defaults)) << GetLastError();
  return h;
}
