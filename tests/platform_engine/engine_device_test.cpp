// Engine devices: a device made for a printer answers with its driver's data
// file, read from the spooler, and keeps the string it handed out; unknown
// devices and printers the spooler refuses give null with the error.
#include <string>

#include "engine/device_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"
#include "registry/store.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"
#include "test_printer.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;

class EngineDevice : public EngineTest {
 protected:
  EngineDevice() {
    kl::store::close();
    TestPrinter spec;
    spec.driver = u"KL Engine Driver";
    spec.printer = u"Engine Printer";
    spec.port = u"NUL";
    install_test_printer(spec);
    EXPECT_TRUE(OpenPrinterW(u"Engine Printer", &printer_, nullptr)) << GetLastError();
  }
  ~EngineDevice() override {
    if (printer_) ClosePrinter(printer_);
    kl::store::close();
  }

  // The spooler's full path of a file in the driver's version folder.
  static std::u16string driver_file(const std::u16string& name) {
    WCHAR dir[MAX_PATH] = {};
    DWORD needed = 0;
    EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir),
                                           sizeof dir, &needed));
    return std::u16string(dir) + u"\\3\\" + name;
  }

  TempSystemRoot root_;
  HANDLE printer_ = nullptr;
};

TEST_F(EngineDevice, DataFileComesFromThePrintersDriver) {
  SetLastError(kJunkError);
  HDEV dev = kl_engine_create_device(printer_);
  ASSERT_NE(dev, nullptr) << GetLastError();
  LPWSTR first = EngGetPrinterDataFileName(dev);
  ASSERT_NE(first, nullptr) << GetLastError();
  EXPECT_EQ(std::u16string(first), driver_file(u"K52E.PPD"));
  // The same string again, still valid.
  EXPECT_EQ(EngGetPrinterDataFileName(dev), first);
  EXPECT_EQ(std::u16string(first), driver_file(u"K52E.PPD"));

  KlDeviceInfo info{};
  ASSERT_TRUE(kl_engine_device_info(dev, &info));
  EXPECT_EQ(info.printer, printer_);
  EXPECT_EQ(info.pdev, nullptr);
  auto* pdev = reinterpret_cast<DHPDEV>(0x1234);
  EXPECT_TRUE(kl_engine_set_device_pdev(dev, pdev));
  ASSERT_TRUE(kl_engine_device_info(dev, &info));
  EXPECT_EQ(info.pdev, pdev);

  EXPECT_TRUE(kl_engine_delete_device(dev));
  SetLastError(kJunkError);
  EXPECT_EQ(EngGetPrinterDataFileName(dev), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kJunkError);
  EXPECT_FALSE(kl_engine_delete_device(dev));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(EngineDevice, RefusedDevicesAndPrinters) {
  SetLastError(kJunkError);
  EXPECT_EQ(kl_engine_create_device(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kJunkError);
  EXPECT_EQ(EngGetPrinterDataFileName(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kJunkError);
  EXPECT_FALSE(kl_engine_set_device_pdev(reinterpret_cast<HDEV>(0x999), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // A device whose printer handle the spooler no longer knows.
  HANDLE closed = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Engine Printer", &closed, nullptr));
  ASSERT_TRUE(ClosePrinter(closed));
  HDEV dev = kl_engine_create_device(closed);
  ASSERT_NE(dev, nullptr);
  SetLastError(kJunkError);
  EXPECT_EQ(EngGetPrinterDataFileName(dev), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(kl_engine_delete_device(dev));
}

}  // namespace
