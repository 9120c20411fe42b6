// FindResourceW and friends, and LoadStringW/A, on the resource table of a
// module (kernel/resource_table.h). An HRSRC is the address of one entry of
// the module's checked table; the data an HGLOBAL stands for is inside the
// table's bytes, so every pointer handed out has been bounds-checked.
#include "kernel/resources.h"

#include <cstring>
#include <string>

#include "kernel/codepage.h"
#include "kernel/errors.h"
#include "kernel/module_registry.h"

namespace {

constexpr WORD kStringsPerBlock = 16;

DWORD error_for(KlResourceLookup r) {
  switch (r) {
    case KlResourceLookup::NoTable: return ERROR_RESOURCE_DATA_NOT_FOUND;
    case KlResourceLookup::TypeMissing: return ERROR_RESOURCE_TYPE_NOT_FOUND;
    case KlResourceLookup::NameMissing: return ERROR_RESOURCE_NAME_NOT_FOUND;
    case KlResourceLookup::LanguageMissing: return ERROR_RESOURCE_LANG_NOT_FOUND;
    case KlResourceLookup::Found: break;
  }
  return ERROR_SUCCESS;
}

HRSRC find(HMODULE module, LPCWSTR type, LPCWSTR name, int language) {
  const KlResourceTable* table = kl_module_resource_table(module);
  if (!table) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  KlResourceKey type_key, name_key;
  if (!kl_resource_key(type, type_key)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!kl_resource_key(name, name_key)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const KlResourceEntryView* entry = nullptr;
  KlResourceLookup result = table->find(type_key, name_key, language, &entry);
  if (result != KlResourceLookup::Found) {
    SetLastError(error_for(result));
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<KlResourceEntryView*>(entry));
}

// The table an HRSRC belongs to: the given module's, or with no module any
// loaded module's. Null (and the error set) for a foreign handle.
const KlResourceTable* table_of(HMODULE module, HRSRC resource) {
  const KlResourceTable* table =
      module ? kl_module_resource_table(module) : kl_resource_table_owning(resource);
  if (!table || !resource || !table->owns(resource)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return table;
}

// String `id`: its counted text in its block, or false when absent (empty
// strings count as absent, as on Windows).
bool find_string(HINSTANCE module, UINT id, const WCHAR** text, int* length) {
  if (id > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  HRSRC block = FindResourceW(
      module, MAKEINTRESOURCEW(static_cast<WORD>((id >> 4) + 1)), RT_STRING);
  if (!block) return false;
  auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module, block)));
  DWORD size = SizeofResource(module, block);
  if (!p) return false;
  DWORD at = 0;
  for (UINT i = 0; i < kStringsPerBlock; ++i) {
    if (size - at < 2) break;
    DWORD count = p[at] | (p[at + 1] << 8);
    at += 2;
    if ((size - at) / 2 < count) break;  // damaged block
    if (i == (id & (kStringsPerBlock - 1))) {
      *text = reinterpret_cast<const WCHAR*>(p + at);
      *length = static_cast<int>(count);
      return count > 0;
    }
    at += 2 * count;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return false;
}

}  // namespace

extern "C" HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return find(module, type, name, -1);
}

extern "C" HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return find(module, type, name, language == 0 ? -1 : language);
}

extern "C" HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const KlResourceTable* table = table_of(module, resource);
  if (!table) return nullptr;
  const auto* entry = reinterpret_cast<const KlResourceEntryView*>(resource);
  return const_cast<BYTE*>(table->data(*entry));
}

extern "C" LPVOID LockResource(HGLOBAL data) { return data; }

extern "C" DWORD SizeofResource(HMODULE module, HRSRC resource) {
  if (!table_of(module, resource)) return 0;
  return reinterpret_cast<const KlResourceEntryView*>(resource)->dataSize;
}

extern "C" BOOL FreeResource(HGLOBAL) { return FALSE; }

extern "C" int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WCHAR* text = nullptr;
  int length = 0;
  bool found = find_string(module, id, &text, &length);
  if (bufferMax == 0) {
    const WCHAR* result = found ? text : nullptr;
    std::memcpy(buffer, &result, sizeof result);
    return found ? length : 0;
  }
  int n = found ? (length < bufferMax - 1 ? length : bufferMax - 1) : 0;
  if (n > 0) std::memcpy(buffer, text, static_cast<std::size_t>(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}

extern "C" int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = 0;
  const WCHAR* text = nullptr;
  int length = 0;
  if (!find_string(module, id, &text, &length)) return 0;
  // Convert the whole string, then keep what fits in front of the terminator.
  int needed = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return 0;
  std::string ansi(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), needed, nullptr, nullptr);
  int n = needed < bufferMax - 1 ? needed : bufferMax - 1;
  std::memcpy(buffer, ansi.data(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}
