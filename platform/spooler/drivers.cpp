// Printer drivers: registering a driver's files, reading them back with
// full paths, and the driver directory of each environment.
#include <cstring>

#include "kernel/codepage.h"
#include "registry/host_path.h"
#include "registry/store.h"
#include "spooler/interface_module.h"
#include "spooler/spooler_internal.h"

using namespace kl::spool;
using kl::store::Mode;
using kl::store::Stmt;

namespace {

// Written to each row's version column and reported as cVersion. The same number also appears
// written out as the "\3\" folder in full_path.
constexpr DWORD kDriverVersion = 3;

// One drivers row in memory. Fields the caller did not give are empty strings. Dependent files are
// kept as separate names here, and the row's column holds them joined by join_multi.
struct DriverRow {
  std::u16string name, environment, driver_path, data_file, config_file, help_file, monitor, datatype;
  std::vector<std::u16string> dependents;
};

// A NULL pointer becomes an empty string, so optional fields and a NULL environment go down the
// same path as an empty one.
std::u16string text(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// A bare file name stands for the file in the environment's version folder.
std::u16string full_path(const std::u16string& file, const char16_t* folder) {
  if (file.empty() || file.find(u'\\') != std::u16string::npos) return file;
  return driver_directory(folder) + u"\\3\\" + file;
}

// Each item is followed by one NUL, so {"a","b"} gives "a\0b\0" and an empty list gives "". Passed
// through data(), the string's own terminator closes the list with a second NUL.
std::u16string join_multi(const std::vector<std::u16string>& items) {
  std::u16string all;
  for (const auto& s : items) {
    all += s;
    all.push_back(u'\0');
  }
  return all;
}

// Reads a caller's list of NUL-ended names that ends at an empty name. guard counts each name's
// characters plus one per name, and stops the walk at 65536. NULL gives an empty list.
std::vector<std::u16string> split_multi(LPCWSTR multi) {
  std::vector<std::u16string> out;
  if (!multi) return out;
  // Bounded walk: at most 64K characters of dependent files.
  for (size_t guard = 0; *multi && guard < 65536; ++guard) {
    std::u16string s(multi);
    multi += s.size() + 1;
    guard += s.size();
    out.push_back(std::move(s));
  }
  return out;
}

// Inverse of join_multi. Empty pieces are skipped, so "a\0\0b" gives {"a","b"}, and a last piece
// without a trailing NUL is still kept.
std::vector<std::u16string> split_stored(const std::u16string& all) {
  std::vector<std::u16string> out;
  size_t i = 0;
  while (i < all.size()) {
    size_t j = all.find(u'\0', i);
    if (j == std::u16string::npos) j = all.size();
    if (j > i) out.push_back(all.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// Matches on the folded name and environment, so case does not matter. No row gives
// ERROR_UNKNOWN_PRINTER_DRIVER; other step failures map through error_from_sqlite. Columns are
// read in the SELECT's order.
DWORD load_driver(sqlite3* db, std::u16string_view name, std::u16string_view env, DriverRow* out) {
  Stmt q(db,
         "SELECT name, environment, driver_path, data_file, config_file, help_file, dependent_files,"
         " monitor, default_datatype FROM drivers WHERE fold = ?1 AND env_fold = ?2");
  q.bind(1, kl::store::fold(name)).bind(2, kl::store::fold(env));
  int rc = q.step();
  if (rc == SQLITE_DONE) return ERROR_UNKNOWN_PRINTER_DRIVER;
  if (rc != SQLITE_ROW) return kl::store::error_from_sqlite(rc, Mode::Read);
  out->name = q.u16(0);
  out->environment = q.u16(1);
  out->driver_path = q.u16(2);
  out->data_file = q.u16(3);
  out->config_file = q.u16(4);
  out->help_file = q.u16(5);
  out->dependents = split_stored(q.u16(6));
  out->monitor = q.u16(7);
  out->datatype = q.u16(8);
  return ERROR_SUCCESS;
}

// An environment whose folder is W32X86 is stored as "Windows NT x86"; every other one, NULL
// included, is stored as kDefaultEnvironment. So different spellings of one environment share a
// single row key.
std::u16string canonical_environment(std::u16string_view env) {
  const char16_t* folder = environment_folder(env);
  return std::u16string(folder && std::u16string_view(folder) == u"W32X86" ? u"Windows NT x86" : kDefaultEnvironment);
}

// The driver's interface module hears of its removal with the files it had,
// as full paths.
void send_driver_delete(const DriverRow& d, const char16_t* folder) {
  // The strings are local copies because DRIVER_INFO_3W holds non-const pointers into them; they
  // must live until the call returns. Empty optional fields become NULL, as GetPrinterDriverW
  // reports them.
  std::u16string name = d.name, env = d.environment, driver_path = full_path(d.driver_path, folder),
                 data_file = full_path(d.data_file, folder), config_file = full_path(d.config_file, folder),
                 help_file = full_path(d.help_file, folder), monitor = d.monitor, datatype = d.datatype;
  std::vector<std::u16string> deps;
  for (const auto& f : d.dependents) deps.push_back(full_path(f, folder));
  std::u16string dependents = join_multi(deps);
  DRIVER_INFO_3W info{};
  info.cVersion = kDriverVersion;
  info.pName = name.data();
  info.pEnvironment = env.data();
  info.pDriverPath = driver_path.data();
  info.pDataFile = data_file.data();
  info.pConfigFile = config_file.data();
  info.pHelpFile = help_file.empty() ? nullptr : help_file.data();
  info.pDependentFiles = deps.empty() ? nullptr : dependents.data();
  info.pMonitorName = monitor.empty() ? nullptr : monitor.data();
  info.pDefaultDataType = datatype.empty() ? nullptr : datatype.data();
  kl::spool::send_driver_delete(info);
}

}  // namespace

// Only the local machine is served (server NULL or empty). A driver with the same name and
// environment, ignoring case, is updated in place: it takes the new spelling of the name and the
// new files, and keeps its version column.
extern "C" BOOL AddPrinterDriverW(LPCWSTR server, DWORD level, LPBYTE info) {
  if (server && *server) return result(ERROR_INVALID_NAME);
  if (level != 2 && level != 3) return result(ERROR_INVALID_LEVEL);
  if (!info) return result(ERROR_INVALID_PARAMETER);
  // Both levels are read through DRIVER_INFO_2W, since DRIVER_INFO_3W begins with the same fields.
  const auto& in2 = *reinterpret_cast<const DRIVER_INFO_2W*>(info);
  if (!in2.pName || !*in2.pName || !in2.pDriverPath || !*in2.pDriverPath || !in2.pDataFile ||
      !*in2.pDataFile || !in2.pConfigFile || !*in2.pConfigFile)
    return result(ERROR_INVALID_PARAMETER);
  std::u16string env_given = text(in2.pEnvironment);
  const char16_t* folder = environment_folder(env_given);
  // An unknown environment is rejected before the store is touched.
  if (!folder) return result(ERROR_INVALID_ENVIRONMENT);
  DriverRow row;
  row.name = in2.pName;
  row.environment = canonical_environment(env_given);
  row.driver_path = in2.pDriverPath;
  row.data_file = in2.pDataFile;
  row.config_file = in2.pConfigFile;
  // At level 2 the help file, dependents, monitor and datatype stay empty, and the upsert then
  // overwrites any stored values with empty ones.
  if (level == 3) {
    const auto& in3 = *reinterpret_cast<const DRIVER_INFO_3W*>(info);
    row.help_file = text(in3.pHelpFile);
    row.dependents = split_multi(in3.pDependentFiles);
    row.monitor = text(in3.pMonitorName);
    row.datatype = text(in3.pDefaultDataType);
  }
  return result(kl::store::transact(Mode::Write, [&](sqlite3* db) {
    Stmt q(db,
           "INSERT INTO drivers(name, fold, environment, env_fold, version, driver_path, data_file,"
           " config_file, help_file, dependent_files, monitor, default_datatype)"
           " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"
           " ON CONFLICT(fold, env_fold) DO UPDATE SET name = excluded.name,"
           " driver_path = excluded.driver_path, data_file = excluded.data_file,"
           " config_file = excluded.config_file, help_file = excluded.help_file,"
           " dependent_files = excluded.dependent_files, monitor = excluded.monitor,"
           " default_datatype = excluded.default_datatype");
    q.bind(1, row.name).bind(2, kl::store::fold(row.name)).bind(3, row.environment);
    q.bind(4, kl::store::fold(row.environment)).bind(5, static_cast<std::int64_t>(kDriverVersion));
    q.bind(6, row.driver_path).bind(7, row.data_file).bind(8, row.config_file).bind(9, row.help_file);
    q.bind(10, join_multi(row.dependents)).bind(11, row.monitor).bind(12, row.datatype);
    int rc = q.step();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(rc, Mode::Write);
  }));
}

// Only drivers of the default environment are checked against printers, because printers name
// their driver without an environment. The printer check, the load and the delete all run in one
// write transaction.
extern "C" BOOL DeletePrinterDriverW(LPCWSTR server, LPCWSTR environment, LPCWSTR driverName) {
  if (server && *server) return result(ERROR_INVALID_NAME);
  if (!driverName || !*driverName) return result(ERROR_INVALID_PARAMETER);
  const char16_t* folder = environment_folder(text(environment));
  if (!folder) return result(ERROR_INVALID_ENVIRONMENT);
  std::u16string env = canonical_environment(text(environment));
  DriverRow removed;
  DWORD rc = kl::store::transact(Mode::Write, [&](sqlite3* db) {
    std::vector<PrinterRow> printers;
    DWORD r = list_printers(db, &printers);
    if (r != ERROR_SUCCESS) return r;
    if (same_name(env, kDefaultEnvironment))
      for (const auto& p : printers)
        if (same_name(p.driver, driverName)) return static_cast<DWORD>(ERROR_PRINTER_DRIVER_IN_USE);
    // Loading first reports a missing driver as ERROR_UNKNOWN_PRINTER_DRIVER, and keeps its files
    // for the notice sent after the delete.
    r = load_driver(db, driverName, env, &removed);
    if (r != ERROR_SUCCESS) return r;
    Stmt q(db, "DELETE FROM drivers WHERE fold = ?1 AND env_fold = ?2");
    q.bind(1, kl::store::fold(driverName)).bind(2, kl::store::fold(env));
    int s = q.step();
    return s == SQLITE_DONE ? static_cast<DWORD>(ERROR_SUCCESS) : kl::store::error_from_sqlite(s, Mode::Write);
  });
  if (rc != ERROR_SUCCESS) return result(rc);
  // The interface module is told only after transact has returned success, so it never hears of a
  // delete that failed.
  send_driver_delete(removed, folder);
  return TRUE;
}

// The handle must be a printer, not the server. The driver name comes from the printer's row and
// is looked up in the requested environment (NULL means the default). Both reads share one read
// transaction.
extern "C" BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR environment, DWORD level, LPBYTE buf, DWORD cb,
                                  LPDWORD needed) {
  PrinterHandle h;
  if (!check_handle(hPrinter, 0, &h)) return FALSE;
  if (h.server) return result(ERROR_INVALID_HANDLE);
  if (!needed) return result(ERROR_INVALID_PARAMETER);
  if (level < 1 || level > 3) return result(ERROR_INVALID_LEVEL);
  const char16_t* folder = environment_folder(text(environment));
  if (!folder) return result(ERROR_INVALID_ENVIRONMENT);
  DriverRow d;
  DWORD rc = kl::store::transact(Mode::Read, [&](sqlite3* db) {
    PrinterRow row;
    DWORD r = load_printer(db, h.printer, &row);
    return r == ERROR_SUCCESS ? load_driver(db, row.driver, canonical_environment(text(environment)), &d) : r;
  });
  if (rc != ERROR_SUCCESS) return result(rc);
  // The fixed part is the record size of the level. Example: level 1 reserves only
  // sizeof(DRIVER_INFO_1W), and the strings are packed after it.
  size_t fixed = level == 1 ? sizeof(DRIVER_INFO_1W) : level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
  // The strings go into the Packer whether or not base is set, so the size measured without a
  // buffer matches the bytes written with one. Only the final record copy depends on base.
  return pack_into(buf, cb, needed, fixed, [&](Packer& p, BYTE* base) {
    DRIVER_INFO_3W info{};
    info.cVersion = kDriverVersion;
    info.pName = p.str(d.name);
    if (level >= 2) {
      info.pEnvironment = p.str(d.environment);
      info.pDriverPath = p.str(full_path(d.driver_path, folder));
      info.pDataFile = p.str(full_path(d.data_file, folder));
      info.pConfigFile = p.str(full_path(d.config_file, folder));
    }
    if (level == 3) {
      info.pHelpFile = p.str_or_null(full_path(d.help_file, folder));
      std::vector<std::u16string> deps;
      for (const auto& f : d.dependents) deps.push_back(full_path(f, folder));
      info.pDependentFiles = deps.empty() ? nullptr : p.multi_sz(deps);
      info.pMonitorName = p.str_or_null(d.monitor);
      info.pDefaultDataType = p.str_or_null(d.datatype);
    }
    if (!base) return;
    // Level 1 copies a record holding just the name pointer. Level 2 copies the first
    // sizeof(DRIVER_INFO_2W) bytes of the level-3 record, which share its layout.
    if (level == 1) {
      DRIVER_INFO_1W one{info.pName};
      std::memcpy(base, &one, sizeof one);
    } else {
      std::memcpy(base, &info, fixed);
    }
  });
}

// needed is set before the buffer check, so a caller with no buffer still learns the size. bytes
// counts the terminator: a 40-character path needs 82. The folder is created on every call.
extern "C" BOOL GetPrinterDriverDirectoryW(LPCWSTR server, LPCWSTR environment, DWORD level, LPBYTE buf,
                                           DWORD cb, LPDWORD needed) {
  if (server && *server) return result(ERROR_INVALID_NAME);
  if (!needed) return result(ERROR_INVALID_PARAMETER);
  if (level != 1) return result(ERROR_INVALID_LEVEL);
  const char16_t* folder = environment_folder(text(environment));
  if (!folder) return result(ERROR_INVALID_ENVIRONMENT);
  std::u16string dir = driver_directory(folder);
  // The folder always exists on a machine with a spooler.
  kl::store::make_dirs(kl::store::host_path(dir));
  DWORD bytes = static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR));
  *needed = bytes;
  if (!buf || cb < bytes) return result(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buf, dir.c_str(), bytes);
  return TRUE;
}

extern "C" BOOL GetPrinterDriverDirectoryA(LPCSTR server, LPCSTR environment, DWORD level, LPBYTE buf,
                                           DWORD cb, LPDWORD needed) {
  if (!needed) return result(ERROR_INVALID_PARAMETER);
  std::u16string env;
  // Each ANSI byte is widened on its own; an empty environment is passed on as NULL, which means
  // the default.
  for (const char* e = environment; e && *e; ++e) env.push_back(KlAnsiToUnicode(static_cast<BYTE>(*e)));
  std::u16string name;
  for (const char* s = server; s && *s; ++s) name.push_back(KlAnsiToUnicode(static_cast<BYTE>(*s)));
  WCHAR wide[MAX_PATH];
  DWORD wide_needed = 0;
  if (!GetPrinterDriverDirectoryW(name.c_str(), env.empty() ? nullptr : env.c_str(), level,
                                  reinterpret_cast<LPBYTE>(wide), sizeof wide, &wide_needed))
    return FALSE;
  // The path is ASCII apart from the system root, which stays on C:.
  std::string narrow;
  // Characters of 0x80 and above become '?'. needed counts one byte per character plus the
  // terminator.
  for (const WCHAR* w = wide; *w; ++w) narrow.push_back(static_cast<char>(*w < 0x80 ? *w : '?'));
  *needed = static_cast<DWORD>(narrow.size() + 1);
  if (!buf || cb < *needed) return result(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buf, narrow.c_str(), narrow.size() + 1);
  return TRUE;
}
