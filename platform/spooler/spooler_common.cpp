// Spooler internals shared by its files: the handle table, printer rows,
// the printer-data key and the buffer packer (see spooler_internal.h).
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "registry/reg_tree.h"
#include "registry/store.h"
#include "spooler/spooler_internal.h"

namespace kl::spool {

using kl::store::Mode;
using kl::store::Stmt;

namespace {

// Guards g_handles and g_next; every handle-table function holds it for its whole body, so a
// lookup and its update cannot interleave with another thread.
std::mutex g_mutex;
std::unordered_map<ULONG_PTR, PrinterHandle> g_handles;
// The next handle value to hand out. Handles come out as 0x5000, 0x5008, 0x5010 and so on, so two
// live handles never share a value.
ULONG_PTR g_next = 0x5000;

// Ends with a space so that a WHERE or ORDER BY clause can be appended directly. row_of reads
// these columns by position, so the two must stay in the same order.
constexpr char kPrinterColumns[] =
    "SELECT id, name, share, port, driver, comment, location, sepfile, processor, datatype,"
    " parameters, attributes, priority, default_priority, start_time, until_time, status, devmode"
    " FROM printers ";

PrinterRow row_of(const Stmt& q) {
  PrinterRow r;
  r.id = q.int64(0);
  r.name = q.u16(1);
  r.share = q.u16(2);
  r.port = q.u16(3);
  r.driver = q.u16(4);
  r.comment = q.u16(5);
  r.location = q.u16(6);
  r.sepfile = q.u16(7);
  r.processor = q.u16(8);
  r.datatype = q.u16(9);
  r.parameters = q.u16(10);
  r.attributes = static_cast<DWORD>(q.int64(11));
  r.priority = static_cast<DWORD>(q.int64(12));
  r.default_priority = static_cast<DWORD>(q.int64(13));
  r.start_time = static_cast<DWORD>(q.int64(14));
  r.until_time = static_cast<DWORD>(q.int64(15));
  r.status = static_cast<DWORD>(q.int64(16));
  // A NULL devmode column leaves the optional empty, which tells "no settings record" apart from
  // an empty blob.
  if (!q.is_null(17)) r.devmode = q.blob(17);
  return r;
}

// Reads only the first row. A query that yields no row returns `missing`, the caller's not-found
// code; any other step failure maps to a read error.
DWORD load_one(Stmt& q, DWORD missing, PrinterRow* out) {
  int rc = q.step();
  if (rc == SQLITE_ROW) {
    *out = row_of(q);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? missing : kl::store::error_from_sqlite(rc, Mode::Read);
}

}  // namespace

// The handle is a counter value cast to HANDLE, not a pointer. The table keeps its own copy of the
// record.
HANDLE add_handle(const PrinterHandle& h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ULONG_PTR v = g_next;
  g_next += 8;
  g_handles[v] = h;
  return reinterpret_cast<HANDLE>(v);
}

bool remove_handle(HANDLE h, PrinterHandle* out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == g_handles.end()) return false;
  if (out) *out = it->second;
  g_handles.erase(it);
  return true;
}

bool get_handle(HANDLE h, PrinterHandle* out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == g_handles.end()) return false;
  *out = it->second;
  return true;
}

// Replaces the handle's job in place under the lock. Passing std::nullopt clears the open job.
bool update_job(HANDLE h, const std::optional<OpenJob>& job) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == g_handles.end()) return false;
  it->second.job = job;
  return true;
}

DWORD load_printer(sqlite3* db, std::int64_t id, PrinterRow* out) {
  Stmt q(db, (std::string(kPrinterColumns) + "WHERE id = ?1").c_str());
  q.bind(1, id);
  return load_one(q, ERROR_INVALID_HANDLE, out);
}

DWORD find_printer(sqlite3* db, std::u16string_view name, PrinterRow* out) {
  // Matches on the stored fold column against the folded argument, so the name lookup ignores
  // case.
  Stmt q(db, (std::string(kPrinterColumns) + "WHERE fold = ?1").c_str());
  q.bind(1, kl::store::fold(name));
  return load_one(q, ERROR_INVALID_PRINTER_NAME, out);
}

DWORD list_printers(sqlite3* db, std::vector<PrinterRow>* out) {
  out->clear();
  Stmt q(db, (std::string(kPrinterColumns) + "ORDER BY fold").c_str());
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) out->push_back(row_of(q));
  return rc == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(rc, Mode::Read);
}

