// The common start of the FONTOBJ queries.
#include "font/realized_face.h"

#include "font/device_fonts.h"
#include "kernel/errors.h"
#include "pdev/pdev_check.h"

// A null pfo fails like a bad index; a missing transform returns false without setting an error.
bool realize_face(DHPDEV dhpdev, FONTOBJ* pfo, RealizedFace* out) {
  DriverPdev* pdev = checked_pdev(dhpdev);
  if (!pdev) return false;
  void* record = pfo ? device_face(pdev, pfo->iFace) : nullptr;
  if (!record) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo);
  if (!xo) return false;
  *out = {pdev, record, xo};
  return true;
}
