// Printers: opening with checked access, reading and changing a printer's
// record, adding, deleting and listing printers (see winspool.h).
#include <cstring>

#include "registry/reg_tree.h"
#include "registry/store.h"
#include "spooler/interface_module.h"
#include "spooler/spooler_internal.h"

using namespace kl::spool;
using kl::store::Mode;
using kl::store::Stmt;

namespace {

// The generic bits of a Windows access mask and MAXIMUM_ALLOWED, all in the top byte; map_access
// turns them into printer or server rights.
constexpr DWORD kGenericRead = 0x80000000;
constexpr DWORD kGenericWrite = 0x40000000;
constexpr DWORD kGenericExecute = 0x20000000;
constexpr DWORD kGenericAll = 0x10000000;
constexpr DWORD kMaximumAllowed = 0x02000000;
// Longest printer name accepted, in UTF-16 units.
constexpr size_t kMaxPrinterNameChars = 220;

// The mask 0x00FFFFFF keeps the specific and standard rights and drops the generic and
// MAXIMUM_ALLOWED bits. Each of those bits is then added back as concrete rights. For example,
// 0x80000000 (generic read) on a printer gives PRINTER_READ, and 0x10000000 gives
// PRINTER_ALL_ACCESS. A request of zero gives PRINTER_ACCESS_USE on a printer and
// SERVER_ACCESS_ENUMERATE on a server.
DWORD map_access(DWORD want, bool server) {
  DWORD all = server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
  DWORD out = want & 0x00FFFFFF;
  if (want & (kGenericRead | kGenericWrite | kGenericExecute)) out |= server ? SERVER_ACCESS_ENUMERATE : PRINTER_READ;
  if (want & (kGenericAll | kMaximumAllowed)) out |= all;
  if (out == 0) out = server ? SERVER_ACCESS_ENUMERATE : PRINTER_ACCESS_USE;
  return out;
}

// Rejects names that are empty or longer than kMaxPrinterNameChars, and any name containing a
// backslash or a comma.
bool valid_printer_name(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxPrinterNameChars) return false;
  return name.find_first_of(u"\\,") == std::u16string_view::npos;
}

// An empty datatype counts as RAW, the only datatype printers accept.
bool is_raw(std::u16string_view datatype) { return datatype.empty() || same_name(datatype, u"RAW"); }

// Looks up the driver by its case-folded name, and only in kDefaultEnvironment. A missing driver
// gives ERROR_UNKNOWN_PRINTER_DRIVER.
DWORD driver_exists(sqlite3* db, std::u16string_view driver) {
  Stmt q(db, "SELECT 1 FROM drivers WHERE fold = ?1 AND env_fold = ?2");
  q.bind(1, kl::store::fold(driver)).bind(2, kl::store::fold(kDefaultEnvironment));
  int rc = q.step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? ERROR_UNKNOWN_PRINTER_DRIVER : kl::store::error_from_sqlite(rc, Mode::Read);
}

DWORD check_devmode(const DEVMODEW* dm, std::optional<std::vector<BYTE>>* out) {
  // A null devmode leaves *out untouched, so apply_info2 keeps the stored devmode. SetPrinterW
  // level 8 resets it first, so there a null pointer clears it.
  if (!dm) return ERROR_SUCCESS;
  size_t size = devmode_size(dm);
  // The size comes from devmode_size. A size of zero or over 65536 bytes is refused before any
  // bytes are copied.
  if (!size || size > 0x10000) return ERROR_INVALID_PARAMETER;
  const BYTE* p = reinterpret_cast<const BYTE*>(dm);
  *out = std::vector<BYTE>(p, p + size);
  return ERROR_SUCCESS;
}

