// The raster method of a composed surface.
#include "nup/sheet_output.h"

#include "band/raster_targets.h"
#include "pdev/driver_pdev.h"
#include "pdev/settings_derivation.h"

void send_composed(DriverPdev* pdev, SURFOBJ* so, const BandPlacement& place) {
  // Only the deferred-eject bit is kept; the last line puts it back after the method has run, so
  // any change the band methods make to that bit is undone, while every other job flag they
  // changed stays as they left it.
  const DWORD deferred = pdev->jobFlags & JOB_EJECT_DEFERRED;
  // A placement resolution of 0 falls back to the settings' print quality; only exactly 1200 picks
  // the 1200-dpi row method.
  const LONG r = place.resolution ? place.resolution : pdev->settings.dm.dmPrintQuality;
  if (!pdev_is_pcl(pdev)) {
    band_hbp_raster(pdev, so, place);
  } else {
    band_raster_start(pdev);
    if (band_advanced_allowed(pdev)) {
      band_advanced_transfer(pdev, so, place);
    } else if (r == 1200) {
      band_row_method_1200(pdev, so, place);
    } else {
      band_row_method(pdev, so, place);
    }
  }
  pdev->jobFlags = (pdev->jobFlags & ~JOB_EJECT_DEFERRED) | deferred;
}

BandPlacement whole_surface_placement(LONG rows, bool bottomUp, LONG resolution) {
  BandPlacement p{};
  p.index = 0;
  p.count = 1;
  p.size = rows;
  p.rows = rows;
  p.pageOffset = 0;
  p.pageExtent = rows;
  p.landscape = false;
  p.bottomUp = bottomUp;
  p.firstBand = true;
  p.lastBand = true;
  p.positionX = false;
  p.position = 0;
  p.resolution = resolution;
  return p;
}
