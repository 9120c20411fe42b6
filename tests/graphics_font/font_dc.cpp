/*
 * Installs the KL600D model printer with kExtraFonts under root_, turns the model's default record
 * into DrvEnablePDEV calls, and on destruction disables every context enable() returned before
 * freeing the model and closing the printer.
 */
#include "font_dc.h"

#include <gtest/gtest.h>

#include "common/model/model_loader.h"
#include "common/settings/driver_devmode.h"
#include "entry/ddi.h"
#include "kernel/fault.h"
#include "model_printer.h"
#include "registry/store.h"
#include "spooler/winspool.h"

FontDc::FontDc() {
  KlFaultDisarmAll();
  kl::store::close();
  const ModelPrinter installed = install_model_printer(root_, "KL600D", u"NUL", kExtraFonts);
  printer_ = installed.printer;
  model_ = installed.model;
}

FontDc::~FontDc() {
  KlFaultDisarmAll();
  for (DriverPdev* p : enabled_) DrvDisablePDEV(reinterpret_cast<DHPDEV>(p));
  free_model_data(model_);
  if (printer_) ClosePrinter(printer_);
  kl::store::close();
}

DriverPdev* FontDc::enable(short dpi, const std::function<void(DriverDevmode&)>& change) {
  DriverDevmode record = model_default_record(model_, printer_);
  record.priv.DefaultSet = 1;
  // Device fonts are forced on and grey improvement off, whatever the default record holds; change
  // runs afterwards, so a test can clear either.
  record.priv.privFlags = (record.priv.privFlags | PRIV_USE_DEVICE_FONTS) & ~PRIV_IMPROVE_GRAY;
  record.dm.dmPrintQuality = dpi;
  if (change) change(record);
  // Cleared on each call, so gdi_ and dev_ hold only what the latest enable wrote.
  gdi_ = {};
  dev_ = {};
  DHPDEV d = DrvEnablePDEV(&record.dm, nullptr, 0, nullptr, sizeof gdi_,
                           reinterpret_cast<ULONG*>(&gdi_), sizeof dev_, &dev_, nullptr,
                           const_cast<LPWSTR>(u"Office"), printer_);
  auto* pdev = reinterpret_cast<DriverPdev*>(d);
  // Only successes are kept, since a failed enable leaves nothing to disable.
  if (pdev) enabled_.push_back(pdev);
  return pdev;
}

FontObject::FontObject(ULONG face, float scale, bool withTransform) {
  const XFORML m{scale, 0, 0, scale, 0, 0};
  if (withTransform) xform_ = kl_engine_create_xform(&m);
  font_ = kl_engine_create_device_font(face, xform_);
}

FontObject::~FontObject() {
  kl_engine_delete_device_font(font_);
  kl_engine_delete_xform(xform_);
}
