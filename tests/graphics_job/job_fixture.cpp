/*
 * Sets up a printer of a sample model whose port is a file under a temporary system root, then
 * enables device contexts on it in the order GDI uses and runs spooler jobs and pages through the
 * driver's handlers. The constructor resets shared state (armed faults, the store, local time)
 * before installing the printer. `enable` stacks each new context in `contexts_` and points
 * `current_` at it. `disable` undoes every context in reverse order, and the destructor calls it
 * before releasing the model and printer.
 */
#include "job_fixture.h"

#include <gtest/gtest.h>

#include "common/model/model_loader.h"
#include "common/settings/devmode_defaults.h"
#include "engine/clock_control.h"
#include "engine/device_control.h"
#include "engine/surface_query.h"
#include "entry/ddi.h"
#include "entry/ddi_table.h"
#include "entry/process_state.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "model_printer.h"
#include "registry/store.h"
#include "spooler/winspool.h"

JobFixture::JobFixture(const std::string& model) {
  KlFaultDisarmAll();
  kl::store::close();
  // Fixes the engine's local time so job headers carry a known timestamp; the destructor passes
  // null to undo it.
  ENG_TIME_FIELDS t{2026, 3, 5, 14, 7, 9, 0, 0};
  EXPECT_TRUE(kl_engine_set_local_time(&t));
  // Puts a file under ports/ before the printer is installed with the port C:\ports\office.prn,
  // which port_contents reads back.
  root_.write_file("ports/.keep", "");
  const ModelPrinter installed = install_model_printer(root_, model, u"C:\\ports\\office.prn");
  printer_ = installed.printer;
  model_ = installed.model;
}

JobFixture::~JobFixture() {
  // Contexts are torn down before the model data and printer handle they were enabled from are
  // released.
  disable();
  KlFaultDisarmAll();
  kl_engine_set_local_time(nullptr);
  free_model_data(model_);
  if (printer_) ClosePrinter(printer_);
  kl::store::close();
}

DriverPdev* JobFixture::enable(const std::function<void(DriverDevmode&)>& change,
                               const std::function<void()>& beforeSurface) {
  DriverDevmode record = model_default_record(model_, printer_);
  // Pages print on a one-bit band, with the record's own settings; tests of
  // grey rendering and automatic settings ask for them themselves.
  record.priv.DefaultSet = 1;
  // `change` runs after these defaults, so a test can set bit 0x80000 or DefaultSet again itself.
  record.priv.privFlags &= ~0x80000u;
  if (change) change(record);
  Context c;
  c.hdev = kl_engine_create_device(printer_);
  // As GDI does with the table DrvEnableDriver returned: the engine calls
  // back into the driver for DrvRealizeBrush.
  kl_engine_set_device_functions(c.hdev, kDdiTable, kDdiTableSize);
  GDIINFO gdi{};
  DEVINFO dev{};
  DHPDEV d = DrvEnablePDEV(&record.dm, nullptr, 0, nullptr, sizeof gdi,
                           reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev, c.hdev,
                           const_cast<LPWSTR>(u"Office"), printer_);
  // A failed enable deletes its engine device and records nothing, so `disable` never sees a
  // half-built context.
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
  // Every context is kept for `disable`. `current_` follows the latest, so after a reset test
  // enables a second context, surface() and so() return the new one.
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
  // Disarms faults so an armed write fault cannot make EndDocPrinter itself fail.
  KlFaultDisarmAll();
  EXPECT_TRUE(EndDocPrinter(printer_)) << GetLastError();
  return port_contents();
}

std::string JobFixture::port_contents() const {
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
    // Caps a band loop that never reports the end origin (-1,-1) at 101 origins.
    if (origins.size() > 100) break;
    EXPECT_TRUE(DrvNextBand(so, &p));
  }
  return origins;
}
