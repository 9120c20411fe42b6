// A printer of a sample model whose port is a file, and a device context
// on it enabled as GDI enables one (engine device, DrvEnablePDEV,
// DrvCompletePDEV, DrvEnableSurface), so that documents can be run through
// the job and band handlers and the printer's bytes read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "pdev/driver_pdev.h"
#include "temp_system_root.h"

struct ModelData;

class JobFixture {
 public:
  explicit JobFixture(const std::string& model);
  ~JobFixture();

  HANDLE printer() const { return printer_; }
  // Enables a device context with the model's defaults changed by
  // `change`; null when enabling fails. The surface is DrvEnableSurface's.
  // `beforeSurface` runs between DrvCompletePDEV and DrvEnableSurface.
  DriverPdev* enable(const std::function<void(DriverDevmode&)>& change = {},
                     const std::function<void()>& beforeSurface = {});
  // The latest device context's surface and its locked SURFOBJ, as GDI
  // passes it to the handlers. Earlier contexts stay enabled until the
  // fixture ends (a reset hands a document from one to the next).
  HSURF surface() const { return current_.surface; }
  SURFOBJ* so() const { return current_.so; }
  // Opens a spooler job (the port collects its bytes) and returns its id.
  DWORD start_job();
  // Ends the spooler job and returns what reached the port.
  std::string finish_job();
  // What the port holds now.
  std::string port_contents() const;
  void disable();

 private:
  TempSystemRoot root_;
  HANDLE printer_ = nullptr;
  ModelData* model_ = nullptr;
  struct Context {
    HDEV hdev = nullptr;
    DriverPdev* pdev = nullptr;
    HSURF surface = nullptr;
    SURFOBJ* so = nullptr;
  };
  Context current_;
  std::vector<Context> contexts_;
};

// Runs one page through DrvStartPage and the band calls GDI would make
// (StartBanding/NextBand for a banding surface, else SendPage); the band
// origins seen are returned.
std::vector<POINTL> run_page(DriverPdev* pdev, SURFOBJ* so, bool banding);
