// The Reg* functions over the store (see winreg.h). A key handle is a
// process-local record of the key's id, its hive and path (for the 32-bit
// view's redirection below it) and the access it was opened with; the key
// itself lives in the store, so a key deleted by another process shows up
// here as ERROR_KEY_DELETED.
#include "registry/winreg.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "kernel/errors.h"
#include "registry/reg_tree.h"
#include "registry/store.h"

namespace {

using kl::reg::Path;
using kl::store::Mode;

// Generic rights as an `REGSAM` may carry them. `map_generic` turns each one into the specific key
// rights it stands for.
constexpr REGSAM kGenericRead = 0x80000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kMaximumAllowed = 0x02000000;
constexpr char16_t kWow64Node[] = u"WOW6432Node";

// The process-local record behind a key handle. `access` has already been through `map_generic`,
// and `id` is the row in the store. `path` is kept so that a key opened below this one gets the
// same 32-bit redirection.
struct KeyHandle {
  std::int64_t hive = 0;
  Path path;  // from the hive, after redirection
  std::int64_t id = 0;
  REGSAM access = 0;
};

// Guards both `g_handles` and `g_next_handle`; `lookup`, `add_handle` and `RegCloseKey` take it.
std::mutex g_handles_mutex;
std::unordered_map<ULONG_PTR, KeyHandle> g_handles;
// The counter only grows, so a handle value is never handed out twice. A closed handle then finds
// no entry and gets ERROR_INVALID_HANDLE.
ULONG_PTR g_next_handle = 0x1000;

// A hive's number is also the id of its root key in the store, so it serves as a key id. 0 means
// the key is not a predefined one.
std::int64_t predefined_hive(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return kl::reg::kHiveLocalMachine;
  if (key == HKEY_CURRENT_USER) return kl::reg::kHiveCurrentUser;
  if (key == HKEY_CLASSES_ROOT) return kl::reg::kHiveClassesRoot;
  return 0;
}

// A predefined key needs no table entry or lock: it becomes a record with an empty path, the
// hive's root id and full access. Any other handle is copied out under the lock, so callers work
// on their own copy.
bool lookup(HKEY key, KeyHandle* out) {
  if (std::int64_t hive = predefined_hive(key)) {
    *out = KeyHandle{hive, {}, hive, KEY_ALL_ACCESS};
    return true;
  }
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == g_handles.end()) return false;
  *out = it->second;
  return true;
}

HKEY add_handle(const KeyHandle& h) {
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  ULONG_PTR value = g_next_handle;
  g_next_handle += 4;
  g_handles[value] = h;
  return reinterpret_cast<HKEY>(value);
}

// The low 24 bits (specific and standard rights) are kept and the generic bits are added as key
// rights. The WOW64 flags pick a view, not a right, so they are dropped. Example:
// GENERIC_READ|KEY_WOW64_32KEY gives KEY_READ.
REGSAM map_generic(REGSAM sam) {
  REGSAM out = sam & 0x00FFFFFF;
  if (sam & kGenericRead) out |= KEY_READ;
  if (sam & kGenericWrite) out |= KEY_WRITE;
  if (sam & (kGenericAll | kMaximumAllowed)) out |= KEY_ALL_ACCESS;
  return out & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
}

// Compares two names case-insensitively, the same way the store folds names.
bool ieq(const std::u16string& a, const char16_t* b) { return kl::store::fold(a) == kl::store::fold(b); }

// The full path of `sub` below `base`, redirected for the 32-bit view.
Path full_path(const KeyHandle& base, const Path& sub, REGSAM sam) {
  // The base path is already redirected, so a key opened below a redirected handle stays in the
  // 32-bit view.
  Path full = base.path;
  full.insert(full.end(), sub.begin(), sub.end());
  // Without KEY_WOW64_32KEY the path is used unchanged.
  if (!(sam & KEY_WOW64_32KEY)) return full;
  if (base.hive == kl::reg::kHiveLocalMachine) {
    // Only keys below SOFTWARE are moved, and a path that already names the node is left alone.
    // Example: SOFTWARE\Vendor becomes SOFTWARE\WOW6432Node\Vendor, while SOFTWARE alone stays as
    // it is.
    if (full.size() >= 2 && ieq(full[0], u"SOFTWARE") && !ieq(full[1], kWow64Node))
      full.insert(full.begin() + 1, kWow64Node);
  } else if (base.hive == kl::reg::kHiveClassesRoot) {
    // Below the classes root, the node goes first unless the path already starts with it.
    if (!full.empty() && !ieq(full[0], kWow64Node)) full.insert(full.begin(), kWow64Node);
  }
  return full;
}

