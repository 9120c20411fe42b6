// A printer of a sample model in a fresh system root, and device contexts
// enabled on it the way GDI enables them: DrvEnablePDEV called with a
// settings record built from the model's defaults and then changed by the
// test.
#pragma once

#include <functional>
#include <string>

#include "common/settings/driver_devmode.h"
#include "engine/devinfo.h"
#include "engine/gdiinfo.h"
#include "pdev/driver_pdev.h"
#include "temp_system_root.h"

struct ModelData;

class PdevFixture {
 public:
  explicit PdevFixture(const std::string& model);
  ~PdevFixture();

  HANDLE printer() const { return printer_; }
  // The model's default record, for a test to change.
  DriverDevmode defaults();
  // DrvEnablePDEV with `record` (nullptr: no record); the reported
  // GDIINFO and DEVINFO land in gdi_ and dev_.
  DriverPdev* enable(const DriverDevmode* record, ULONG patterns = 0, HSURF* handles = nullptr);
  DriverPdev* enable(const std::function<void(DriverDevmode&)>& change);

  GDIINFO gdi_{};
  DEVINFO dev_{};

 private:
  TempSystemRoot root_;
  HANDLE printer_ = nullptr;
  ModelData* model_ = nullptr;
};
