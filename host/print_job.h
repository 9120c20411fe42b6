// Printing a document through a graphics driver, as GDI and the spooler
// do it for an application.
//
// One job, in order:
//   load the module (LoadLibraryW, DrvQueryDriverInfo, DrvEnableDriver);
//   open the printer and make the engine's device for it, giving the
//   engine the driver's function table (for its calls back, such as
//   DrvRealizeBrush);
//   DrvEnablePDEV with the document's settings, DrvCompletePDEV,
//   DrvEnableSurface;
//   StartDocPrinterW (the job: GetJobW answers for it), DrvStartDoc;
//   per page: [settings change: a new device context, DrvResetPDEV(old,
//   new), DrvCompletePDEV, DrvEnableSurface, DrvStartDoc on it, then the old
//   one's DrvDisableSurface and DrvDisablePDEV]; StartPagePrinter,
//   DrvStartPage, then either DrvStartBanding and the page drawn once per
//   band (shifted by the band origin, clipped to the band) with DrvNextBand
//   until it answers (-1, -1), or, for a surface that is not a banding
//   surface, the page drawn once and DrvSendPage; EndPagePrinter;
//   DrvEndDoc, EndDocPrinter;
//   DrvDisableSurface, DrvDisablePDEV, DrvDisableDriver, FreeLibrary.
// Pictures reach the bands as an application's bitmaps do: DrvCopyBits
// (or DrvBitBlt SRCCOPY) for a same-size copy and DrvStretchBlt in HALFTONE
// mode for a stretch when the surface hooks them, else, or when the driver
// refuses one as not built, the engine's own call.
// The driver writes the job's bytes itself with WritePrinter on the printer
// handle given to DrvEnablePDEV; the host owns the spooler job around them.
// A failure ends the document with DrvEndDoc(ED_ABORTDOC) and
// AbortPrinter (the port keeps its previous job) and still tears down.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "host/page_source.h"
#include "kernel/windef.h"

struct SettingsChange {
  int before_page;        // 0-based page the new settings start at
  DriverDevmode settings;
};

struct PrintRequest {
  std::u16string printer;                  // printer name
  const DriverDevmode* settings = nullptr;  // null: the driver's own defaults
  std::vector<SettingsChange> changes;     // in page order
  std::u16string document = u"klprint";    // document name
  std::u16string output_file;              // Windows path replacing the port for this job
  std::u16string module;                   // graphics module; empty: graphics_module_path()
  PageSource* source = nullptr;
  // After each page: pages done, pages in all, the page as reported.
  std::function<void(int, int, const PageInfo&)> on_page;
};

struct PrintResult {
  bool ok = false;
  std::string error;         // what failed, with the error code
  DWORD last_error = 0;      // the failing call's last error
  int pages = 0;             // pages finished
  DWORD job_id = 0;
  std::u16string output;     // where the bytes went: output_file or the port
  std::string module_origin; // which rule chose the module
  PageInfo page;             // of the last device context
};

PrintResult print_document(const PrintRequest& request);
