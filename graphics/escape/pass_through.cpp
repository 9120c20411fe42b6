// PASSTHROUGH: an application's own printer bytes, sent unchanged between
// the driver's. The driver cannot know what they did to the printer (moved
// the cursor, chose a font or a compression mode, entered HP-GL/2), so
// afterwards it states all of that again before it relies on it.
#include <cstring>

#include "escape/escape_codes.h"
#include "hpgl/hpgl.h"
#include "kernel/errors.h"
#include "output/output_stream.h"

void forget_printer_context(DriverPdev* pdev) {
  pdev->raster.cursorX = -1;
  pdev->raster.cursorY = -1;
  pdev->raster.lastMode = -1;
  pdev->cachedFontId = -1;
  text_state_forget(&pdev->text);
  pdev->out.currentContext = CONTEXT_UNKNOWN;
  hpgl_forget_state(pdev);
}

ULONG pass_through(DriverPdev* pdev, ULONG cjIn, const void* pvIn) {
  WORD count = 0;
  if (pvIn && cjIn > 1) std::memcpy(&count, pvIn, sizeof count);
  if (!pvIn || cjIn <= 1 || cjIn - 2 < count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kEscapeFailed;
  }
  if (pdev->jobFlags & JOB_WRITE_ERROR) return count;
  OutputStream& out = pdev->out;
  const BYTE wasEnabled = out.outputEnabled;
  BOOL ok = output_flush(pdev);
  out.outputEnabled = 1;
  // The bytes go in whatever language the printer is in: no switch.
  const BYTE wanted = out.wantedContext;
  out.wantedContext = out.currentContext;
  if (ok) ok = output_write(pdev, static_cast<const BYTE*>(pvIn) + 2, count);
  out.wantedContext = wanted;
  if (ok) ok = output_flush(pdev);
  out.outputEnabled = wasEnabled;
  if (count) forget_printer_context(pdev);
  return ok ? count : kEscapeFailed;
}