DWORD count_jobs(sqlite3* db, std::int64_t printer, DWORD* out) {
  // Counts only jobs whose status lacks the printed bit. Jobs kept after printing on a
  // keep-printed-jobs printer are therefore not counted.
  Stmt q(db, "SELECT COUNT(*) FROM jobs WHERE printer = ?1 AND (status & ?2) = 0");
  q.bind(1, printer).bind(2, static_cast<std::int64_t>(JOB_STATUS_PRINTED));
  int rc = q.step();
  if (rc != SQLITE_ROW) return kl::store::error_from_sqlite(rc, Mode::Read);
  *out = static_cast<DWORD>(q.int64(0));
  return ERROR_SUCCESS;
}

DWORD printer_data_key(sqlite3* db, std::u16string_view printer_name, bool create, std::int64_t* key) {
  kl::reg::Path path{u"SYSTEM", u"CurrentControlSet", u"Control", u"Print", u"Printers",
                     std::u16string(printer_name), u"PrinterDriverData"};
  if (!create) return kl::reg::find_path(db, kl::reg::kHiveLocalMachine, path, key);
  bool created = false;
  // Whether the key was newly created is not reported; callers get only the key and the code.
  return kl::reg::create_path(db, kl::reg::kHiveLocalMachine, path, key, &created);
}

size_t devmode_size(const void* devmode) {
  if (!devmode) return 0;
  const BYTE* p = static_cast<const BYTE*>(devmode);
  WORD size = 0, extra = 0;
  std::memcpy(&size, p + 68, 2);
  std::memcpy(&extra, p + 70, 2);
  // The public part holds at least the fields up to dmFields.
  if (size < 72) return 0;
  // Adds two 16-bit header fields: a size of 220 with extra 0 returns 220.
  return static_cast<size_t>(size) + extra;
}

void* Packer::take(size_t size, size_t align) {
  // Rounds used_ up to a multiple of align; with used_ 10 and align 8 the data starts at offset
  // 16. On the measuring pass buf_ is null, so only used_ advances.
  used_ = (used_ + align - 1) / align * align;
  void* p = buf_ ? buf_ + used_ : nullptr;
  used_ += size;
  return p;
}

LPWSTR Packer::str(const std::u16string& s) {
  // Includes the terminator: u"ab" takes 6 bytes.
  size_t bytes = (s.size() + 1) * sizeof(WCHAR);
  auto* p = static_cast<LPWSTR>(take(bytes, alignof(WCHAR)));
  if (p) std::memcpy(p, s.c_str(), bytes);
  return p;
}

LPWSTR Packer::multi_sz(const std::vector<std::u16string>& items) {
  std::u16string all;
  for (const auto& s : items) {
    all += s;
    all.push_back(u'\0');
  }
  // Adds the final list terminator: {u"a", u"bc"} packs as a\0bc\0\0, 12 bytes. An empty list
  // packs as a single NUL.
  all.push_back(u'\0');
  auto* p = static_cast<LPWSTR>(take(all.size() * sizeof(WCHAR), alignof(WCHAR)));
  if (p) std::memcpy(p, all.data(), all.size() * sizeof(WCHAR));
  return p;
}

void* Packer::bytes(const std::vector<BYTE>& data) {
  // Empty data takes no space but still returns a position on the filling pass.
  void* p = take(data.size(), 8);
  if (p && !data.empty()) std::memcpy(p, data.data(), data.size());
  return p;
}

// Sets the last error only on failure, leaving it untouched on success.
BOOL result(DWORD rc) {
  if (rc == ERROR_SUCCESS) return TRUE;
  SetLastError(rc);
  return FALSE;
}

bool same_name(std::u16string_view a, std::u16string_view b) {
  return kl::store::fold(a) == kl::store::fold(b);
}

const char16_t* environment_folder(std::u16string_view environment) {
  // An empty environment counts as the default one.
  if (environment.empty() || same_name(environment, kDefaultEnvironment)) return u"x64";
  if (same_name(environment, u"Windows NT x86")) return u"W32X86";
  return nullptr;
}

std::u16string driver_directory(const char16_t* folder) {
  return std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\") + folder;
}

}  // namespace kl::spool
