// ENCAPSULATED_POSTSCRIPT: an application's EPS placed on the page.
//
// A PCL printer cannot read PostScript, so the EPS is sent only to a model
// that names its way into its PostScript interpreter (the model's
// JCLToPSInterpreter), between two language switches:
//
//   UEL, the model's switch into PostScript,
//   save, showpage made harmless for the EPS,
//   the matrix from device pixels to PostScript's default space,
//   the clip in device pixels,
//   "[a b c d tx ty] concat" taking the bounding box onto the target,
//   the EPS text,
//   restore, showpage
//   UEL, "@PJL ENTER LANGUAGE=PCL", the job's unit, resolution and page
//   setup again, the HP-GL/2 set-up in HP-GL/2 mode.
//
// Leaving PCL ends its page on the printer, so the EPS prints on a sheet of
// its own. Everything is checked before the first byte goes out: a block
// that is short or longer than its call, a level above the model's, a
// printer without PostScript, a page the matrix cannot describe (landscape
// swap, a page turned by half a turn, N-up, poster, fit to paper) or a
// bounding box that is missing or has no area fails the call and sends
// nothing.
#include <cstring>

#include "common/model/model_data.h"
#include "common/model/model_layout.h"
#include "escape/bounding_box.h"
#include "escape/escape_codes.h"
#include "job/job_header.h"
#include "job/text_steps.h"
#include "kernel/errors.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "page/page_setup.h"
#include "pdev/settings_derivation.h"

namespace {

constexpr ULONG kEpsHeaderSize = 32;
constexpr char kUel[] = "\x1b%-12345X";
constexpr char kBackToPcl[] = "\x1b%-12345X@PJL ENTER LANGUAGE=PCL\n";
constexpr ULONG kClipRectsPerEnum = 16;

struct EpsHeader {
  DWORD total;
  DWORD level;
  LONG points[6];  // p0, p1, p2 in 28.4
};
static_assert(sizeof(EpsHeader) == kEpsHeaderSize);

const char* postscript_switch(const DriverPdev* pdev) {
  return pdev->modelData ? text_or_empty(pdev->modelData->jclToPSInterpreter) : "";
}

bool level_allowed(const DriverPdev* pdev, DWORD needed) {
  const DWORD model = pdev->modelData ? pdev->modelData->languageLevel : 0;
  return model >= needed || (model == 0 && needed <= 1);
}

BOOL write_rect_path(DriverPdev* pdev, const RECTL& r) {
  return output_printf(pdev, "%d %d moveto %d %d lineto %d %d lineto %d %d lineto closepath\n", r.left,
                       r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom) >= 0;
}

// The clip as a PostScript path of rectangles, in device pixels.
BOOL write_clip(DriverPdev* pdev, CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return TRUE;
  BOOL ok = output_write_string(pdev, "newpath\n");
  bool enumerated = false;
  if (pco->iDComplexity == DC_COMPLEX &&
      CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0) != 0) {
    struct {
      ULONG c;
      RECTL rects[kClipRectsPerEnum];
    } chunk;
    BOOL more = TRUE;
    while (more && ok) {
      chunk.c = 0;
      more = CLIPOBJ_bEnum(pco, sizeof chunk, reinterpret_cast<ULONG*>(&chunk));
      if (!more && chunk.c == 0 && !enumerated) break;  // not enumerable: its bounds serve
      enumerated = true;
      for (ULONG i = 0; i < chunk.c && i < kClipRectsPerEnum && ok; ++i) ok = write_rect_path(pdev, chunk.rects[i]);
    }
  }
  if (!enumerated && ok) ok = write_rect_path(pdev, pco->rclBounds);
  return ok && output_write_string(pdev, "clip newpath\n");
}

// Device pixels (origin at the imageable area's top-left, y down) to
// PostScript's default space (points from the sheet's lower-left, y up).
// Model lengths are 1/18432 inch, so 256 of them make a point.
BOOL write_device_matrix(DriverPdev* pdev) {
  const LONG r = pdev->settings.dm.dmPrintQuality > 0 ? pdev->settings.dm.dmPrintQuality : 300;
  return output_printf(pdev, "[72 %d div 0 0 72 %d div neg %d 256 div %d 256 div] concat\n", r, r,
                       pdev->page.imageable[0], pdev->page.imageable[3]) >= 0;
}