// Opens the key `sub` below `key` as a handle record (no table entry).
LSTATUS resolve(HKEY key, LPCWSTR sub, REGSAM sam, KeyHandle* out) {
  KeyHandle base;
  if (!lookup(key, &base)) return ERROR_INVALID_HANDLE;
  Path parts;
  // A null subkey counts as empty, meaning the key itself.
  if (!kl::reg::split_path(sub ? sub : u"", &parts)) return ERROR_BAD_PATHNAME;
  KeyHandle h{base.hive, full_path(base, parts, sam), 0, map_generic(sam)};
  LSTATUS rc = static_cast<LSTATUS>(kl::store::transact(Mode::Read, [&](sqlite3* db) {
    // Asking for the key itself reuses its id but still checks that it has not been deleted. Any
    // other path, including one that only redirection changed, is looked up from the hive root,
    // not from the base id.
    if (parts.empty() && h.path == base.path) {  // the key itself
      h.id = base.id;
      return kl::reg::key_alive(db, base.id);
    }
    return kl::reg::find_path(db, h.hive, h.path, &h.id);
  }));
  // `out` is written only on success.
  if (rc == ERROR_SUCCESS) *out = h;
  return rc;
}

// Runs `body` on the key of `key`, after checking the handle has `need`.
LSTATUS with_key(HKEY key, REGSAM need, Mode mode, const std::function<DWORD(sqlite3*, std::int64_t)>& body) {
  KeyHandle h;
  if (!lookup(key, &h)) return ERROR_INVALID_HANDLE;
  // The rights check comes before the store is touched, so a handle lacking the right fails
  // without opening it.
  if ((h.access & need) != need) return ERROR_ACCESS_DENIED;
  return static_cast<LSTATUS>(kl::store::transact(mode, [&](sqlite3* db) {
    // The existence check runs in the same transaction as `body`, so `body` never works on a key
    // that is already gone.
    DWORD rc = kl::reg::key_alive(db, h.id);
    return rc == ERROR_SUCCESS ? body(db, h.id) : rc;
  }));
}

