/*
 * Validates a device context before a handler uses it. The pointer must be non-null and carry
 * kDriverPdevSignature at both ends; otherwise the last error is set to ERROR_INVALID_PARAMETER
 * and null is returned.
 */
#include "pdev/pdev_check.h"

#include "kernel/errors.h"

bool pdev_signatures_hold(const DriverPdev* pdev) {
  return pdev && pdev->leadingSignature == kDriverPdevSignature &&
         pdev->trailingSignature == kDriverPdevSignature;
}

DriverPdev* checked_pdev(DHPDEV dhpdev) {
  auto* pdev = reinterpret_cast<DriverPdev*>(dhpdev);
  if (!pdev_signatures_hold(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

DriverPdev* checked_pdev(const SURFOBJ* surface) {
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return checked_pdev(surface->dhpdev);
}
