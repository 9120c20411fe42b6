// Text and vector state the job resets at its boundaries: the device font
// and download state of a new document, the per-page text state, and the
// HP-GL/2 initialisation after the page setup. Filled in by the font, text
// and vector work; until then they write nothing and keep no state.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

void fonts_reset_for_document(DriverPdev* pdev);
void fonts_reset_for_page(DriverPdev* pdev);
void text_reset_for_page(DriverPdev* pdev);
// HP-GL/2 initialisation and frame in HP-GL/2 mode (hpgl/hpgl.h).
void hpgl_initialise(DriverPdev* pdev);