bool is_string_type(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Copies a value's data the way RegQueryValueExW and RegEnumValueW do.
LSTATUS copy_data(const kl::reg::Value& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (type) *type = v.type;
  // With no size pointer only the type is reported. With a size but no buffer only the size is
  // reported.
  if (!dataSize) return ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(v.data.size());
  if (data) {
    // On ERROR_MORE_DATA the required size is reported and the buffer is left untouched.
    if (*dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(data, v.data.data(), size);
    // Windows terminates a string stored without its NUL when there is room.
    if (is_string_type(v.type) && size >= 2 && size % 2 == 0 && *dataSize >= size + 2 &&
        (v.data[size - 1] || v.data[size - 2])) {
      // Example: a REG_SZ "ab" stored as 4 bytes with no NUL, read into a 6-byte buffer, gets its
      // terminator at bytes 4 and 5. The reported size stays 4.
      data[size] = 0;
      data[size + 1] = 0;
    }
  }
  *dataSize = size;
  return ERROR_SUCCESS;
}

// A null name becomes the empty name of the key's default value.
std::u16string_view name_of(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

}  // namespace

extern "C" LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM desired,
                                   SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyHandle base;
  if (!lookup(key, &base)) return ERROR_INVALID_HANDLE;
  Path parts;
  if (!kl::reg::split_path(name_of(subKey), &parts)) return ERROR_BAD_PATHNAME;
  KeyHandle h{base.hive, full_path(base, parts, desired), 0, map_generic(desired)};
  bool created = false;
  LSTATUS rc = static_cast<LSTATUS>(kl::store::transact(Mode::Write, [&](sqlite3* db) {
    // With no subkey (after redirection) the base key itself is opened and reported as existing.
    if (h.path == base.path) {
      h.id = base.id;
      return kl::reg::key_alive(db, base.id);
    }
    // Below a handle, create relative to its key so that a handle to a key
    // that was deleted does not silently recreate it.
    DWORD alive = kl::reg::key_alive(db, base.id);
    if (alive != ERROR_SUCCESS) return alive;
    // The path is created from the hive root. `created` tells whether any component was new.
    return kl::reg::create_path(db, h.hive, h.path, &h.id, &created);
  }));
  // A handle is added only after the transaction committed.
  if (rc != ERROR_SUCCESS) return rc;
  *result = add_handle(h);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyHandle h;
  LSTATUS rc = resolve(key, subKey, desired, &h);
  if (rc != ERROR_SUCCESS) return rc;
  *result = add_handle(h);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegCloseKey(HKEY key) {
  // Predefined keys never get table entries, so closing them always succeeds.
  if (predefined_hive(key)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  return g_handles.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

extern "C" LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                                    LPDWORD dataSize) {
  // A buffer without a size is refused before the store is read.
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  kl::reg::Value v;
  LSTATUS rc = with_key(key, KEY_QUERY_VALUE, Mode::Read, [&](sqlite3* db, std::int64_t id) {
    return kl::reg::get_value(db, id, name_of(valueName), &v);
  });
  if (rc != ERROR_SUCCESS) return rc;
  return copy_data(v, type, data, dataSize);
}

extern "C" LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                                  DWORD dataSize) {
  // Null data with a zero size stores an empty value.
  if (!data && dataSize) return ERROR_NOACCESS;
  return with_key(key, KEY_SET_VALUE, Mode::Write, [&](sqlite3* db, std::int64_t id) {
    return kl::reg::set_value(db, id, name_of(valueName), type, data, dataSize);
  });
}

extern "C" LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  return with_key(key, KEY_SET_VALUE, Mode::Write, [&](sqlite3* db, std::int64_t id) {
    return kl::reg::delete_value(db, id, name_of(valueName));
  });
}

extern "C" LSTATUS RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM view, DWORD) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  KeyHandle target;
  // `view` goes in as the access mask so its WOW64 flag redirects the path. The key is found in
  // one transaction and deleted in a second one.
  LSTATUS rc = resolve(key, subKey, view | KEY_ALL_ACCESS, &target);
  if (rc != ERROR_SUCCESS) return rc;
  return static_cast<LSTATUS>(kl::store::transact(
      Mode::Write, [&](sqlite3* db) { return kl::reg::delete_key(db, target.id); }));
}

// A view of 0 means no redirection.
extern "C" LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return RegDeleteKeyExW(key, subKey, 0, 0); }

extern "C" LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  KeyHandle target;
  LSTATUS rc = resolve(key, subKey, KEY_ALL_ACCESS, &target);
  if (rc != ERROR_SUCCESS) return rc;
  // With a subkey named, that key is removed along with everything below it. With a null or empty
  // subkey, the key stays and only its contents go.
  bool whole = subKey && *subKey;
  return static_cast<LSTATUS>(kl::store::transact(Mode::Write, [&](sqlite3* db) {
    // All deletions share one write transaction, so a failure part-way rolls every one of them
    // back.
    if (whole) return kl::reg::delete_tree(db, target.id);
    // Only the contents: every subkey tree and every value.
    std::vector<std::u16string> subs;
    DWORD r = kl::reg::list_subkeys(db, target.id, &subs);
    for (size_t i = 0; r == ERROR_SUCCESS && i < subs.size(); ++i) {
      std::int64_t child = 0;
      // The id of a key serves as the root of `find_path`, so a one-component path finds a direct
      // child.
      r = kl::reg::find_path(db, target.id, Path{subs[i]}, &child);
      if (r == ERROR_SUCCESS) r = kl::reg::delete_tree(db, child);
    }
    if (r != ERROR_SUCCESS) return r;
    std::vector<kl::reg::Value> values;
    r = kl::reg::list_values(db, target.id, &values);
    for (size_t i = 0; r == ERROR_SUCCESS && i < values.size(); ++i)
      r = kl::reg::delete_value(db, target.id, values[i].name);
    return r;
  }));
}

