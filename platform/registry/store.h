// The machine's store: one SQLite database under the system root
// (C:\Windows\System32\klstore.db) holding the registry and the spooler's
// printers, drivers, forms and jobs. Internal to the platform.
//
// Several processes use the database at once. It runs in write-ahead-log
// mode with a long busy timeout, so a database locked by another process is
// waited for; every public call is one transaction, so a value is written
// whole or not at all. Each process keeps one connection of its own and
// reopens it when KL_SYSTEM_ROOT changes or the file was replaced. A child
// after fork never uses the parent's connection; since SQLite keeps
// per-process lock state, a process that forks a child which will use the
// store (rather than exec a program) closes its connection first (close()).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/windef.h"

namespace kl::store {

enum class Mode { Read, Write };

// Runs `body` inside one transaction. Commits when body returns
// ERROR_SUCCESS, rolls back otherwise. Returns body's code, or the store's
// own failure: ERROR_CANTOPEN (no database), ERROR_TIMEOUT (still locked by
// another process after the busy timeout), ERROR_CANTREAD/ERROR_CANTWRITE
// (an SQLite error or the injected fault KlFault::Store).
DWORD transact(Mode mode, const std::function<DWORD(sqlite3*)>& body);

// Why the store could not be opened last time, naming the file; empty when
// it opened.
std::string last_open_error();

// Closes this process's connection (tests that remove the root call it).
void close();

// The POSIX path of the database file for the current system root, "" when
// the root is unknown.
std::string database_path();

// A prepared statement; errors surface as a non-OK step result.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Stmt& bind(int i, std::int64_t v);
  Stmt& bind(int i, std::u16string_view s);  // stored as UTF-16LE blob
  Stmt& bind_blob(int i, const void* data, size_t size);
  Stmt& bind_text(int i, std::string_view s);
  Stmt& bind_null(int i);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  std::int64_t int64(int col) const;
  std::u16string u16(int col) const;
  std::vector<BYTE> blob(int col) const;
  bool is_null(int col) const;
  void reset();

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The error code for an SQLite failure during a transaction of `mode`.
DWORD error_from_sqlite(int rc, Mode mode);

// Runs `sql` that returns no rows; ERROR_SUCCESS or the mapped error.
DWORD exec(sqlite3* db, const char* sql, Mode mode = Mode::Write);

// Upper-cases a name for case-insensitive matching, as the registry and
// the spooler compare names.
std::u16string fold(std::u16string_view s);

}  // namespace kl::store
