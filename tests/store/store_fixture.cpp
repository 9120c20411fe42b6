/*
 * Sets up and tears down each store test. Faults are disarmed and the store connection is closed
 * both before and after every test. The printer fixture adds a ports folder and installs the test
 * printer with a help file and two dependent files.
 */
#include "store_fixture.h"

#include "file_text.h"
#include "kernel/fault.h"
#include "registry/store.h"
#include "spooler/winspool.h"
#include "test_printer.h"

StoreTest::StoreTest() {
  KlFaultDisarmAll();
  kl::store::close();
}

StoreTest::~StoreTest() {
  KlFaultDisarmAll();
  kl::store::close();
}

std::string StoreTest::slurp(const std::string& path) {
  return read_file_text(path).value_or("<missing>");
}

PrinterTest::PrinterTest() {
  root_.write_file("ports/.keep", "");
  TestPrinter spec;
  spec.helpFile = u"KLUI.HLP";
  spec.dependentFiles = u"K52E.DAT\0QEK52E.DAT\0";
  install_test_printer(spec);
}

HANDLE PrinterTest::open(DWORD access) {
  return open_test_printer(u"office", access);
}
