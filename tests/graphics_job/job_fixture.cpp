#include "job_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/model/model_loader.h"
#include "common/settings/devmode_defaults.h"
#include "engine/clock_control.h"
#include "engine/device_control.h"
#include "engine/surface_query.h"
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

JobFixture::JobFixture(const std::string& model) {
  prepare_process_state();
  KlFaultDisarmAll();
  kl::store::close();
  ENG_TIME_FIELDS t{2026, 3, 5, 14, 7, 9, 0, 0};
  EXPECT_TRUE(kl_engine_set_local_time(&t));
  const std::string file = model + ".KMD";
  root_.write_file("Windows/System32/spool/drivers/x64/3/" + file,
                   slurp(std::string(KL_MODELS_DIR) + "/" + file));
  root_.write_file("ports/.keep", "");
  std::u16string dataFile = widen(file);
  DRIVER_INFO_3W d{};
  d.pName = const_cast<LPWSTR>(u"KL Test Driver");
  d.pDriverPath = const_cast<LPWSTR>(u"KLGR64.DLL");
  d.pDataFile = dataFile.data();
  d.pConfigFile = const_cast<LPWSTR>(u"KLUI64.DLL");
  EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) << GetLastError();
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(u"Office");
  p.pPortName = const_cast<LPWSTR>(u"C:\\ports\\office.prn");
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

JobFixture::~JobFixture() {
  disable();
  KlFaultDisarmAll();
  kl_engine_set_local_time(nullptr);
  free_model_data(model_);
  if (printer_) ClosePrinter(printer_);
  kl::store::close();
}

DriverPdev* JobFixture::enable(const std::function<void(DriverDevmode&)>& change,
                               const std::function<void()>& beforeSurface) {
  DriverDevmode record{};
  DevmodeDefaultsInput in{};
  in.deviceName = u"Office";
  in.model = model_;
  in.printer = printer_;
  in.graphicsVariant = TRUE;
  EXPECT_EQ(build_default_devmode(&record, in), 1);
  // Pages print on a one-bit band: the grey band's conversion is not built
  // yet and refuses a page. Tests of grey rendering ask for it themselves.
  record.priv.DefaultSet = 1;
  record.priv.privFlags &= ~0x80000u;
  if (change) change(record);
  Context c;
  c.hdev = kl_engine_create_device(printer_);
  GDIINFO gdi{};
  DEVINFO dev{};
  DHPDEV d = DrvEnablePDEV(&record.dm, nullptr, 0, nullptr, sizeof gdi,
                           reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev, c.hdev,
                           const_cast<LPWSTR>(u"Office"), printer_);
  if (!d) {
    kl_engine_delete_device(c.hdev);
    return nullptr;
  }
  c.pdev = reinterpret_cast<DriverPdev*>(d);
  kl_engine_set_device_pdev(c.hdev, d);
  DrvCompletePDEV(d, c.hdev);
  if (beforeSurface) beforeSurface();
  c.surface = DrvEnableSurface(d);
  if (c.surface) c.so = EngLockSurface(c.surface);
  contexts_.push_back(c);
  current_ = c;
  return c.pdev;
}

void JobFixture::disable() {
  for (Context& c : contexts_) {
    if (c.so) EngUnlockSurface(c.so);
    DrvDisableSurface(reinterpret_cast<DHPDEV>(c.pdev));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(c.pdev));
    kl_engine_delete_device(c.hdev);
  }
  contexts_.clear();
  current_ = Context{};
}

DWORD JobFixture::start_job() {
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"spooled name"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD id = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  EXPECT_NE(id, 0u) << GetLastError();
  return id;
}

std::string JobFixture::finish_job() {
  KlFaultDisarmAll();
  EXPECT_TRUE(EndDocPrinter(printer_)) << GetLastError();
  return root_.read_file("ports/office.prn").value_or("<no port file>");
}

std::vector<POINTL> run_page(DriverPdev* pdev, SURFOBJ* so, bool banding) {
  (void)pdev;
  std::vector<POINTL> origins;
  EXPECT_TRUE(DrvStartPage(so));
  if (!banding) {
    EXPECT_TRUE(DrvSendPage(so));
    return origins;
  }
  POINTL p{};
  EXPECT_TRUE(DrvStartBanding(so, &p));
  while (p.x != -1 || p.y != -1) {
    origins.push_back(p);
    if (origins.size() > 100) break;
    EXPECT_TRUE(DrvNextBand(so, &p));
  }
  return origins;
}
