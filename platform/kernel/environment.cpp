// Environment variables on the POSIX environment, with Windows' case-blind
// names; the user and computer names come from the system configuration.
#include "kernel/environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "kernel/errors.h"
#include "kernel/strings.h"
#include "kernel/system_config.h"

extern char** environ;

namespace {

// Serializes lookups with updates, so a name found by find_name still names the same entry when
// getenv, setenv or unsetenv then uses it.
std::mutex g_env_mutex;

// The POSIX name of the variable whose name equals `name` without regard to
// case: the exact one when set, else the first in the environment.
bool find_name(const std::string& name, std::string& actual) {
  if (getenv(name.c_str())) {
    actual = name;
    return true;
  }
  std::u16string wanted = kl_utf8_to_utf16(name);
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Entries without '=' or with an empty name are skipped.
    if (!eq || eq == *e) continue;
    std::string candidate(*e, static_cast<size_t>(eq - *e));
    // Names compare as UTF-16 with case ignored, so non-ASCII names also match across case.
    if (kl_wcsicmp(kl_utf8_to_utf16(candidate).c_str(), wanted.c_str()) == 0) {
      actual = candidate;
      return true;
    }
  }
  return false;
}

bool valid_name(LPCWSTR name) {
  if (!name || !*name) return false;
  for (LPCWSTR p = name; *p; ++p)
    if (*p == u'=') return false;
  return true;
}

}  // namespace

extern "C" DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buf, DWORD size) {
  if (!valid_name(name)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::u16string value;
  {
    std::lock_guard lock(g_env_mutex);
    std::string actual;
    if (!find_name(kl_utf16_to_utf8(name), actual)) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    // The value is copied while the lock is held, because a later setenv may overwrite the string
    // getenv returned.
    value = kl_utf8_to_utf16(getenv(actual.c_str()));
  }
  // kl_copy_query_result gives 0 for an empty value, so clearing the error tells it apart from a
  // missing variable.
  if (value.empty()) SetLastError(ERROR_SUCCESS);
  return kl_copy_query_result(value, buf, size);
}

extern "C" BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (!valid_name(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(g_env_mutex);
  std::string key = kl_utf16_to_utf8(name);
  std::string actual;
  // An existing variable keeps the case of its stored name, so no second entry that differs only
  // in case is made.
  if (find_name(key, actual)) key = actual;
  if (!value) {
    unsetenv(key.c_str());
    return TRUE;
  }
  if (setenv(key.c_str(), kl_utf16_to_utf8(value).c_str(), 1) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL GetComputerNameW(LPWSTR buf, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name = kl_computer_name();
  DWORD n = kl_copy_query_result(name, buf, *size);
  // A result above the name's length is the needed size, terminator included, which means the
  // buffer was short.
  if (n > name.size()) {
    *size = n;
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  *size = n;
  return TRUE;
}

extern "C" BOOL GetUserNameW(LPWSTR buf, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name = kl_user_name();
  DWORD n = kl_copy_query_result(name, buf, *size);
  *size = static_cast<DWORD>(name.size() + 1);
  if (n > name.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}
