#include "pdev_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/model/model_loader.h"
#include "common/settings/devmode_defaults.h"
#include "entry/ddi.h"
#include "entry/process_state.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "registry/store.h"
#include "spooler/winspool.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The model lock and module handle that DrvEnableDriver and DllMain would
// have set up in a loaded driver.
void prepare_process_state() {
  static bool done = [] {
    GraphicsProcessState& state = graphics_process_state();
    InitializeCriticalSection(&state.modelDataLock);
    state.module = reinterpret_cast<HINSTANCE>(&state);
    return true;
  }();
  (void)done;
}

}  // namespace

PdevFixture::PdevFixture(const std::string& model) {
  prepare_process_state();
  KlFaultDisarmAll();
  kl::store::close();
  const std::string file = model + ".KMD";
  root_.write_file("Windows/System32/spool/drivers/x64/3/" + file,
                   slurp(std::string(KL_MODELS_DIR) + "/" + file));
  std::u16string dataFile = widen(file);
  DRIVER_INFO_3W d{};
  d.pName = const_cast<LPWSTR>(u"KL Test Driver");
  d.pDriverPath = const_cast<LPWSTR>(u"KLGR64.DLL");
  d.pDataFile = dataFile.data();
  d.pConfigFile = const_cast<LPWSTR>(u"KLUI64.DLL");
  EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) << GetLastError();
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(u"Office");
  p.pPortName = const_cast<LPWSTR>(u"NUL");
  p.pDriverName = const_cast<LPWSTR>(u"KL Test Driver");
  p.pPrintProcessor = const_cast<LPWSTR>(u"KvPrint");
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  EXPECT_NE(added, nullptr) << GetLastError();
  if (added) ClosePrinter(added);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  EXPECT_TRUE(OpenPrinterW(u"Office", &printer_, &defaults)) << GetLastError();
  std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + dataFile;
  model_ = load_model_for_graphics(path.c_str(), nullptr);
  EXPECT_NE(model_, nullptr);
}

PdevFixture::~PdevFixture() {
  KlFaultDisarmAll();
  free_model_data(model_);
  if (printer_) ClosePrinter(printer_);
  kl::store::close();
}

DriverDevmode PdevFixture::defaults() {
  DriverDevmode record{};
  DevmodeDefaultsInput in{};
  in.deviceName = u"Office";
  in.model = model_;
  in.printer = printer_;
  in.graphicsVariant = TRUE;
  EXPECT_EQ(build_default_devmode(&record, in), 1);
  return record;
}

DriverPdev* PdevFixture::enable(const DriverDevmode* record, ULONG patterns, HSURF* handles) {
  gdi_ = {};
  dev_ = {};
  DHPDEV d = DrvEnablePDEV(record ? const_cast<DEVMODEW*>(&record->dm) : nullptr, nullptr,
                           patterns, handles, sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_),
                           sizeof dev_, &dev_, nullptr, const_cast<LPWSTR>(u"Office"), printer_);
  return reinterpret_cast<DriverPdev*>(d);
}

DriverPdev* PdevFixture::enable(const std::function<void(DriverDevmode&)>& change) {
  DriverDevmode record = defaults();
  change(record);
  return enable(&record);
}
