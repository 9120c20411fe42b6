// The store's schema, as steps from one version to the next (see
// store_schema.h). A step only adds: tables made by an older build keep
// their rows, and version 0 (a new file, or one from before versions were
// recorded) runs every step, which is why the first step tolerates tables
// that already exist.
#include "registry/store_schema.h"

#include <iterator>
#include <string>

#include "kernel/errors.h"

namespace kl::store {
namespace {

const char* const kVersion1[] = {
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

// A job's owning process (its id and start, so a reused id is told apart)
// and its temporary file, so a job whose process died can be cleared away.
const char* const kVersion2[] = {
    "ALTER TABLE jobs ADD COLUMN owner_pid INTEGER",
    "ALTER TABLE jobs ADD COLUMN owner_start TEXT",
    "ALTER TABLE jobs ADD COLUMN temp_path TEXT",
};

struct Step {
  const char* const* sql;
  size_t count;
};

constexpr Step kSteps[] = {
    {kVersion1, std::size(kVersion1)},  // to version 1
    {kVersion2, std::size(kVersion2)},  // to version 2
};
constexpr int kVersion = static_cast<int>(std::size(kSteps));

DWORD failure(sqlite3* db, int rc, std::string* why) {
  *why = sqlite3_errmsg(db);
  return (rc & 0xFF) == SQLITE_BUSY ? ERROR_TIMEOUT : ERROR_CANTOPEN;
}

int read_version(sqlite3* db, int* version) {
  sqlite3_stmt* q = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(q);
  if (rc == SQLITE_ROW) {
    *version = sqlite3_column_int(q, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(q);
  return rc;
}

int run_steps(sqlite3* db, int from) {
  for (int v = from; v < kVersion; ++v) {
    for (size_t i = 0; i < kSteps[v].count; ++i) {
      int rc = sqlite3_exec(db, kSteps[v].sql[i], nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
  }
  std::string set = "PRAGMA user_version = " + std::to_string(kVersion);
  return sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr);
}

// Creates or migrates under the write lock; another process may have done
// it meanwhile, so the version is read again inside the transaction.
DWORD migrate(sqlite3* db, std::string* why) {
  // WAL is a property of the file and cannot be set inside a transaction.
  int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, why);
  int version = 0;
  rc = read_version(db, &version);
  if (rc == SQLITE_OK && version < kVersion) rc = run_steps(db, version);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return ERROR_SUCCESS;
  // The message first: a rollback would replace it with its own.
  DWORD code = failure(db, rc, why);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

}  // namespace

DWORD ensure_schema(sqlite3* db, bool read_only, std::string* why) {
  int version = 0;
  int rc = read_version(db, &version);
  if (rc != SQLITE_OK) return failure(db, rc, why);
  if (version >= kVersion || read_only) return ERROR_SUCCESS;
  return migrate(db, why);
}

}  // namespace kl::store
