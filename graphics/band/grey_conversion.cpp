// Placeholder for the grey conversion (grey_conversion.h).
#include "band/grey_conversion.h"

#include "kernel/errors.h"

bool grey_to_mono(DriverPdev*, SURFOBJ*, SURFOBJ*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}
