// print_document: the GDI calls of one job. The session object owns the
// device context and the open document, so every exit tears down in
// reverse.
#include "host/print_job.h"

#include <algorithm>
#include <vector>

#include "gdi/driver_module.h"
#include "gdi/gdi.h"
#include "gdi/gdi_control.h"
#include "host/build_modules.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace {

// Holds one job's device context and open-document flag. run() takes the steps in order, and the
// destructor's teardown() undoes whatever was reached, on every return path.
class Session {
 public:
  Session(const PrintRequest& request, PrintResult* result) : req_(request), res_(result) {}
  ~Session() { teardown(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool run();

 private:
  // Stores the message and code in the result and returns false, so each step can end with return
  // fail(...).
  bool fail(const std::string& what, DWORD code) {
    res_->error = what + " (" + describe_error(code) + ")";
    res_->last_error = code;
    return false;
  }
  // Each step clears the last error with SetLastError(ERROR_SUCCESS) before its call, so a code
  // left from earlier is not reported here.
  bool fail_call(const char* call, const char* driver_call) {
    return fail(std::string(call) + " failed in the driver's " + driver_call, GetLastError());
  }

  bool find_output();
  bool create_dc();
  bool prepare_source();
  bool apply_changes(int index);
  bool print_page(int index);
  void read_page();
  void teardown();

  // Session exists only inside print_document, so this reference never outlives the caller's
  // request.
  const PrintRequest& req_;
  PrintResult* res_;
  HDC dc_ = nullptr;
  bool doc_open_ = false;
  PageInfo page_;
  std::vector<SettingsChange> changes_;  // in page order
  // Changes before this index have already been made with ResetDCW, so each change is applied
  // once.
  std::size_t applied_ = 0;              // changes made so far
};

// Where the job's bytes go: the output file, else the printer's port.
bool Session::find_output() {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(req_.printer.c_str(), &printer, &use))
    return fail("cannot open the printer " + kl_utf16_to_utf8(std::u16string_view(req_.printer)), GetLastError());
  DWORD needed = 0;
  // This first call, with no buffer, only asks in needed for the size the PRINTER_INFO_2W data
  // takes.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  // At least one byte, so data() points at storage even when the size query gives 0.
  std::vector<BYTE> buf(needed ? needed : 1);
  // If this call fails, the output stays empty but the job goes on. Only failing to open the
  // printer ends it.
  if (GetPrinterW(printer, 2, buf.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    // The port is reported only when no output file was asked for and the printer names a port.
    res_->output = req_.output_file.empty() && info->pPortName ? info->pPortName : req_.output_file;
  }
  ClosePrinter(printer);
  return true;
}

void Session::read_page() {
  page_.width = GetDeviceCaps(dc_, HORZRES);
  page_.height = GetDeviceCaps(dc_, VERTRES);
  page_.dpi_x = GetDeviceCaps(dc_, LOGPIXELSX);
  page_.dpi_y = GetDeviceCaps(dc_, LOGPIXELSY);
  page_.offset = POINTL{GetDeviceCaps(dc_, PHYSICALOFFSETX), GetDeviceCaps(dc_, PHYSICALOFFSETY)};
  page_.sheet = SIZEL{GetDeviceCaps(dc_, PHYSICALWIDTH), GetDeviceCaps(dc_, PHYSICALHEIGHT)};
  // Copied into the result at every read, so it ends up holding the last device context's page.
  res_->page = page_;
}

bool Session::create_dc() {
  use_build_graphics_module();
  // Null settings leave the driver to its own defaults.
  const DEVMODEW* settings = req_.settings ? &req_.settings->dm : nullptr;
  SetLastError(ERROR_SUCCESS);
  dc_ = req_.module.empty() ? CreateDCW(u"WINSPOOL", req_.printer.c_str(), nullptr, settings)
                            : kl_gdi_create_printer_dc(req_.printer.c_str(), settings, req_.module.c_str());
  if (!dc_) return fail("cannot make a device context for the printer (CreateDCW)", GetLastError());
  res_->module_origin = kl_gdi_module_origin(dc_);
  // Pictures of another size are halftoned with the DC's colour adjustment.
  SetStretchBltMode(dc_, STRETCH_HALFTONE);
  // The page is read before prepare_source, so sources that lay out text measure against the page
  // the device reports.
  read_page();
  return true;
}

// The source lays out its pages and names its own settings changes.
bool Session::prepare_source() {
  std::string why;
  SetLastError(ERROR_SUCCESS);
  if (!req_.source->prepare(dc_, page_, &why)) {
    res_->error = why;
    res_->last_error = GetLastError();
    return false;
  }
  // The request's changes come first and the source appends its own. The stable sort by page keeps
  // request changes ahead of source changes for the same page.
  changes_ = req_.changes;
  // Without job settings, the source merges over a default DriverDevmode. Its page numbers start
  // from 0.
  req_.source->settings_changes(req_.settings ? *req_.settings : DriverDevmode{}, 0, &changes_);
  std::stable_sort(changes_.begin(), changes_.end(),
                   [](const SettingsChange& a, const SettingsChange& b) { return a.before_page < b.before_page; });
  res_->document_pages = req_.source->page_count();
  return true;
}

// Every change up to this page that has not been made yet, pages left out
// included.
bool Session::apply_changes(int index) {
  // Takes every waiting change at or before this page. For example, printing page 5 after pages 3
  // and 4 were left out makes the changes for 3, 4 and 5 now, in order.
  for (; applied_ < changes_.size() && changes_[applied_].before_page <= index; ++applied_) {
    SetLastError(ERROR_SUCCESS);
    if (!ResetDCW(dc_, &changes_[applied_].settings.dm)) return fail_call("ResetDCW", "DrvResetPDEV or DrvStartDoc");
    // ResetDCW can change paper or resolution, so the page is read again before drawing.
    read_page();
  }
  return true;
}

bool Session::print_page(int index) {
  if (!apply_changes(index)) return false;
  SetLastError(ERROR_SUCCESS);
  if (StartPage(dc_) <= 0) return fail_call("StartPage", "DrvStartPage");
  std::string why;
  if (!req_.source->draw_page(index, dc_, page_, &why)) {
    res_->error = "page " + std::to_string(index + 1) + ": " + why;
    // The source's own message is kept, and the code is whatever its drawing left behind.
    res_->last_error = GetLastError();
    return false;
  }
  SetLastError(ERROR_SUCCESS);
  if (EndPage(dc_) <= 0) return fail_call("EndPage", "drawing calls or DrvNextBand/DrvSendPage");
  return true;
}

bool Session::run() {
  if (!req_.source) return fail("no page source", ERROR_INVALID_PARAMETER);
  if (!find_output()) return false;
  if (!create_dc()) return false;
  if (!prepare_source()) return false;
  const int pages = req_.source->page_count();
  int selected = 0;
  // Pages are counted before the job, so the callback can report progress against a total and a
  // selection with no pages fails before StartDocW opens a document.
  for (int i = 0; i < pages; ++i) selected += !req_.include_page || req_.include_page(i + 1);
  if (selected == 0)
    return fail("none of the pages asked for is in the document (" + std::to_string(pages) + " page(s))",
                ERROR_INVALID_PARAMETER);
  // With no output file, the document name is null and the job goes to the printer's port.
  DOCINFOW doc{sizeof(DOCINFOW), req_.document.c_str(), req_.output_file.empty() ? nullptr : req_.output_file.c_str(),
               nullptr, 0};
  SetLastError(ERROR_SUCCESS);
  const int job = StartDocW(dc_, &doc);
  if (job <= 0) return fail_call("StartDocW", "DrvStartDoc (or the spooler's job)");
  // Set only after StartDocW succeeds, so teardown aborts only a document that exists.
  doc_open_ = true;
  res_->job_id = static_cast<DWORD>(job);

  for (int i = 0; i < pages; ++i) {
    if (req_.include_page && !req_.include_page(i + 1)) continue;
    if (!print_page(i)) return false;
    ++res_->pages;
    if (req_.on_page) req_.on_page(res_->pages, selected, page_);
  }
  SetLastError(ERROR_SUCCESS);
  // Cleared before EndDoc, so a failing EndDoc is not followed by AbortDoc.
  doc_open_ = false;
  if (EndDoc(dc_) <= 0) return fail_call("EndDoc", "DrvEndDoc (or the spooler's job)");
  return true;
}

void Session::teardown() {
  // AbortDoc runs only for a failure between StartDocW and EndDoc.
  if (doc_open_ && dc_) AbortDoc(dc_);
  doc_open_ = false;
  // Runs after every way out of run(), including failures before a device context existed.
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
}

}  // namespace

PrintResult print_document(const PrintRequest& request) {
  PrintResult result;
  {
    // The inner scope destroys the session before the result is returned, so DeleteDC has already
    // run by then.
    Session session(request, &result);
    result.ok = session.run();
  }
  return result;
}
