// Clip regions in HP-GL/2 terms: a rectangle becomes the input window, a
// complex region its outline as a polygon, and a trivial clip resets a
// window left from before. Only in HP-GL/2 mode: a raster job must carry
// no HP-GL/2.
#include <memory>

#include "engine/clipobj.h"
#include "engine/pathobj.h"
#include "hpgl/hpgl.h"
#include "output/command_format.h"
#include "pdev/driver_pdev.h"

namespace {

struct PathDeleter {
  void operator()(PATHOBJ* p) const { EngDeletePath(p); }
};

bool inside(const RECTL& r, const RECTL& bounds) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

BOOL reset_window(DriverPdev* pdev) {
  if (!pdev->hpgl.windowActive) return TRUE;
  if (!hpgl_printf(pdev, "IW")) return FALSE;
  pdev->hpgl.windowActive = 0;
  return TRUE;
}

}  // namespace

BOOL hpgl_set_clip(DriverPdev* pdev, CLIPOBJ* pco, const RECTL* target) {
  if (!pco || !hpgl_vectors(pdev)) return FALSE;
  switch (pco->iDComplexity) {
    case DC_TRIVIAL:
      pdev->hpgl.polygonCurrent = 0;
      reset_window(pdev);
      return FALSE;
    case DC_RECT: {
      pdev->hpgl.polygonCurrent = 0;
      // A window that does not cut the target is not needed; one left from
      // an earlier clip would cut it wrongly.
      if (target && inside(*target, pco->rclBounds)) return reset_window(pdev);
      const RECTL& b = pco->rclBounds;
      const LONG h = hpgl_page_height(pdev);
      if (!hpgl_printf(pdev, "IW%d,%d,%d,%d", b.left, h - b.bottom, b.right, h - b.top)) return FALSE;
      pdev->hpgl.windowActive = 1;
      return TRUE;
    }
    case DC_COMPLEX: {
      // The outline is the whole clip: a window left from before would
      // cut it further.
      std::unique_ptr<PATHOBJ, PathDeleter> path(CLIPOBJ_ppoGetPath(pco));
      if (!path || !reset_window(pdev)) return FALSE;
      return hpgl_path_polygon(pdev, path.get());
    }
    default: return FALSE;
  }
}
