// The text and vector resets at the job's boundaries (text_steps.h).
#include "job/text_steps.h"

#include "pdev/driver_pdev.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_table.h"

void fonts_reset_for_document(DriverPdev* pdev) {
  // The printer's soft fonts ended with the last job.
  soft_font_table_reset(pdev);
  pdev->text.mainSelection = {-1, 0};
  pdev->text.overlaySelection = {-1, 0};
}

// Pages reordered for two-sided printing: each page downloads what it uses.
void fonts_reset_for_page(DriverPdev* pdev) { purge_soft_fonts(pdev, 0); }
void text_reset_for_page(DriverPdev*) {}
