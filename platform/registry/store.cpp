// The store's connection, schema and transactions (see store.h).
//
// Connection state: none -> open (this process, this root). A change of
// KL_SYSTEM_ROOT closes and reopens; a fork leaves the parent's connection
// untouched in the child (SQLite connections must not cross a fork) and
// the child opens its own.
#include "registry/store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/strings.h"
#include "registry/host_path.h"

namespace kl::store {
namespace {

// Long enough for any writer of the driver to finish; a lock held longer
// than this is reported as ERROR_TIMEOUT rather than waited for forever.
constexpr int kBusyTimeoutMs = 60000;
constexpr char16_t kDatabaseWindowsPath[] = u"C:\\Windows\\System32\\klstore.db";

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value)",
    // Registry keys; names are UTF-16LE blobs, fold the upper-cased name.
    "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
    " name BLOB NOT NULL, fold BLOB NOT NULL, UNIQUE(parent, fold))",
    "CREATE TABLE IF NOT EXISTS reg_values(key INTEGER NOT NULL, name BLOB NOT NULL,"
    " fold BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, fold))",
    // The three hives (ids fixed, see registry/reg_tree.h).
    "INSERT OR IGNORE INTO reg_keys(id, parent, name, fold) VALUES"
    " (1, 0, x'', x'01'), (2, 0, x'', x'02'), (3, 0, x'', x'03')",
    "CREATE TABLE IF NOT EXISTS drivers(id INTEGER PRIMARY KEY, name BLOB NOT NULL,"
    " fold BLOB NOT NULL, environment BLOB NOT NULL, env_fold BLOB NOT NULL,"
    " version INTEGER NOT NULL, driver_path BLOB, data_file BLOB, config_file BLOB,"
    " help_file BLOB, dependent_files BLOB, monitor BLOB, default_datatype BLOB,"
    " UNIQUE(fold, env_fold))",
    "CREATE TABLE IF NOT EXISTS printers(id INTEGER PRIMARY KEY, name BLOB NOT NULL,"
    " fold BLOB NOT NULL UNIQUE, share BLOB, port BLOB, driver BLOB, comment BLOB,"
    " location BLOB, sepfile BLOB, processor BLOB, datatype BLOB, parameters BLOB,"
    " attributes INTEGER NOT NULL DEFAULT 0, priority INTEGER NOT NULL DEFAULT 1,"
    " default_priority INTEGER NOT NULL DEFAULT 0, start_time INTEGER NOT NULL DEFAULT 0,"
    " until_time INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 0, devmode BLOB)",
    "CREATE TABLE IF NOT EXISTS forms(id INTEGER PRIMARY KEY, name BLOB NOT NULL,"
    " fold BLOB NOT NULL UNIQUE, flags INTEGER NOT NULL, cx INTEGER, cy INTEGER,"
    " left_edge INTEGER, top_edge INTEGER, right_edge INTEGER, bottom_edge INTEGER)",
    "CREATE TABLE IF NOT EXISTS jobs(id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " printer INTEGER NOT NULL, document BLOB, datatype BLOB, output BLOB, user BLOB,"
    " machine BLOB, status INTEGER NOT NULL, pages INTEGER NOT NULL DEFAULT 0,"
    " size INTEGER NOT NULL DEFAULT 0, submitted INTEGER NOT NULL)",
};

struct Connection {
  sqlite3* db = nullptr;
  pid_t pid = 0;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

// True when `path` is still the file the connection opened (a test root
// deleted and made again at the same place holds a new file).
bool same_file(const Connection& c, const std::string& path) {
  struct stat st;
  return c.path == path && ::stat(path.c_str(), &st) == 0 && st.st_dev == c.device && st.st_ino == c.inode;
}

std::recursive_mutex g_mutex;
Connection g_conn;
std::string g_open_error;
std::set<std::string> g_reported;  // files whose open failure was printed

void forget_connection() {
  // A connection inherited across fork belongs to the parent: leave it.
  if (g_conn.db && g_conn.pid == ::getpid()) sqlite3_close_v2(g_conn.db);
  g_conn = Connection{};
}

DWORD fail_open(const std::string& host, const char* why) {
  g_open_error = "cannot open the store " + kl_utf16_to_utf8(kDatabaseWindowsPath) + " (" +
                 (host.empty() ? std::string("KL_SYSTEM_ROOT is not set") : host) + "): " + why;
  if (g_reported.insert(host).second) std::fprintf(stderr, "klstore: %s\n", g_open_error.c_str());
  return ERROR_CANTOPEN;
}

DWORD create_schema(sqlite3* db) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return ERROR_TIMEOUT;
  for (const char* sql : kSchema) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return ERROR_CANTWRITE;
    }
  }
  return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? ERROR_SUCCESS
                                                                           : ERROR_CANTWRITE;
}

