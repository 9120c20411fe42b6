// Registry keys and values inside a store transaction: the tree of keys
// (case-insensitive names, three hives with fixed ids) and the values of a
// key, stored as given. Internal to the platform; the Reg* functions and
// the spooler's printer data are built on it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/windef.h"

namespace kl::reg {

constexpr std::int64_t kHiveLocalMachine = 1;
constexpr std::int64_t kHiveCurrentUser = 2;
constexpr std::int64_t kHiveClassesRoot = 3;

// Longest key name component and value name, in characters.
constexpr size_t kMaxKeyNameChars = 255;
constexpr size_t kMaxValueNameChars = 16383;

using Path = std::vector<std::u16string>;

// Splits "a\b\c" into components; a trailing backslash is allowed. False
// (ERROR_BAD_PATHNAME) for empty inner components or over-long names.
bool split_path(std::u16string_view text, Path* out);

// Each returns ERROR_SUCCESS or a Windows error code.
DWORD key_alive(sqlite3* db, std::int64_t id);  // ERROR_KEY_DELETED when gone
DWORD find_path(sqlite3* db, std::int64_t root, const Path& path, std::int64_t* id);
DWORD create_path(sqlite3* db, std::int64_t root, const Path& path, std::int64_t* id, bool* created);
// Deletes one key without subkeys (ERROR_ACCESS_DENIED when it has some).
DWORD delete_key(sqlite3* db, std::int64_t id);
// Deletes the key, its values and everything below it.
DWORD delete_tree(sqlite3* db, std::int64_t id);

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

DWORD get_value(sqlite3* db, std::int64_t key, std::u16string_view name, Value* out);
DWORD set_value(sqlite3* db, std::int64_t key, std::u16string_view name, DWORD type,
                const BYTE* data, size_t size);
DWORD delete_value(sqlite3* db, std::int64_t key, std::u16string_view name);
// Values in the order they were first written.
DWORD list_values(sqlite3* db, std::int64_t key, std::vector<Value>* out);
// Subkey names in case-insensitive alphabetical order.
DWORD list_subkeys(sqlite3* db, std::int64_t key, std::vector<std::u16string>* out);

}  // namespace kl::reg
