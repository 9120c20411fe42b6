// DrvDisablePDEV and the freeing shared with a failed DrvEnablePDEV. Band
// surfaces are the surface code's to free.
#include "common/model/model_loader.h"
#include "engine/eng_palette.h"
#include "entry/ddi.h"
#include "job/spool_steps.h"
#include "kernel/memory.h"
#include "pdev/pdev_check.h"
#include "pdev/pdev_lifetime.h"
#include "pdev/pdev_pool.h"
#include "softfont/soft_font_table.h"

void free_pdev(DriverPdev* pdev) {
  if (!pdev) return;
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = nullptr;
  output_reset(pdev);
  // A document that never ended leaves no temp file behind.
  spool_delete_temp_file(pdev);
  soft_font_table_free(pdev);
  if (pdev->printerSettings) GlobalFree(pdev->printerSettings);
  if (pdev->modelData) free_model_data(pdev->modelData);
  pdev->printerSettings = nullptr;
  pdev->modelData = nullptr;
  pool_destroy(pdev->pool);
}

KL_EXPORT void DrvDisablePDEV(DHPDEV dhpdev) {
  if (DriverPdev* pdev = checked_pdev(dhpdev)) free_pdev(pdev);
}