DWORD save_printer(sqlite3* db, const PrinterRow& r) {
  // Rewrites every column of the row, and fold is recomputed from the name so the two always
  // match.
  Stmt q(db,
         "UPDATE printers SET name = ?2, fold = ?3, share = ?4, port = ?5, driver = ?6, comment = ?7,"
         " location = ?8, sepfile = ?9, processor = ?10, datatype = ?11, parameters = ?12,"
         " attributes = ?13, priority = ?14, default_priority = ?15, start_time = ?16,"
         " until_time = ?17, status = ?18, devmode = ?19 WHERE id = ?1");
  q.bind(1, r.id).bind(2, r.name).bind(3, kl::store::fold(r.name)).bind(4, r.share).bind(5, r.port);
  q.bind(6, r.driver).bind(7, r.comment).bind(8, r.location).bind(9, r.sepfile).bind(10, r.processor);
  q.bind(11, r.datatype).bind(12, r.parameters).bind(13, static_cast<std::int64_t>(r.attributes));
  q.bind(14, static_cast<std::int64_t>(r.priority)).bind(15, static_cast<std::int64_t>(r.default_priority));
  q.bind(16, static_cast<std::int64_t>(r.start_time)).bind(17, static_cast<std::int64_t>(r.until_time));
  q.bind(18, static_cast<std::int64_t>(r.status));
  if (r.devmode) q.bind_blob(19, r.devmode->data(), r.devmode->size());
  else q.bind_null(19);
  int rc = q.step();
  // Any constraint failure on this update is reported as a clash of names.
  if (rc == SQLITE_CONSTRAINT) return ERROR_PRINTER_ALREADY_EXISTS;
  return rc == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(rc, Mode::Write);
}

// The key "Printers\<name>" that holds a printer's data key.
DWORD printer_key(sqlite3* db, std::u16string_view name, std::int64_t* key) {
  kl::reg::Path path{u"SYSTEM", u"CurrentControlSet", u"Control", u"Print", u"Printers", std::u16string(name)};
  // Looks up the printer's key under HKEY_LOCAL_MACHINE; this key is the parent of the printer's
  // data key.
  return kl::reg::find_path(db, kl::reg::kHiveLocalMachine, path, key);
}

// Renames the printer's registry key as well, so its printer data follows the new name. A printer
// without a key changes only the row's name. Any failure to update the key is reported as
// ERROR_PRINTER_ALREADY_EXISTS.
DWORD rename_printer(sqlite3* db, PrinterRow& row, const std::u16string& name) {
  if (!valid_printer_name(name)) return ERROR_INVALID_PRINTER_NAME;
  std::int64_t key = 0;
  DWORD rc = printer_key(db, row.name, &key);
  if (rc == ERROR_SUCCESS) {
    Stmt q(db, "UPDATE reg_keys SET name = ?2, fold = ?3 WHERE id = ?1");
    q.bind(1, key).bind(2, name).bind(3, kl::store::fold(name));
    if (q.step() != SQLITE_DONE) return ERROR_PRINTER_ALREADY_EXISTS;
  } else if (rc != ERROR_FILE_NOT_FOUND) {
    return rc;
  }
  row.name = name;
  return ERROR_SUCCESS;
}

DWORD apply_info2(sqlite3* db, PrinterRow& row, const PRINTER_INFO_2W& in) {
  // same_name ignores case. A true rename happens only when the names differ beyond case; the else
  // branch just takes the new spelling.
  if (in.pPrinterName && !same_name(in.pPrinterName, row.name)) {
    DWORD rc = rename_printer(db, row, in.pPrinterName);
    if (rc != ERROR_SUCCESS) return rc;
  } else if (in.pPrinterName) {
    row.name = in.pPrinterName;  // a change of case only
  }
  // A null pointer field keeps the row's current value. The driver must exist, and a port, when
  // given, must not be empty.
  if (in.pDriverName) {
    DWORD rc = driver_exists(db, in.pDriverName);
    if (rc != ERROR_SUCCESS) return rc;
    row.driver = in.pDriverName;
  }
  if (in.pPortName) {
    if (!*in.pPortName) return ERROR_INVALID_PARAMETER;
    row.port = in.pPortName;
  }
  // An error here or below returns with the row partly changed. SetPrinterW and AddPrinterW save
  // the row only when this function succeeds.
  if (in.pDatatype && !is_raw(in.pDatatype)) return ERROR_INVALID_DATATYPE;
  DWORD rc = check_devmode(in.pDevMode, &row.devmode);
  if (rc != ERROR_SUCCESS) return rc;
  if (in.pShareName) row.share = in.pShareName;
  if (in.pComment) row.comment = in.pComment;
  if (in.pLocation) row.location = in.pLocation;
  if (in.pSepFile) row.sepfile = in.pSepFile;
  // An empty processor or datatype keeps the current one. AddPrinterW relies on this to keep its
  // defaults of winprint and RAW.
  if (in.pPrintProcessor && *in.pPrintProcessor) row.processor = in.pPrintProcessor;
  if (in.pDatatype && *in.pDatatype) row.datatype = in.pDatatype;
  if (in.pParameters) row.parameters = in.pParameters;
  // The numeric fields are always overwritten, and PRINTER_ATTRIBUTE_LOCAL is always set.
  row.attributes = in.Attributes | PRINTER_ATTRIBUTE_LOCAL;
  row.priority = in.Priority;
  row.default_priority = in.DefaultPriority;
  row.start_time = in.StartTime;
  row.until_time = in.UntilTime;
  return ERROR_SUCCESS;
}

