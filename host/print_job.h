// Printing a document as an application does, through GDI on a printer
// device context.
//
// One job, in order: CreateDCW for the printer with the document's
// settings (GDI loads the printer's graphics driver and enables its
// device); StartDocW (the job, into the output file when one is given);
// the source's prepare(); per page: [settings change: ResetDCW], StartPage, the page source's
// drawing (pictures with SetDIBitsToDevice and StretchDIBits in HALFTONE
// mode), EndPage (GDI replays the page for each band); EndDoc; DeleteDC.
// A failure ends the document with AbortDoc (the port keeps its previous
// job) and still deletes the DC.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "host/page_source.h"
#include "kernel/windef.h"

struct PrintRequest {
  std::u16string printer;                  // printer name
  const DriverDevmode* settings = nullptr;  // null: the driver's own defaults
  std::vector<SettingsChange> changes;     // in page order; the source's own are added
  // Pages to print, by 1-based number; null: every page. A change before a
  // page left out still applies from the next page printed.
  std::function<bool(int)> include_page;
  std::u16string document = u"klprint";    // document name
  std::u16string output_file;              // Windows path replacing the port for this job
  std::u16string module;                   // graphics module; empty: the printer's (gdi/driver_path.h)
  PageSource* source = nullptr;
  // After each page: pages done, pages in all, the page as reported.
  std::function<void(int, int, const PageInfo&)> on_page;
};

struct PrintResult {
  bool ok = false;
  std::string error;         // what failed, with the error code
  DWORD last_error = 0;      // the failing call's last error
  int pages = 0;             // pages finished
  int document_pages = 0;    // pages the document has (known once prepared)
  DWORD job_id = 0;
  std::u16string output;     // where the bytes went: output_file or the port
  std::string module_origin; // which rule chose the module
  PageInfo page;             // of the last device context
};

PrintResult print_document(const PrintRequest& request);
