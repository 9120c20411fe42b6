// Registry keys and values on the store's tables (see reg_tree.h).
#include "registry/reg_tree.h"

#include "kernel/errors.h"
#include "registry/store.h"

namespace kl::reg {

using kl::store::Mode;
using kl::store::Stmt;

namespace {

// Turn SQLite codes into Windows errors; the mode tells the mapping whether a read or a write
// failed.
DWORD rd(int rc) { return kl::store::error_from_sqlite(rc, Mode::Read); }
DWORD wr(int rc) { return kl::store::error_from_sqlite(rc, Mode::Write); }

// Names are compared by their folded form, so "Software" and "SOFTWARE" find the same child.
// ERROR_FILE_NOT_FOUND means no such child.
DWORD find_child(sqlite3* db, std::int64_t parent, std::u16string_view name, std::int64_t* id) {
  Stmt q(db, "SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
  q.bind(1, parent).bind(2, kl::store::fold(name));
  int rc = q.step();
  if (rc == SQLITE_ROW) {
    *id = q.int64(0);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : rd(rc);
}

}  // namespace

// One trailing backslash is dropped, and an empty text yields an empty path, meaning the root
// itself. "a\b\" splits into a and b. "a\\b" has an empty part and fails, as does any part longer
// than kMaxKeyNameChars.
bool split_path(std::u16string_view text, Path* out) {
  out->clear();
  if (!text.empty() && text.back() == u'\\') text.remove_suffix(1);
  if (text.empty()) return true;
  size_t i = 0;
  // After the last part j is text.size(), so i becomes size + 1 and the loop ends.
  while (i <= text.size()) {
    size_t j = text.find(u'\\', i);
    if (j == std::u16string_view::npos) j = text.size();
    std::u16string_view part = text.substr(i, j - i);
    if (part.empty() || part.size() > kMaxKeyNameChars) return false;
    out->emplace_back(part);
    i = j + 1;
  }
  return true;
}

// ERROR_KEY_DELETED reports that the key's row no longer exists.
DWORD key_alive(sqlite3* db, std::int64_t id) {
  Stmt q(db, "SELECT 1 FROM reg_keys WHERE id = ?1");
  q.bind(1, id);
  int rc = q.step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? ERROR_KEY_DELETED : rd(rc);
}

// The root must still exist. The walk then goes one level at a time, and the first missing part
// returns ERROR_FILE_NOT_FOUND.
DWORD find_path(sqlite3* db, std::int64_t root, const Path& path, std::int64_t* id) {
  DWORD rc = key_alive(db, root);
  if (rc != ERROR_SUCCESS) return rc;
  std::int64_t cur = root;
  for (const auto& part : path) {
    rc = find_child(db, cur, part, &cur);
    if (rc != ERROR_SUCCESS) return rc;
  }
  *id = cur;
  return ERROR_SUCCESS;
}

// Missing parts are created in order. created ends up describing the last part only, so it is true
// exactly when the final key is new. An empty path returns the root with created false.
DWORD create_path(sqlite3* db, std::int64_t root, const Path& path, std::int64_t* id, bool* created) {
  DWORD rc = key_alive(db, root);
  if (rc != ERROR_SUCCESS) return rc;
  std::int64_t cur = root;
  *created = false;
  for (const auto& part : path) {
    std::int64_t next = 0;
    rc = find_child(db, cur, part, &next);
    if (rc == ERROR_FILE_NOT_FOUND) {
      Stmt ins(db, "INSERT INTO reg_keys(parent, name, fold) VALUES(?1, ?2, ?3)");
      ins.bind(1, cur).bind(2, part).bind(3, kl::store::fold(part));
      int s = ins.step();
      if (s != SQLITE_DONE) return wr(s);
      // The new key's id is the rowid of the insert.
      next = sqlite3_last_insert_rowid(db);
      *created = true;
    } else if (rc != ERROR_SUCCESS) {
      return rc;
    } else {
      *created = false;
    }
    cur = next;
  }
  *id = cur;
  return ERROR_SUCCESS;
}

DWORD delete_key(sqlite3* db, std::int64_t id) {
  // Ids at or below kHiveClassesRoot are refused.
  if (id <= kHiveClassesRoot) return ERROR_ACCESS_DENIED;
  Stmt sub(db, "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1");
  sub.bind(1, id);
  int rc = sub.step();
  if (rc == SQLITE_ROW) return ERROR_ACCESS_DENIED;  // as Windows: subkeys first
  if (rc != SQLITE_DONE) return rd(rc);
  // Values go first, so no value row is left pointing at a deleted key.
  Stmt dv(db, "DELETE FROM reg_values WHERE key = ?1");
  dv.bind(1, id);
  if ((rc = dv.step()) != SQLITE_DONE) return wr(rc);
  Stmt dk(db, "DELETE FROM reg_keys WHERE id = ?1");
  dk.bind(1, id);
  if ((rc = dk.step()) != SQLITE_DONE) return wr(rc);
  return ERROR_SUCCESS;
}

// Deletes depth-first, children before parents. The child list is read in full, and its statement
// closed, before any row is deleted. The first failure is returned at once, and siblings not yet
// reached are left as they are.
DWORD delete_tree(sqlite3* db, std::int64_t id) {
  std::vector<std::int64_t> children;
  {
    Stmt q(db, "SELECT id FROM reg_keys WHERE parent = ?1");
    q.bind(1, id);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) children.push_back(q.int64(0));
    if (rc != SQLITE_DONE) return rd(rc);
  }
  for (auto child : children) {
    DWORD rc = delete_tree(db, child);
    if (rc != ERROR_SUCCESS) return rc;
  }
  if (id <= kHiveClassesRoot) {  // a hive itself stays; only its contents go
    Stmt dv(db, "DELETE FROM reg_values WHERE key = ?1");
    dv.bind(1, id);
    int rc = dv.step();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : wr(rc);
  }
  return delete_key(db, id);
}

DWORD get_value(sqlite3* db, std::int64_t key, std::u16string_view name, Value* out) {
  Stmt q(db, "SELECT name, type, data FROM reg_values WHERE key = ?1 AND fold = ?2");
  q.bind(1, key).bind(2, kl::store::fold(name));
  int rc = q.step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return rd(rc);
  out->name = q.u16(0);
  out->type = static_cast<DWORD>(q.int64(1));
  out->data = q.blob(2);
  return ERROR_SUCCESS;
}

DWORD set_value(sqlite3* db, std::int64_t key, std::u16string_view name, DWORD type,
                const BYTE* data, size_t size) {
  if (name.size() > kMaxValueNameChars) return ERROR_INVALID_PARAMETER;
  // The upsert keeps the row (and so the value's place in enumeration).
  Stmt q(db,
         "INSERT INTO reg_values(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
         " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  // On conflict only type and data change, so the name keeps the case it was first written with.
  q.bind(1, key).bind(2, name).bind(3, kl::store::fold(name)).bind(4, static_cast<std::int64_t>(type));
  q.bind_blob(5, data, size);
  int rc = q.step();
  return rc == SQLITE_DONE ? ERROR_SUCCESS : wr(rc);
}

DWORD delete_value(sqlite3* db, std::int64_t key, std::u16string_view name) {
  Stmt q(db, "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2");
  q.bind(1, key).bind(2, kl::store::fold(name));
  int rc = q.step();
  if (rc != SQLITE_DONE) return wr(rc);
  // A delete that matched no row is reported as ERROR_FILE_NOT_FOUND.
  return sqlite3_changes(db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD list_values(sqlite3* db, std::int64_t key, std::vector<Value>* out) {
  out->clear();
  // Rowid order lists values in the order they were first set, since an update keeps the row.
  Stmt q(db, "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY rowid");
  q.bind(1, key);
  int rc;
  while ((rc = q.step()) == SQLITE_ROW)
    out->push_back(Value{q.u16(0), static_cast<DWORD>(q.int64(1)), q.blob(2)});
  return rc == SQLITE_DONE ? ERROR_SUCCESS : rd(rc);
}

DWORD list_subkeys(sqlite3* db, std::int64_t key, std::vector<std::u16string>* out) {
  out->clear();
  // Subkeys are listed by folded name, which sorts them without regard to case.
  Stmt q(db, "SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold");
  q.bind(1, key);
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) out->push_back(q.u16(0));
  return rc == SQLITE_DONE ? ERROR_SUCCESS : rd(rc);
}

}  // namespace kl::reg
