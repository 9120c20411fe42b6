// The store's connection, schema and transactions (see store.h).
//
// Connection state: none -> open (this process, this root). A change of
// KL_SYSTEM_ROOT closes and reopens; a fork leaves the parent's connection
// untouched in the child (SQLite connections must not cross a fork) and
// the child opens its own.
#include "registry/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/strings.h"
#include "registry/host_path.h"
#include "registry/store_schema.h"

namespace kl::store {
namespace {

// Long enough for any writer of the driver to finish; a lock held longer
// than this is reported as ERROR_TIMEOUT rather than waited for forever.
constexpr int kBusyTimeoutMs = 60000;
constexpr char kBusyTimeoutVariable[] = "KL_STORE_BUSY_TIMEOUT_MS";
constexpr char16_t kDatabaseWindowsPath[] = u"C:\\Windows\\System32\\klstore.db";

struct Connection {
  sqlite3* db = nullptr;
  pid_t pid = 0;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  bool read_only = false;
};

// True when `path` is still the file the connection opened (a test root
// deleted and made again at the same place holds a new file).
bool same_file(const Connection& c, const std::string& path) {
  struct stat st;
  return c.path == path && ::stat(path.c_str(), &st) == 0 && st.st_dev == c.device && st.st_ino == c.inode;
}

std::recursive_mutex g_mutex;
Connection g_conn;
std::string g_error;
std::set<std::string> g_reported;  // files whose open failure was printed
// A wait for another process's lock ran out: later calls wait no more
// until a write gets through, so one command waits one timeout at most.
bool g_gave_up = false;
bool g_busy_reported = false;

int busy_timeout_ms() {
  const char* text = std::getenv(kBusyTimeoutVariable);
  if (!text || !*text) return kBusyTimeoutMs;
  char* end = nullptr;
  errno = 0;
  long ms = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || ms < 0 || ms > 24L * 3600 * 1000) return kBusyTimeoutMs;
  return static_cast<int>(ms);
}

// The database named for messages: its Windows name and where it lies.
std::string file_label(const std::string& host) {
  return kl_utf16_to_utf8(kDatabaseWindowsPath) + " (" +
         (host.empty() ? std::string("KL_SYSTEM_ROOT is not set") : host) + ")";
}

void forget_connection() {
  // A connection inherited across fork belongs to the parent: leave it.
  if (g_conn.db && g_conn.pid == ::getpid()) sqlite3_close_v2(g_conn.db);
  g_conn = Connection{};
}

DWORD fail_open(const std::string& host, const std::string& why) {
  g_error = "cannot open the store " + file_label(host) + ": " + why;
  if (g_reported.insert(host).second) std::fprintf(stderr, "klstore: %s\n", g_error.c_str());
  return ERROR_CANTOPEN;
}

DWORD note_busy(sqlite3* db, const std::string& host) {
  g_gave_up = true;
  if (db) sqlite3_busy_timeout(db, 0);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", busy_timeout_ms() / 1000.0);
  g_error = "the store " + file_label(host) + " is busy: another process has held it locked for more than " +
            seconds + " s";
  if (!g_busy_reported) std::fprintf(stderr, "klstore: %s\n", g_error.c_str());
  g_busy_reported = true;
  return ERROR_TIMEOUT;
}

void note_write_went_through(sqlite3* db) {
  if (!g_gave_up) return;
  g_gave_up = false;
  g_busy_reported = false;
  sqlite3_busy_timeout(db, busy_timeout_ms());
}

// True when this process may change `path`. A file or folder without any
// write permission bit counts as read-only for every user, the
// administrator too, as a read-only attribute does; otherwise access(2)
// with the effective ids decides. A missing file may be created.
bool may_write(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// A URI naming `path` for sqlite3_open_v2 with SQLITE_OPEN_URI.
std::string file_uri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

bool readable(sqlite3* db) {
  return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// True when no log holds changes that the database file lacks.
bool log_is_empty(const std::string& path) {
  struct stat st;
  return ::stat((path + "-wal").c_str(), &st) != 0 || st.st_size == 0;
}

// Opens the file, read-only when `read_only`. Reading a write-ahead-log
// database needs its index file, which a folder nobody may write to cannot
// hold: then, when the file holds every change, it is read as immutable,
// which is safe because no process without the right to that folder can
// change it.
int open_database(const std::string& path, const std::string& dir, bool read_only, sqlite3** db) {
  int flags = SQLITE_OPEN_FULLMUTEX | (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
  if (rc != SQLITE_OK || !read_only || may_write(dir) || readable(*db) || !log_is_empty(path)) return rc;
  sqlite3_close_v2(*db);
  *db = nullptr;
  return sqlite3_open_v2(file_uri(path, "immutable=1").c_str(), db, flags | SQLITE_OPEN_URI, nullptr);
}

DWORD open_connection() {
  std::string path = database_path();
  if (g_conn.db && g_conn.pid == ::getpid() && same_file(g_conn, path)) return ERROR_SUCCESS;
  forget_connection();
  if (path.empty()) return fail_open(path, "no system root");
  std::string dir = path.substr(0, path.find_last_of('/'));
  if (!make_dirs(dir)) return fail_open(path, std::strerror(errno));

  bool read_only = !may_write(dir) || !may_write(path);
  sqlite3* db = nullptr;
  int rc = open_database(path, dir, read_only, &db);
  if (rc != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return fail_open(path, why);
  }
  sqlite3_busy_timeout(db, g_gave_up ? 0 : busy_timeout_ms());
  // NORMAL sync keeps every committed transaction whole after a crash of
  // any process in WAL mode (which the schema sets).
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  std::string why;
  DWORD schema = ensure_schema(db, read_only, &why);
  if (schema != ERROR_SUCCESS) {
    sqlite3_close_v2(db);
    return schema == ERROR_TIMEOUT ? note_busy(nullptr, path) : fail_open(path, why);
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    sqlite3_close_v2(db);
    return fail_open(path, std::strerror(errno));
  }
  g_conn = Connection{db, ::getpid(), path, st.st_dev, st.st_ino, read_only};
  g_error.clear();
  return ERROR_SUCCESS;
}

// One transaction on the open connection (see transact).
DWORD run(Mode mode, const std::function<DWORD(sqlite3*)>& body) {
  sqlite3* db = g_conn.db;
  // A call made from inside another transaction joins it.
  if (!sqlite3_get_autocommit(db)) return body(db);
  if (mode == Mode::Write && g_conn.read_only) {
    g_error = "the store " + file_label(g_conn.path) + " is read-only";
    return ERROR_WRITE_PROTECT;
  }
  DWORD rc = exec(db, mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN", mode);
  if (rc != ERROR_SUCCESS) return rc;
  rc = body(db);
  if (rc == ERROR_SUCCESS) {
    rc = exec(db, "COMMIT", mode);
    if (rc == ERROR_SUCCESS) return rc;
  }
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

}  // namespace

std::string database_path() { return host_path(kDatabaseWindowsPath); }

std::string last_error() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_error;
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
  bool joined = !sqlite3_get_autocommit(g_conn.db);
  rc = run(mode, body);
  if (joined) return rc;
  if (rc == ERROR_TIMEOUT) return note_busy(g_conn.db, g_conn.path);
  if (rc == ERROR_SUCCESS && mode == Mode::Write) note_write_went_through(g_conn.db);
  return rc;
}

DWORD try_transact(const std::function<DWORD(sqlite3*)>& body) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (KlFaultHit(KlFault::Store)) return ERROR_CANTWRITE;
  DWORD rc = open_connection();
  if (rc != ERROR_SUCCESS) return rc;
  if (!sqlite3_get_autocommit(g_conn.db)) return run(Mode::Write, body);
  std::string saved_error = g_error;
  sqlite3_busy_timeout(g_conn.db, 0);
  rc = run(Mode::Write, body);
  sqlite3_busy_timeout(g_conn.db, g_gave_up ? 0 : busy_timeout_ms());
  if (rc == ERROR_SUCCESS) note_write_went_through(g_conn.db);
  else g_error = saved_error;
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

std::string Stmt::text(int col) const {
  const unsigned char* p = sqlite3_column_text(stmt_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
           : std::string();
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
