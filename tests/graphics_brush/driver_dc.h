// A device context of a sample model, enabled as GDI enables one (the job
// tests' fixture, which also registers the driver's function table with
// the engine device so brushes are realised through DrvRealizeBrush), with
// the driver's own resources reachable through its module handle.
#pragma once

#include <functional>
#include <string>

#include "engine/eng_modules.h"
#include "job_fixture.h"

class DriverDc {
 public:
  explicit DriverDc(const std::string& model) : job_(model) {
    const std::string path = KLGR64_PATH;
    std::u16string wide(path.begin(), path.end());
    module_ = EngLoadModule(wide.data());
  }
  ~DriverDc() {
    job_.disable();
    if (module_) EngFreeModule(module_);
  }
  DriverDc(const DriverDc&) = delete;
  DriverDc& operator=(const DriverDc&) = delete;

  // Enables a device context with the model's defaults (one-bit band,
  // DefaultSet 1) changed by `change`.
  DriverPdev* enable(const std::function<void(DriverDevmode&)>& change = {}) {
    DriverPdev* pdev = job_.enable(change);
    if (pdev) pdev->module = static_cast<HINSTANCE>(module_);
    return pdev;
  }
  SURFOBJ* so() const { return job_.so(); }
  HANDLE module() const { return module_; }
  JobFixture& job() { return job_; }

 private:
  JobFixture job_;
  HANDLE module_ = nullptr;
};

// Automatic settings: the driver picks grey rendering at 600 dpi and below.
inline void automatic(DriverDevmode& s) {
  s.priv.DefaultSet = 0;
}
