// The store's tables and their versions. Internal to the store
// (registry/store.cpp).
//
// The database records its schema version in SQLite's user_version. A
// connection reads it first, which in write-ahead-log mode never waits for
// a writer; only a database that is new or older than this build takes the
// write lock, to create or migrate the tables in one transaction. So a
// reader opening the store while another process writes is never held up.
#pragma once

#include <sqlite3.h>

#include <string>

#include "kernel/windef.h"

namespace kl::store {

// Brings the tables up to this build's version. A read-only connection
// uses what it finds. Returns ERROR_SUCCESS; ERROR_TIMEOUT when another
// process held the write lock past the busy timeout; ERROR_CANTOPEN with
// SQLite's own message in `why` when the database cannot be read or
// changed.
DWORD ensure_schema(sqlite3* db, bool read_only, std::string* why);

}  // namespace kl::store
