// PageGeometry of a paper: the form lookup of the settings' paper against
// the model's papers, the default paper when it is not found, the
// imageable area for the portrait or the landscape layout, and the
// orientation rule that turns a geometry to landscape.
#pragma once

#include "pdev/driver_pdev.h"

struct PaperOption;

// Fills `out` for paper `code` (dmPaperSize is replaced for the lookup and
// restored, with dmFormName). Falls back to the model's default paper;
// FALSE when neither exists.
BOOL load_page_geometry(DriverPdev* pdev, SHORT code, PageGeometry* out);
// The model's PageSize record of a geometry, or null (custom size).
const PaperOption* geometry_paper(const DriverPdev* pdev, const PageGeometry& g);
// Whether the model gives the paper its own landscape imageable area
// (in the turned layout).
bool has_landscape_area(const PaperOption* p);
// Reloads the imageable area and printer offsets: the landscape area while
// the landscape swap is on, else the portrait one; the whole sheet for the
// custom size.
void reload_imageable(const DriverPdev* pdev, PageGeometry* g);
// Turns `g` to landscape when the settings ask for it.
void apply_orientation_rule(const DriverPdev* pdev, PageGeometry* g);
