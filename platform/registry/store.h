// The machine's store: one SQLite database under the system root
// (C:\Windows\System32\klstore.db) holding the registry and the spooler's
// printers, drivers, forms and jobs. Internal to the platform.
//
// Several processes use the database at once. It runs in write-ahead-log
// mode, so readers never wait for a writer; a writer waits for another
// writer's lock up to the busy timeout, 60 s, or the milliseconds in the
// environment variable KL_STORE_BUSY_TIMEOUT_MS. Once a wait has run out,
// the process's later calls give up at once until one of its writes gets
// through again, so a command waits one timeout at most. Every public call
// is one transaction, so a value is written whole or not at all; the
// tables are created or migrated only when the file is new or older than
// this build (registry/store_schema.h).
//
// A database file or folder that is not writable (no write permission bit
// at all, or access(2) with the effective ids refuses) is opened
// read-only: reads work and writes fail with ERROR_WRITE_PROTECT.
//
// Each process keeps one connection of its own and reopens it when
// KL_SYSTEM_ROOT changes or the file was replaced. A child after fork never
// uses the parent's connection; since SQLite keeps per-process lock state,
// a process that forks a child which will use the store (rather than exec
// a program) closes its connection first (close()).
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
// another process after the busy timeout), ERROR_WRITE_PROTECT (a write to
// a read-only store), ERROR_CANTREAD/ERROR_CANTWRITE (an SQLite error or
// the injected fault KlFault::Store).
DWORD transact(Mode mode, const std::function<DWORD(sqlite3*)>& body);

// A write transaction for work that may wait for another time: it gives
// up at once with ERROR_TIMEOUT when another process holds the lock, and
// reports nothing.
DWORD try_transact(const std::function<DWORD(sqlite3*)>& body);

// Why the store last failed: it could not be opened, was busy or is
// read-only, naming the file; empty while nothing failed since it opened.
std::string last_error();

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
  std::string text(int col) const;  // "" for NULL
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
