// A fresh system root per test, with the store of the previous test
// closed and every fault point disarmed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "temp_system_root.h"

class StoreTest : public ::testing::Test {
 protected:
  StoreTest();
  ~StoreTest() override;

  // The contents of a POSIX file, or "<missing>".
  static std::string slurp(const std::string& path);

  TempSystemRoot root_;
};

// A printer "Office" on driver "KL Test Driver" with its port file
// C:\ports\office.prn, for the spooler tests.
class PrinterTest : public StoreTest {
 protected:
  PrinterTest();
  HANDLE open(DWORD access);

  std::string port_file() const { return root_.posix("ports/office.prn"); }
};
