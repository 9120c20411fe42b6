// The HP-GL/2 page set-up: the initialisation string (first page of a
// job, and wherever the job rebuilds the printer's state), then on every
// page the picture frame over the imageable area, anchored at the PCL page
// origin and scaled so that one user unit is one device pixel.
#include <cstring>

#include "hpgl/hpgl.h"
#include "job/text_steps.h"
#include "kernel/strings.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "pdev/driver_pdev.h"
#include "pdev/pdev_pool.h"
#include "pdev/settings_derivation.h"
#include "pdev/units.h"

namespace {

// Widths in millimetres with pens 0 and 1 at the thinnest, the four
// user-defined line types, solid lines, round ends with mitred joins,
// pen 1, and white parts of fills opaque.
constexpr char kInitialisation[] =
    "INWU0PW0,0PW0,1UL1,60,40UL2,12.5,12.5,12.5,12.5,12.5,12.5,12.5,12.5UL3,40,25,10,25"
    "UL4,35,15,10,15,10,15LT0,10,1LTLA1,4,2,1SP1TR0";
static_assert(sizeof kInitialisation - 1 == 128);

constexpr LONG kLetterHeightMicrometres = 279400;

LONG device_resolution(const DriverPdev* pdev) {
  const LONG r = pdev->settings.dm.dmPrintQuality;
  return r > 0 ? r : 300;
}

// A model length as decipoints, through tenths of a millimetre.
LONG decipoints(LONG modelLength) {
  const LONG tenths = model_to_micrometres(modelLength) / 100;
  return MulDiv(tenths, 720, 254);
}

BOOL write_frame(DriverPdev* pdev) {
  const PageGeometry& g = pdev->page;
  const LONG w = decipoints(g.imageable[2] - g.imageable[0]);
  LONG h = decipoints(g.imageable[3] - g.imageable[1]);
  if ((pdev->settings.priv.printerCaps & 0x100) && model_to_micrometres(g.height) == kLetterHeightMicrometres) --h;
  BOOL ok = output_write_string(pdev, "\x1b*p0x0Y");
  ok = ok && escape_two_numbers(pdev, '*', 'c', w, 'x', h, 'Y');
  ok = ok && output_write_string(pdev, "\x1b*c0T");
  ok = ok && hpgl_printf(pdev, "IP0,0,1016,1016");
  if (pdev->halfResolution == 600) return ok && hpgl_printf(pdev, "SC0,1200,0,1200;");
  const LONG r = device_resolution(pdev);
  return ok && hpgl_printf(pdev, "SC0,%d,0,%d;", r, r);
}

}  // namespace

bool hpgl_mode(const DriverPdev* pdev) { return pdev->settings.priv.gmode != 0 && pdev_is_pcl(pdev); }

bool hpgl_vectors(const DriverPdev* pdev) {
  return hpgl_mode(pdev) && !pdev->pagesPerSheet && !pdev->posterTiles && !pdev_fit_to_paper(pdev) &&
         pdev->logicalResolution == static_cast<ULONG>(device_resolution(pdev));
}

LONG hpgl_page_height(const DriverPdev* pdev) {
  return model_to_pixels(pdev->page.imageable[3] - pdev->page.imageable[1], device_resolution(pdev));
}

BOOL hpgl_page_setup(DriverPdev* pdev, bool firstPage) {
  if (!hpgl_mode(pdev)) return TRUE;
  // A new page starts without this driver's polygon in the printer; the
  // initialisation also resets the window.
  pdev->hpgl.polygonCurrent = 0;
  if (firstPage) {
    if (!hpgl_printf(pdev, "%s", kInitialisation)) return FALSE;
    pdev->hpgl.windowActive = 0;
  }
  pdev->hpgl.framedPage = pdev->pageNumber + 1;
  return write_frame(pdev);
}

BOOL hpgl_page_frame(DriverPdev* pdev) {
  if (pdev->hpgl.framedPage == pdev->pageNumber + 1) return TRUE;
  return hpgl_page_setup(pdev, false);
}

// The job's HP-GL/2 initialisation (job/text_steps.h).
void hpgl_initialise(DriverPdev* pdev) { hpgl_page_setup(pdev, true); }

void hpgl_forget_state(DriverPdev* pdev) {
  pdev->hpgl.windowActive = 1;
  pdev->hpgl.polygonCurrent = 0;
  pool_free(pdev->pool, pdev->hpgl.pattern);
  pdev->hpgl.pattern = nullptr;
}
