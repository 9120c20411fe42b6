// Handlers whose work is not built yet. Each performs the entry check and
// then fails with ERROR_CALL_NOT_IMPLEMENTED, so nothing claims success for
// work it does not do. A handler leaves this file for the file of its own
// concern when that concern is built.
#include "entry/ddi.h"
#include "kernel/errors.h"
#include "pdev/pdev_check.h"

namespace {
// The failure value after the entry check: a bad record keeps the check's
// ERROR_INVALID_PARAMETER, a good one reports the missing work.
template <typename T>
T not_built(DriverPdev* pdev, T failure) {
  if (pdev) SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return failure;
}
}  // namespace

KL_EXPORT BOOL DrvTextOut(SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                          BRUSHOBJ*, POINTL*, MIX) {
  return not_built(checked_pdev(pso), FALSE);
}