// pack_into calls this with a null out for the sizing pass. The Packer still counts every string
// and the devmode, and the struct is copied only when out is given.
void fill_info2(Packer& p, PRINTER_INFO_2W* out, const PrinterRow& r, DWORD jobs) {
  PRINTER_INFO_2W info{};
  info.pPrinterName = p.str(r.name);
  info.pShareName = p.str(r.share);
  info.pPortName = p.str(r.port);
  info.pDriverName = p.str(r.driver);
  info.pComment = p.str(r.comment);
  info.pLocation = p.str(r.location);
  info.pDevMode = r.devmode ? static_cast<DEVMODEW*>(p.bytes(*r.devmode)) : nullptr;
  info.pSepFile = p.str(r.sepfile);
  info.pPrintProcessor = p.str(r.processor);
  info.pDatatype = p.str(r.datatype);
  info.pParameters = p.str(r.parameters);
  info.Attributes = r.attributes;
  info.Priority = r.priority;
  info.DefaultPriority = r.default_priority;
  info.StartTime = r.start_time;
  info.UntilTime = r.until_time;
  info.Status = r.status;
  info.cJobs = jobs;
  if (out) std::memcpy(out, &info, sizeof info);
}

void fill_info4(Packer& p, PRINTER_INFO_4W* out, const PrinterRow& r) {
  PRINTER_INFO_4W info{};
  info.pPrinterName = p.str(r.name);
  info.Attributes = r.attributes;
  if (out) std::memcpy(out, &info, sizeof info);
}

// Command 0 does nothing. Pause and resume set or clear PRINTER_STATUS_PAUSED. Purge is accepted
// but changes nothing here. SET_STATUS copies one DWORD from data into the status, and only when
// level is 0.
DWORD apply_command(PrinterRow& row, DWORD level, LPBYTE data, DWORD command) {
  switch (command) {
    case 0: return ERROR_SUCCESS;
    case PRINTER_CONTROL_PAUSE: row.status |= PRINTER_STATUS_PAUSED; return ERROR_SUCCESS;
    case PRINTER_CONTROL_RESUME: row.status &= ~PRINTER_STATUS_PAUSED; return ERROR_SUCCESS;
    case PRINTER_CONTROL_PURGE: return ERROR_SUCCESS;
    case PRINTER_CONTROL_SET_STATUS:
      if (level != 0 || !data) return ERROR_INVALID_PARAMETER;
      std::memcpy(&row.status, data, sizeof(DWORD));
      return ERROR_SUCCESS;
    default: return ERROR_INVALID_PRINTER_COMMAND;
  }
}

}  // namespace

