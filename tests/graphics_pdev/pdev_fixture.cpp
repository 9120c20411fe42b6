/*
 * Installs one sample-model printer under a fresh temporary system root for each fixture and
 * enables device contexts on it through DrvEnablePDEV, keeping the GDIINFO and DEVINFO it fills in
 * gdi_ and dev_. The destructor disarms faults, frees the model data, and closes the printer and
 * the store.
 */
#include "pdev_fixture.h"

#include <gtest/gtest.h>

#include "common/model/model_loader.h"
#include "common/settings/devmode_defaults.h"
#include "entry/ddi.h"
#include "entry/process_state.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "model_printer.h"
#include "registry/store.h"
#include "spooler/winspool.h"

PdevFixture::PdevFixture(const std::string& model) {
  KlFaultDisarmAll();
  kl::store::close();
  const ModelPrinter installed = install_model_printer(root_, model, u"NUL");
  printer_ = installed.printer;
  model_ = installed.model;
}

PdevFixture::~PdevFixture() {
  KlFaultDisarmAll();
  free_model_data(model_);
  if (printer_) ClosePrinter(printer_);
  kl::store::close();
}

DriverDevmode PdevFixture::defaults() { return model_default_record(model_, printer_); }

DriverPdev* PdevFixture::enable(const DriverDevmode* record, ULONG patterns, HSURF* handles) {
  // Zeroed before every enable, so values from an earlier context cannot pass a check.
  gdi_ = {};
  dev_ = {};
  DHPDEV d = DrvEnablePDEV(record ? const_cast<DEVMODEW*>(&record->dm) : nullptr, nullptr,
                           patterns, handles, sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_),
                           sizeof dev_, &dev_, nullptr, const_cast<LPWSTR>(u"Office"), printer_);
  return reinterpret_cast<DriverPdev*>(d);
}

// Changes a copy of the model's defaults that lives only for this call.
DriverPdev* PdevFixture::enable(const std::function<void(DriverDevmode&)>& change) {
  DriverDevmode record = defaults();
  change(record);
  return enable(&record);
}
