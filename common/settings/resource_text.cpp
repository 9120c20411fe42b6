// Reading string resources for the defaults.
#include "common/settings/resource_text.h"

#include "kernel/resources.h"

int load_resource_text(HMODULE module, UINT id, LPWSTR buffer, int cap) {
  if (buffer == nullptr || cap <= 0) return 0;
  buffer[0] = 0;
  // A null module would mean the program's own table; the defaults then
  // keep their built-in texts instead.
  if (module == nullptr) return 0;
  const int length = LoadStringW(module, id, buffer, cap);
  if (length <= 0) buffer[0] = 0;
  return length > 0 ? length : 0;
}
