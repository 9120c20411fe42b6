// A code module for the loader tests. It reports what ran through
// environment variables, which outlive the module's unloading:
//   KL_TEST_CODE_RAN   set by its static initialisation
//   KL_TEST_ATTACH     the instance handle its entry got with PROCESS_ATTACH
//   KL_TEST_DETACH     the same for PROCESS_DETACH
// KL_TEST_FAIL_ATTACH makes the entry refuse the attach.
#include <cstdio>
#include <cstdlib>

#include "kernel/export.h"
#include "kernel/modules.h"

namespace {

void report(const char* name, const void* value) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", value);
  setenv(name, text, 1);
}

BOOL test_module_entry(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    report("KL_TEST_ATTACH", instance);
    return std::getenv("KL_TEST_FAIL_ATTACH") ? FALSE : TRUE;
  }
  if (reason == DLL_PROCESS_DETACH) report("KL_TEST_DETACH", instance);
  return TRUE;
}

const KlModuleEntryRegistration kEntryRegistration(test_module_entry);

struct RanMarker {
  RanMarker() { setenv("KL_TEST_CODE_RAN", "1", 1); }
} const kRanMarker;

}  // namespace

KL_EXPORT int test_module_answer() { return 42; }
