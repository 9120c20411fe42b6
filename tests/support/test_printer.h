// A driver and a printer added to the spooler stand-in for one test. The
// fields name what the spooler is given; the defaults are the usual test
// driver on a port file below the system root (the test writes
// C:\ports\.keep first so the folder exists).
//
//   TestPrinter spec;
//   spec.dataFile = u"KLTEST.KMD";
//   ASSERT_TRUE(install_test_printer(spec));
//   HANDLE h = open_test_printer(u"Office", PRINTER_ACCESS_USE);
//
// Failures are reported as test failures naming the last error; the
// results let a fixture stop at once where it must.
#pragma once

#include "spooler/winspool.h"

struct TestPrinter {
  const WCHAR* driver = u"KL Test Driver";
  const WCHAR* printer = u"Office";
  const WCHAR* port = u"C:\\ports\\office.prn";
  const WCHAR* driverPath = u"KLGR64.DLL";
  const WCHAR* dataFile = u"K52E.PPD";
  const WCHAR* configFile = u"KLUI64.DLL";
  const WCHAR* helpFile = nullptr;
  const WCHAR* dependentFiles = nullptr;  // double-null-terminated list
  const WCHAR* printProcessor = u"KvPrint";
  const WCHAR* datatype = nullptr;
};

// Adds the driver, then the printer; returns AddPrinterW's handle (the
// caller closes it), or nullptr when either step failed.
HANDLE add_test_printer(const TestPrinter& spec);

// add_test_printer, closing the handle; true when both were added.
bool install_test_printer(const TestPrinter& spec);

// OpenPrinterW with `access`; the handle, or nullptr when it failed.
HANDLE open_test_printer(const WCHAR* name, DWORD access);
