// A printer whose driver's interface module is this build's KLUI64, in a
// fresh system root: the model description written into the driver
// folder, the driver and printer "Office" added, and the module's entries
// found by name as the spooler finds them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "interface_module_env.h"
#include "kernel/modules.h"
#include "temp_system_root.h"
#include "test_printer.h"

class InterfacePrinterTest : public ::testing::Test {
 protected:
  InterfacePrinterTest();
  ~InterfacePrinterTest() override;

  // Installs printer "Office" on the sample model `name` ("KL600D").
  void install_sample(const std::string& name, const WCHAR* processor = u"KvPrint");
  // Installs printer "Office" on a model description given as text.
  void install_text(const std::string& text, const WCHAR* processor = u"KvPrint");

  // An entry of the loaded module.
  template <class Fn>
  Fn entry(const char* name) {
    if (!module_) module_ = LoadLibraryW(module_path_.c_str());
    EXPECT_NE(module_, nullptr);
    return reinterpret_cast<Fn>(module_ ? GetProcAddress(module_, name) : nullptr);
  }

  TempSystemRoot root_;

 private:
  InterfaceModuleEnv module_env_;
  std::u16string module_path_;
  HMODULE module_ = nullptr;
};

// A handle on "Office" with `access`; the caller closes it.
HANDLE open_office(DWORD access = PRINTER_ACCESS_USE);