namespace kl::spool {

// A need of 0 only checks that the handle exists. On failure the last error is set and the caller
// just returns FALSE.
bool check_handle(HANDLE h, DWORD need, PrinterHandle* out) {
  if (!get_handle(h, out)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if ((out->access & need) != need) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

DWORD admin_right(const PrinterHandle& h) {
  return h.server ? SERVER_ACCESS_ADMINISTER : PRINTER_ACCESS_ADMINISTER;
}

}  // namespace kl::spool

extern "C" BOOL OpenPrinterW(LPCWSTR name, HANDLE* phPrinter, PRINTER_DEFAULTSW* defaults) {
  if (!phPrinter) return result(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  PrinterHandle h;
  // A null or empty name opens the print server instead of a printer.
  h.server = !name || !*name;
  // Access comes only from DesiredAccess through map_access; missing defaults ask for nothing and
  // so get the minimum rights.
  h.access = map_access(defaults ? defaults->DesiredAccess : 0, h.server);
  if (defaults && defaults->pDatatype && !is_raw(defaults->pDatatype)) return result(ERROR_INVALID_DATATYPE);
  if (!h.server) {
    PrinterRow row;
    DWORD rc = kl::store::transact(Mode::Read, [&](sqlite3* db) { return find_printer(db, name, &row); });
    if (rc != ERROR_SUCCESS) return result(rc);
    h.printer = row.id;
    // Opening a printer first clears jobs and temporary files left by processes that have died.
    remove_dead_jobs(row.id);
  }
  *phPrinter = add_handle(h);
  return TRUE;
}

extern "C" BOOL ClosePrinter(HANDLE hPrinter) {
  PrinterHandle h;
  if (!get_handle(hPrinter, &h)) return result(ERROR_INVALID_HANDLE);
  BOOL ok = TRUE;
  // An open job is finished as EndDocPrinter would finish it. The handle is removed even if that
  // fails, and the failure is what the call returns.
  if (h.job) ok = end_job(hPrinter);
  remove_handle(hPrinter, nullptr);
  return ok;
}

extern "C" BOOL GetPrinterW(HANDLE hPrinter, DWORD level, LPBYTE buf, DWORD cb, LPDWORD needed) {
  PrinterHandle h;
  if (!check_handle(hPrinter, 0, &h)) return FALSE;
  if (!needed) return result(ERROR_INVALID_PARAMETER);
  if (h.server) return result(ERROR_INVALID_HANDLE);
  // Levels 8 and 9 take the default branch below and both return a PRINTER_INFO_8W holding only
  // the devmode.
  if (level != 2 && level != 4 && level != 8 && level != 9) return result(ERROR_INVALID_LEVEL);
  PrinterRow row;
  DWORD jobs = 0;
  // The row and its job count are read in one transaction so they agree.
  DWORD rc = kl::store::transact(Mode::Read, [&](sqlite3* db) {
    DWORD r = load_printer(db, h.printer, &row);
    return r == ERROR_SUCCESS ? count_jobs(db, row.id, &jobs) : r;
  });
  if (rc != ERROR_SUCCESS) return result(rc);
  switch (level) {
    case 2:
      return pack_into(buf, cb, needed, sizeof(PRINTER_INFO_2W), [&](Packer& p, BYTE* base) {
        fill_info2(p, reinterpret_cast<PRINTER_INFO_2W*>(base), row, jobs);
      });
    case 4:
      return pack_into(buf, cb, needed, sizeof(PRINTER_INFO_4W), [&](Packer& p, BYTE* base) {
        fill_info4(p, reinterpret_cast<PRINTER_INFO_4W*>(base), row);
      });
    default:
      return pack_into(buf, cb, needed, sizeof(PRINTER_INFO_8W), [&](Packer& p, BYTE* base) {
        PRINTER_INFO_8W info{row.devmode ? static_cast<DEVMODEW*>(p.bytes(*row.devmode)) : nullptr};
        if (base) std::memcpy(base, &info, sizeof info);
      });
  }
}

extern "C" BOOL SetPrinterW(HANDLE hPrinter, DWORD level, LPBYTE data, DWORD command) {
  PrinterHandle h;
  if (!check_handle(hPrinter, 0, &h)) return FALSE;
  if (h.server) return result(ERROR_INVALID_HANDLE);
  // Any change requires PRINTER_ACCESS_ADMINISTER, checked before level and data.
  if ((h.access & PRINTER_ACCESS_ADMINISTER) == 0) return result(ERROR_ACCESS_DENIED);
  if (level != 0 && level != 2 && level != 8) return result(ERROR_INVALID_LEVEL);
  if (level != 0 && !data) return result(ERROR_INVALID_PARAMETER);
  // Level 0 carries no data, so it is valid only with a command.
  if (level == 0 && command == 0) return result(ERROR_INVALID_PRINTER_COMMAND);
  return result(kl::store::transact(Mode::Write, [&](sqlite3* db) {
    PrinterRow row;
    DWORD rc = load_printer(db, h.printer, &row);
    if (rc != ERROR_SUCCESS) return rc;
    if (level == 2) {
      rc = apply_info2(db, row, *reinterpret_cast<const PRINTER_INFO_2W*>(data));
    } else if (level == 8) {
      const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(data)->pDevMode;
      // Level 8 clears the devmode before check_devmode, so a null pDevMode removes the stored
      // one.
      row.devmode.reset();
      rc = check_devmode(dm, &row.devmode);
    }
    // The command runs after the level's fields, and the row is saved only when both succeed.
    if (rc == ERROR_SUCCESS) rc = apply_command(row, level, data, command);
    return rc == ERROR_SUCCESS ? save_printer(db, row) : rc;
  }));
}

extern "C" HANDLE AddPrinterW(LPCWSTR server, DWORD level, LPBYTE data) {
  // Only the local server is accepted: server must be null or empty.
  if (server && *server) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if (level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return nullptr;
  }
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto& in = *reinterpret_cast<const PRINTER_INFO_2W*>(data);
  PrinterRow row;
  DWORD rc = ERROR_SUCCESS;
  // The name is checked before the port and driver. A null or empty port, or a null driver, gives
  // ERROR_INVALID_PARAMETER.
  if (!in.pPrinterName || !valid_printer_name(in.pPrinterName)) rc = ERROR_INVALID_PRINTER_NAME;
  else if (!in.pPortName || !*in.pPortName || !in.pDriverName) rc = ERROR_INVALID_PARAMETER;
  if (rc == ERROR_SUCCESS) {
    rc = kl::store::transact(Mode::Write, [&](sqlite3* db) {
      PrinterRow existing;
      DWORD r = find_printer(db, in.pPrinterName, &existing);
      if (r == ERROR_SUCCESS) return static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS);
      // ERROR_INVALID_PRINTER_NAME from find_printer means the name is free. Any other error stops
      // the add.
      if (r != ERROR_INVALID_PRINTER_NAME) return r;
      row.name = in.pPrinterName;
      // These defaults are set before apply_info2, which keeps them when the caller passes an
      // empty processor or datatype.
      row.processor = u"winprint";
      row.datatype = u"RAW";
      r = apply_info2(db, row, in);
      if (r != ERROR_SUCCESS) return r;
      // Only name and fold are inserted here to get a row id. save_printer then fills every other
      // column.
      Stmt ins(db, "INSERT INTO printers(name, fold) VALUES(?1, ?2)");
      ins.bind(1, row.name).bind(2, kl::store::fold(row.name));
      int s = ins.step();
      if (s != SQLITE_DONE) return kl::store::error_from_sqlite(s, Mode::Write);
      row.id = sqlite3_last_insert_rowid(db);
      r = save_printer(db, row);
      std::int64_t key = 0;
      // The printer's data key is created now, so the first SetPrinterDataW has a key to write
      // into.
      return r == ERROR_SUCCESS ? printer_data_key(db, row.name, true, &key) : r;
    });
  }
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return nullptr;
  }
  PrinterHandle h;
  h.printer = row.id;
  // The new printer's handle has full access.
  h.access = PRINTER_ALL_ACCESS;
  HANDLE handle = add_handle(h);
  // The initialize event goes through this new handle, so the driver's module is found from the
  // printer just added.
  if (handle) send_printer_initialize(handle, row.name);
  return handle;
}

extern "C" BOOL DeletePrinter(HANDLE hPrinter) {
  PrinterHandle h;
  // Deleting needs DELETE_ACCESS on a printer handle.
  if (!check_handle(hPrinter, DELETE_ACCESS, &h)) return FALSE;
  if (h.server) return result(ERROR_INVALID_HANDLE);
  return result(kl::store::transact(Mode::Write, [&](sqlite3* db) {
    PrinterRow row;
    DWORD rc = load_printer(db, h.printer, &row);
    if (rc != ERROR_SUCCESS) return rc;
    std::int64_t key = 0;
    rc = printer_key(db, row.name, &key);
    if (rc == ERROR_SUCCESS) rc = kl::reg::delete_tree(db, key);
    // A printer with no registry key is not an error. The printer's jobs are deleted along with
    // its row.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return rc;
    Stmt jobs(db, "DELETE FROM jobs WHERE printer = ?1");
    jobs.bind(1, row.id);
    Stmt del(db, "DELETE FROM printers WHERE id = ?1");
    del.bind(1, row.id);
    // Both statements are prepared before either runs. Any failure of either step is reported as
    // ERROR_CANTWRITE.
    if (jobs.step() != SQLITE_DONE || del.step() != SQLITE_DONE) return static_cast<DWORD>(ERROR_CANTWRITE);
    return static_cast<DWORD>(ERROR_SUCCESS);
  }));
}

extern "C" BOOL EnumPrintersW(DWORD flags, LPCWSTR name, DWORD level, LPBYTE buf, DWORD cb,
                              LPDWORD needed, LPDWORD returned) {
  if (!needed || !returned) return result(ERROR_INVALID_PARAMETER);
  *returned = 0;
  if (level != 2 && level != 4) return result(ERROR_INVALID_LEVEL);
  std::vector<PrinterRow> rows;
  std::vector<DWORD> jobs;
  // Printers are listed only when one of these flags is set and the name is null or empty.
  // Otherwise no printers are listed and the call still succeeds.
  bool local = (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME | PRINTER_ENUM_DEFAULT)) != 0 &&
               (!name || !*name);
  if (local) {
    DWORD rc = kl::store::transact(Mode::Read, [&](sqlite3* db) {
      DWORD r = list_printers(db, &rows);
      for (size_t i = 0; r == ERROR_SUCCESS && i < rows.size(); ++i) {
        jobs.push_back(0);
        r = count_jobs(db, rows[i].id, &jobs.back());
      }
      return r;
    });
    if (rc != ERROR_SUCCESS) return result(rc);
    // With PRINTER_ENUM_DEFAULT, only printers that have PRINTER_ATTRIBUTE_DEFAULT remain.
    if (flags & PRINTER_ENUM_DEFAULT) {
      std::vector<PrinterRow> dflt;
      for (auto& r : rows)
        if (r.attributes & PRINTER_ATTRIBUTE_DEFAULT) dflt.push_back(r);
      rows.swap(dflt);
    }
  }
  // The fixed part is one struct per printer. For example, three printers at level 4 reserve 3 *
  // sizeof(PRINTER_INFO_4W) bytes, with the strings packed after them.
  size_t each = level == 2 ? sizeof(PRINTER_INFO_2W) : sizeof(PRINTER_INFO_4W);
  BOOL ok = pack_into(buf, cb, needed, each * rows.size(), [&](Packer& p, BYTE* base) {
    for (size_t i = 0; i < rows.size(); ++i) {
      BYTE* slot = base ? base + i * each : nullptr;
      if (level == 2) fill_info2(p, reinterpret_cast<PRINTER_INFO_2W*>(slot), rows[i], jobs.size() > i ? jobs[i] : 0);
      else fill_info4(p, reinterpret_cast<PRINTER_INFO_4W*>(slot), rows[i]);
    }
  });
  // returned stays 0 unless the whole array fit into the buffer.
  if (ok) *returned = static_cast<DWORD>(rows.size());
  return ok;
}

extern "C" HANDLE RevertToPrinterSelf() {
  // Any non-null value serves as the token: there is one identity.
  static int token;
  return &token;
}

extern "C" BOOL ImpersonatePrinterClient(HANDLE hToken) {
  // Any non-null token is accepted; only a null handle fails with ERROR_INVALID_HANDLE.
  return hToken ? TRUE : result(ERROR_INVALID_HANDLE);
}
