// Placeholders for the macro steps (macro_steps.h): nothing is saved or
// called yet, so nothing is written.
#include "job/macro_steps.h"

void macro_header(DriverPdev*) {}
void macro_end(DriverPdev*) {}
void macro_call(DriverPdev*) {}