BOOL write_postscript(DriverPdev* pdev, CLIPOBJ* pco, const LONG m[6], const BYTE* eps, DWORD size) {
  const char* enter = postscript_switch(pdev);
  const std::size_t n = std::strlen(enter);
  BOOL ok = output_write_string(pdev, kUel);
  ok = ok && output_write(pdev, enter, static_cast<DWORD>(n));
  if (ok && enter[n - 1] != '\n') ok = output_write_string(pdev, "\n");
  ok = ok && output_write_string(pdev, "save /showpage {} def\n");
  ok = ok && write_device_matrix(pdev);
  ok = ok && write_clip(pdev, pco);
  ok = ok && output_write_string(pdev, "[");
  ok = ok && write_number_list(pdev, 6, m[0], m[1], m[2], m[3], m[4], m[5]);
  ok = ok && output_write_string(pdev, "] concat\n");
  ok = ok && output_write(pdev, eps, size);
  return ok && output_write_string(pdev, "\nrestore showpage\n");
}

// PCL starts afresh after the switch back: the job's settings again.
BOOL restore_pcl(DriverPdev* pdev) {
  BOOL ok = output_write_string(pdev, kBackToPcl);
  if (ok) write_resolution_change(pdev);
  ok = ok && pcl_page_setup(pdev, PAGE_SETUP_OTHER);
  if (ok && pdev->settings.priv.gmode) hpgl_initialise(pdev);
  forget_printer_context(pdev);
  pdev->out.currentContext = CONTEXT_PCL;
  return ok && !(pdev->jobFlags & JOB_WRITE_ERROR);
}

ULONG fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

bool eps_supported(const DriverPdev* pdev) {
  return pdev_is_pcl(pdev) && postscript_switch(pdev)[0] != 0 && !pdev->landscapeSwap &&
         !pdev_page_turned(pdev) && !pdev->pagesPerSheet && !pdev->posterTiles && !pdev_fit_to_paper(pdev);
}

ULONG place_eps(DriverPdev* pdev, CLIPOBJ* pco, ULONG cjIn, const void* pvIn) {
  EpsHeader h{};
  if (!pvIn || cjIn <= kEpsHeaderSize) return fail(ERROR_INVALID_PARAMETER);
  std::memcpy(&h, pvIn, sizeof h);
  if (h.total <= kEpsHeaderSize || h.total > cjIn) return fail(ERROR_INVALID_PARAMETER);
  if (!level_allowed(pdev, h.level) || !eps_supported(pdev)) return fail(ERROR_NOT_SUPPORTED);

  const BYTE* eps = static_cast<const BYTE*>(pvIn) + kEpsHeaderSize;
  const DWORD size = h.total - kEpsHeaderSize;
  BoundingBox box{};
  if (!find_bounding_box(reinterpret_cast<const char*>(eps), size, &box)) return fail(ERROR_INVALID_PARAMETER);
  const EpsCorners corners{h.points[0] / 16.0f, h.points[1] / 16.0f, h.points[2] / 16.0f,
                           h.points[3] / 16.0f, h.points[4] / 16.0f, h.points[5] / 16.0f};
  LONG m[6];
  if (!eps_matrix(box, corners, m)) return fail(ERROR_INVALID_PARAMETER);
  if (pdev->jobFlags & JOB_WRITE_ERROR) return 0;

  const BYTE wasEnabled = pdev->out.outputEnabled;
  BOOL ok = output_flush(pdev);
  pdev->out.outputEnabled = 1;
  // PostScript goes out as it is, whatever language the stream last wrote.
  pdev->out.currentContext = CONTEXT_PCL;
  ok = ok && write_postscript(pdev, pco, m, eps, size);
  ok = restore_pcl(pdev) && ok;
  ok = output_flush(pdev) && ok;
  pdev->out.outputEnabled = wasEnabled;
  return ok ? 1 : 0;
}
