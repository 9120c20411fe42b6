// Shared internals of the spooler: printer handles, printer rows, the
// buffer packer and the store paths of printer data. Private to
// platform/spooler.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/errors.h"
#include "kernel/windef.h"
#include "spooler/winspool.h"

namespace kl::spool {

// A job open on a handle (StartDocPrinterW .. EndDocPrinter).
struct OpenJob {
  DWORD id = 0;
  int fd = -1;               // -1 with discard set: a "NUL" port
  bool discard = false;
  std::string temp_path;     // written during the job
  std::string output_path;   // replaced by temp_path at EndDocPrinter
  bool in_page = false;
  DWORD pages = 0;
  std::uint64_t bytes = 0;
  bool recorded = true;      // false: the store is read-only, the job has no row
  bool append = false;       // KL_PORT_APPEND: added to the output, not replacing it
};

struct PrinterHandle {
  bool server = false;       // OpenPrinterW(NULL): the local server
  std::int64_t printer = 0;  // printers.id
  DWORD access = 0;
  std::optional<OpenJob> job;
};

// Handle table. with_handle runs fn under the table lock with the handle's
// record, or sets ERROR_INVALID_HANDLE and returns false.
HANDLE add_handle(const PrinterHandle& h);
bool remove_handle(HANDLE h, PrinterHandle* out);
bool get_handle(HANDLE h, PrinterHandle* out);
bool update_job(HANDLE h, const std::optional<OpenJob>& job);

struct PrinterRow {
  std::int64_t id = 0;
  std::u16string name, share, port, driver, comment, location, sepfile, processor, datatype, parameters;
  DWORD attributes = 0, priority = 1, default_priority = 0, start_time = 0, until_time = 0, status = 0;
  std::optional<std::vector<BYTE>> devmode;
};

// Loads a printer by id or name; ERROR_INVALID_HANDLE / ERROR_INVALID_PRINTER_NAME
// when missing.
DWORD load_printer(sqlite3* db, std::int64_t id, PrinterRow* out);
DWORD find_printer(sqlite3* db, std::u16string_view name, PrinterRow* out);
DWORD list_printers(sqlite3* db, std::vector<PrinterRow>* out);
DWORD count_jobs(sqlite3* db, std::int64_t printer, DWORD* out);

// The registry key of a printer's data (created on demand when `create`).
DWORD printer_data_key(sqlite3* db, std::u16string_view printer_name, bool create, std::int64_t* key);

// The size of a settings record (dmSize + dmDriverExtra), 0 when the
// header is not a plausible record.
size_t devmode_size(const void* devmode);

// Packs records and the strings they point to into a caller's buffer: the
// fixed part first, then the variable data. Run once with buf NULL to
// measure, then with the buffer.
class Packer {
 public:
  Packer(BYTE* buf, size_t fixed) : buf_(buf), used_(fixed) {}
  LPWSTR str(const std::u16string& s);  // always packed
  LPWSTR str_or_null(const std::u16string& s) { return s.empty() ? nullptr : str(s); }
  LPWSTR multi_sz(const std::vector<std::u16string>& items);
  void* bytes(const std::vector<BYTE>& data);
  size_t used() const { return used_; }

 private:
  void* take(size_t size, size_t align);
  BYTE* buf_;
  size_t used_;
};

// Runs a packing function twice (measure, then fill) with Windows' buffer
// rules; sets the last error and returns FALSE when the buffer is short.
template <typename Fill>
BOOL pack_into(LPBYTE buf, DWORD cb, LPDWORD needed, size_t fixed, Fill fill) {
  Packer measure(nullptr, fixed);
  fill(measure, static_cast<BYTE*>(nullptr));
  size_t need = measure.used();
  if (needed) *needed = static_cast<DWORD>(need);
  if (cb < need || (!buf && need)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Packer real(buf, fixed);
  fill(real, buf);
  return TRUE;
}

// Sets the last error to `rc` when it is not ERROR_SUCCESS; TRUE on success.
BOOL result(DWORD rc);

// Folded name compare.
bool same_name(std::u16string_view a, std::u16string_view b);

// The environment's driver directory folder name ("x64", "W32X86"), or
// nullptr for an unknown environment.
const char16_t* environment_folder(std::u16string_view environment);
// "C:\Windows\System32\spool\drivers\<folder>".
std::u16string driver_directory(const char16_t* folder);
constexpr char16_t kDefaultEnvironment[] = u"Windows x64";

}  // namespace kl::spool

namespace kl::spool {
// What tells a running process from a later one with the same id: the
// boot and its start time; "" when no such process runs (dead_jobs.cpp).
std::string process_start(std::int64_t pid);
// Removes the rows and temporary files of the printer's jobs whose
// process died; best effort, never waits for a lock (dead_jobs.cpp).
void remove_dead_jobs(std::int64_t printer);
// Ends the job open on a handle (EndDocPrinter's work); jobs.cpp.
BOOL end_job(HANDLE h);
// Checks a handle and its access; sets the last error and returns false
// when it is unknown (ERROR_INVALID_HANDLE) or lacks `need`
// (ERROR_ACCESS_DENIED). need 0 only checks the handle.
bool check_handle(HANDLE h, DWORD need, PrinterHandle* out);
// The access that administering forms and settings needs on this handle.
DWORD admin_right(const PrinterHandle& h);
}  // namespace kl::spool