extern "C" LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD,
                                 LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (!name || !nameChars) return ERROR_INVALID_PARAMETER;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  kl::reg::Value v;
  LSTATUS rc = with_key(key, KEY_QUERY_VALUE, Mode::Read, [&](sqlite3* db, std::int64_t id) {
    std::vector<kl::reg::Value> values;
    DWORD r = kl::reg::list_values(db, id, &values);
    if (r != ERROR_SUCCESS) return r;
    // The list is read again on each call; the index counts values in the order they were first
    // written.
    if (index >= values.size()) return static_cast<DWORD>(ERROR_NO_MORE_ITEMS);
    v = std::move(values[index]);
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  if (rc != ERROR_SUCCESS) return rc;
  // The buffer must also hold the terminator: a 5-character name needs `nameChars` of at least 6.
  // On ERROR_MORE_DATA, `nameChars` is left as it was.
  if (v.name.size() >= *nameChars) return ERROR_MORE_DATA;
  std::memcpy(name, v.name.c_str(), (v.name.size() + 1) * sizeof(WCHAR));
  *nameChars = static_cast<DWORD>(v.name.size());
  // The name has already been written when the data check can still return ERROR_MORE_DATA.
  return copy_data(v, type, data, dataSize);
}

extern "C" LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD,
                                 LPWSTR keyClass, LPDWORD classChars, FILETIME* lastWriteTime) {
  if (!name || !nameChars) return ERROR_INVALID_PARAMETER;
  std::u16string sub;
  LSTATUS rc = with_key(key, KEY_ENUMERATE_SUB_KEYS, Mode::Read, [&](sqlite3* db, std::int64_t id) {
    std::vector<std::u16string> subs;
    DWORD r = kl::reg::list_subkeys(db, id, &subs);
    if (r != ERROR_SUCCESS) return r;
    // Subkeys come in case-insensitive alphabetical order, read again on each call.
    if (index >= subs.size()) return static_cast<DWORD>(ERROR_NO_MORE_ITEMS);
    sub = std::move(subs[index]);
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (sub.size() >= *nameChars) return ERROR_MORE_DATA;
  std::memcpy(name, sub.c_str(), (sub.size() + 1) * sizeof(WCHAR));
  *nameChars = static_cast<DWORD>(sub.size());
  // Keys have no class or write time here, so an empty class and a zero time are reported.
  if (keyClass && classChars && *classChars) keyClass[0] = 0;
  if (classChars) *classChars = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD,
                                    LPDWORD subKeys, LPDWORD maxSubKeyChars, LPDWORD maxClassChars,
                                    LPDWORD values, LPDWORD maxValueNameChars, LPDWORD maxValueBytes,
                                    LPDWORD securityDescriptorBytes, FILETIME* lastWriteTime) {
  std::vector<std::u16string> subs;
  std::vector<kl::reg::Value> vals;
  // Both lists are read in one read transaction, so the counts agree with each other.
  LSTATUS rc = with_key(key, KEY_QUERY_VALUE, Mode::Read, [&](sqlite3* db, std::int64_t id) {
    DWORD r = kl::reg::list_subkeys(db, id, &subs);
    return r == ERROR_SUCCESS ? kl::reg::list_values(db, id, &vals) : r;
  });
  if (rc != ERROR_SUCCESS) return rc;
  DWORD max_sub = 0, max_name = 0, max_data = 0;
  // Name lengths are in characters without the terminator; data sizes are in bytes.
  for (const auto& s : subs) max_sub = std::max(max_sub, static_cast<DWORD>(s.size()));
  for (const auto& v : vals) {
    max_name = std::max(max_name, static_cast<DWORD>(v.name.size()));
    max_data = std::max(max_data, static_cast<DWORD>(v.data.size()));
  }
  if (keyClass && classChars && *classChars) keyClass[0] = 0;
  if (classChars) *classChars = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(subs.size());
  if (maxSubKeyChars) *maxSubKeyChars = max_sub;
  if (maxClassChars) *maxClassChars = 0;
  if (values) *values = static_cast<DWORD>(vals.size());
  if (maxValueNameChars) *maxValueNameChars = max_name;
  if (maxValueBytes) *maxValueBytes = max_data;
  // No security descriptor is kept, so its size is reported as 0.
  if (securityDescriptorBytes) *securityDescriptorBytes = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}
