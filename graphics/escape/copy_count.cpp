// SETCOPYCOUNT and the copy maximum. The accepted count becomes the job's
// copy count, which the job header's copies commands are made from, so a
// count set before the first page reaches the printer.
#include <cstring>

#include "escape/escape_codes.h"
#include "kernel/errors.h"

namespace {

constexpr DWORD kCapsPcl = 0x8000;
constexpr DWORD kCapsSmallCounter = 0x2;

bool names_print_processor(const DriverPdev* pdev) {
  return pdev->settings.priv.processor.processorName[0] != 0;
}

}  // namespace

ULONG copy_maximum(const DriverPdev* pdev) {
  const DWORD caps = pdev->settings.priv.printerCaps;
  if ((caps & kCapsPcl) && (caps & kCapsSmallCounter)) return 99;
  return 999;
}

ULONG copy_count_support(const DriverPdev* pdev) {
  if (pdev->settings.priv.printerCaps & kCapsPcl) return copy_maximum(pdev);
  return names_print_processor(pdev) ? 999 : 1;
}

ULONG set_copy_count(DriverPdev* pdev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  if (!pvIn || cjIn == 0) return kEscapeFailed;
  // Both buffers are checked before anything changes: a call that cannot
  // report the count it set leaves the count alone.
  if (cjIn < sizeof(ULONG) || (pvOut && cjOut < sizeof(ULONG))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kEscapeFailed;
  }
  ULONG wanted = 0;
  std::memcpy(&wanted, pvIn, sizeof wanted);
  ULONG copies = wanted < copy_maximum(pdev) ? wanted : copy_maximum(pdev);
  if (copies == 0) copies = 1;
  pdev->copies = static_cast<LONG>(copies);
  pdev->settings.dm.dmCopies = static_cast<short>(copies);
  if (pvOut) std::memcpy(pvOut, &copies, sizeof copies);
  return 1;
}
