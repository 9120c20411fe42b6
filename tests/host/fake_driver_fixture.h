// A test fixture around the stand-in driver (fake_ddi_driver.cpp): a
// system root with a printer whose driver is the stand-in, the module
// loaded by the test too (so what it recorded outlives the host's
// unloading), and a job printed through print_document.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_ddi_driver.h"
#include "host/mono_image.h"
#include "host/print_job.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"
#include "test_printer.h"

inline constexpr char16_t kPrinter[] = u"Fake printer";

inline MonoImage pattern_image(LONG w, LONG h) {
  MonoImage img;
  img.reset(w, h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      if ((x * 3 + y * 5) % 7 < 3 || x == w - 1) img.set_black(x, y);
  return img;
}

class FakeDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.write_file("ports/.keep", "");
    TestPrinter wanted;
    wanted.driver = u"Fake model";
    wanted.printer = kPrinter;
    wanted.port = u"C:\\ports\\fake.prn";
    wanted.driverPath = u"FAKE.DLL";
    wanted.dataFile = u"NONE.KMD";
    wanted.printProcessor = u"winprint";
    wanted.datatype = u"RAW";
    ASSERT_TRUE(install_test_printer(wanted));
    module_path_ = kl_windows_path_of(FAKE_DDI_DRIVER_PATH);
    // Our own reference keeps the module, and what it recorded, loaded
    // after the host frees it.
    module_ = LoadLibraryW(module_path_.c_str());
    ASSERT_NE(module_, nullptr);
    configure_ = reinterpret_cast<FakeDriverConfigureFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "FakeDriverConfigure")));
    record_ = reinterpret_cast<FakeDriverStateFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "FakeDriverRecord")));
    ASSERT_TRUE(configure_ && record_);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  PrintResult print(const FakeDriverConfig& config, PageSource* source, std::vector<SettingsChange> changes = {}) {
    configure_(&config);
    PrintRequest req;
    req.printer = kPrinter;
    req.module = module_path_;
    req.source = source;
    req.changes = std::move(changes);
    return print_document(req);
  }
  const std::vector<std::string>& calls() const { return record_()->calls; }
  const FakeDriverState& state() const { return *record_(); }

  TempSystemRoot root_;
  std::u16string module_path_;
  HMODULE module_ = nullptr;
  FakeDriverConfigureFn configure_ = nullptr;
  FakeDriverStateFn record_ = nullptr;
};

