// DrvStrokePath, DrvFillPath and DrvStrokeAndFillPath: lines, curves and
// filled paths are drawn by the engine into the band and leave as raster,
// in HP-GL/2 mode as in raster mode. The driver's own part is the
// enlarged pattern brush of path fills when brush patterns are on
// (transfer/enlarge_pattern.h). DrvLineTo is not hooked: GDI sends lines
// here as paths.
//
// Once a write to the spooler has failed in the job, nothing more is drawn
// and each handler returns FALSE without an error of its own, which GDI
// takes as "draw it yourself" onto a band that is never sent.
#include "engine/eng_path.h"
#include "entry/ddi.h"
#include "pdev/pdev_check.h"
#include "transfer/enlarge_pattern.h"

namespace {

bool output_failed(const DriverPdev* pdev) { return (pdev->jobFlags & JOB_WRITE_ERROR) != 0; }

bool enlarged_fill(DriverPdev* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, MIX mix,
                   FLONG options) {
  if (!(pdev->settings.priv.privFlags & PRIV_BRUSH_PATTERN) || !ppo || !pbo) return false;
  return enlarge_pattern_fill(pdev, pso, ppo, pco, pbo, mix, options);
}

}  // namespace

KL_EXPORT BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                             POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  if (output_failed(pdev)) return FALSE;
  return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

KL_EXPORT BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                           FLONG flOptions) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  if (output_failed(pdev)) return FALSE;
  if (enlarged_fill(pdev, pso, ppo, pco, pbo, mix, flOptions)) return TRUE;
  return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

KL_EXPORT BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                    LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                    FLONG flOptions) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  if (output_failed(pdev)) return FALSE;
  if (enlarged_fill(pdev, pso, ppo, pco, pboFill, mixFill, flOptions))
    return EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
  return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
}
