// Reading and defaulting KLSPOOL's per-user settings (dialog_timeouts.h).
#include "dialog_timeouts.h"

#include "kernel/errors.h"
#include "kernel/locale.h"
#include "registry/winreg.h"

namespace spool_dialogs {

namespace {

// This key sits under HKEY_CURRENT_USER, so each user's values are separate.
constexpr char16_t kKey[] = u"Software\\velmora\\klsplprc";
constexpr DWORD kUnset = 0xFFFFFFFF;

// The value, or `fallback` written in its place when it is missing or
// not a DWORD.
DWORD read_or_write(HKEY key, const char16_t* name, DWORD fallback) {
  DWORD type = 0, value = 0, size = sizeof value;
  // A value is only accepted if it is a REG_DWORD of exactly 4 bytes. Otherwise the fallback is
  // written over it and returned; the result of the write is not checked.
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof value)
    return value;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&fallback), sizeof fallback);
  return fallback;
}

}  // namespace

DialogTimeouts load_dialog_timeouts() {
  DialogTimeouts t;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return t;
  // The result is discarded; this only makes sure the value exists.
  read_or_write(key, u"countryCode", GetUserDefaultLangID());
  t.raw = read_or_write(key, u"RawDlgTimeout", 0);
  t.error = read_or_write(key, u"ErrDlgTimeout", kDefaultErrorTimeout);
  // read_or_write keeps a stored 0xFFFFFFFF because it is a valid DWORD, so it has to be replaced
  // here, both in memory and in the registry.
  if (t.error == kUnset) {
    t.error = kDefaultErrorTimeout;
    RegSetValueExW(key, u"ErrDlgTimeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&t.error), sizeof t.error);
  }
  RegCloseKey(key);
  return t;
}

}  // namespace spool_dialogs
