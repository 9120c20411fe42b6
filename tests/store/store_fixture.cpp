#include "store_fixture.h"

#include <fstream>
#include <sstream>

#include "kernel/fault.h"
#include "registry/store.h"
#include "spooler/winspool.h"

StoreTest::StoreTest() {
  KlFaultDisarmAll();
  kl::store::close();
}

StoreTest::~StoreTest() {
  KlFaultDisarmAll();
  kl::store::close();
}

std::string StoreTest::slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

PrinterTest::PrinterTest() {
  root_.write_file("ports/.keep", "");
  DRIVER_INFO_3W d{};
  d.pName = const_cast<LPWSTR>(u"KL Test Driver");
  d.pDriverPath = const_cast<LPWSTR>(u"KLGR64.DLL");
  d.pDataFile = const_cast<LPWSTR>(u"K52E.PPD");
  d.pConfigFile = const_cast<LPWSTR>(u"KLUI64.DLL");
  d.pHelpFile = const_cast<LPWSTR>(u"KLUI.HLP");
  d.pDependentFiles = const_cast<LPWSTR>(u"K52E.DAT\0QEK52E.DAT\0");
  EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) << GetLastError();
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(u"Office");
  p.pPortName = const_cast<LPWSTR>(u"C:\\ports\\office.prn");
  p.pDriverName = const_cast<LPWSTR>(u"KL Test Driver");
  p.pPrintProcessor = const_cast<LPWSTR>(u"KvPrint");
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  EXPECT_NE(h, nullptr) << GetLastError();
  if (h) ClosePrinter(h);
}

HANDLE PrinterTest::open(DWORD access) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(u"office", &h, &defaults)) << GetLastError();
  return h;
}
