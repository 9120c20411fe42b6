// Placeholder for the grey conversion (grey_conversion.h).
#include "band/grey_conversion.h"

void grey_to_mono(DriverPdev*, SURFOBJ*, SURFOBJ*) {}
