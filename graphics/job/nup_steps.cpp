// Placeholders for N-up and poster composition (nup_steps.h). No sheet is
// opened, so a job with pages per sheet prints its pages one to a sheet.
#include "job/nup_steps.h"

void nup_reset(DriverPdev*) {}
bool nup_sheet_open(const DriverPdev*) { return false; }
bool nup_sheet_settings_changed(const DriverPdev*) { return false; }
BOOL nup_open_sheet(DriverPdev*) { return TRUE; }
void nup_emit_sheet(DriverPdev*) {}
void nup_delete_sheet(DriverPdev*) {}
void nup_compose_band(DriverPdev*, SURFOBJ*) {}
void poster_compose(DriverPdev*, SURFOBJ*) {}