DWORD open_connection() {
  std::string path = database_path();
  if (g_conn.db && g_conn.pid == ::getpid() && same_file(g_conn, path)) return ERROR_SUCCESS;
  forget_connection();
  if (path.empty()) return fail_open(path, "no system root");
  std::string dir = path.substr(0, path.find_last_of('/'));
  if (!make_dirs(dir)) return fail_open(path, std::strerror(errno));

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return fail_open(path, why.c_str());
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // WAL lets readers run beside one writer; NORMAL sync keeps every
  // committed transaction whole after a crash of any process.
  char* err = nullptr;
  rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string why = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    sqlite3_close_v2(db);
    if (rc == SQLITE_BUSY) return ERROR_TIMEOUT;
    return fail_open(path, why.c_str());
  }
  DWORD schema = create_schema(db);
  if (schema != ERROR_SUCCESS) {
    std::string why = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    if (schema == ERROR_TIMEOUT) return schema;
    return fail_open(path, why.c_str());
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    sqlite3_close_v2(db);
    return fail_open(path, std::strerror(errno));
  }
  g_conn = Connection{db, ::getpid(), path, st.st_dev, st.st_ino};
  g_open_error.clear();
  return ERROR_SUCCESS;
}

}  // namespace

std::string database_path() { return host_path(kDatabaseWindowsPath); }

std::string last_open_error() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_open_error;
}

void close() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  forget_connection();
}

DWORD error_from_sqlite(int rc, Mode mode) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_TIMEOUT;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return mode == Mode::Read ? ERROR_CANTREAD : ERROR_CANTWRITE;
  }
}

DWORD exec(sqlite3* db, const char* sql, Mode mode) {
  return error_from_sqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), mode);
}

DWORD transact(Mode mode, const std::function<DWORD(sqlite3*)>& body) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (KlFaultHit(KlFault::Store)) return mode == Mode::Read ? ERROR_CANTREAD : ERROR_CANTWRITE;
  DWORD rc = open_connection();
  if (rc != ERROR_SUCCESS) return rc;
  sqlite3* db = g_conn.db;
  // A call made from inside another transaction joins it.
  if (!sqlite3_get_autocommit(db)) return body(db);
  rc = exec(db, mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN", mode);
  if (rc != ERROR_SUCCESS) return rc;
  rc = body(db);
  if (rc == ERROR_SUCCESS) {
    rc = exec(db, "COMMIT", mode);
    if (rc == ERROR_SUCCESS) return rc;
  }
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

std::u16string fold(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = kl_towupper(c);
  return out;
}

Stmt::Stmt(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

Stmt::~Stmt() { sqlite3_finalize(stmt_); }

Stmt& Stmt::bind(int i, std::int64_t v) {
  if (stmt_) sqlite3_bind_int64(stmt_, i, v);
  return *this;
}

Stmt& Stmt::bind(int i, std::u16string_view s) {
  return bind_blob(i, s.data(), s.size() * sizeof(char16_t));
}

Stmt& Stmt::bind_blob(int i, const void* data, size_t size) {
  // A zero-length blob must still be a blob, not NULL.
  static const char kEmpty = 0;
  if (stmt_) sqlite3_bind_blob64(stmt_, i, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
  return *this;
}

Stmt& Stmt::bind_text(int i, std::string_view s) {
  if (stmt_) sqlite3_bind_text64(stmt_, i, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Stmt& Stmt::bind_null(int i) {
  if (stmt_) sqlite3_bind_null(stmt_, i);
  return *this;
}

int Stmt::step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }

std::int64_t Stmt::int64(int col) const { return sqlite3_column_int64(stmt_, col); }

std::u16string Stmt::u16(int col) const {
  const void* p = sqlite3_column_blob(stmt_, col);
  int n = sqlite3_column_bytes(stmt_, col);
  std::u16string s(static_cast<size_t>(n) / 2, u'\0');
  if (p && n >= 2) std::memcpy(s.data(), p, s.size() * 2);
  return s;
}

std::vector<BYTE> Stmt::blob(int col) const {
  const BYTE* p = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>{};
}

bool Stmt::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

void Stmt::reset() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

}  // namespace kl::store
