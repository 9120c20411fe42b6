// Drawing a metafile as a page: fit, playback and its report.
#include "host/metafile_page.h"

#include <algorithm>
#include <cmath>

#include "gdi/metafile.h"
#include "kernel/errors.h"

// For example, an A4 frame of 21000 x 29700 at 600 dpi is 4960.6 x 7015.7 pixels. On a 4800 x 6600
// page the scale is min(0.968, 0.941). The result is 4667 x 6600 at left 66, top 0.
RECT fit_frame(LONG width_hmm, LONG height_hmm, const PageInfo& page) {
  // A frame of zero or negative size counts as 1, so the division below never meets zero.
  const double w = std::max<LONG>(width_hmm, 1), h = std::max<LONG>(height_hmm, 1);
  // The frame's size at the device's resolution decides the aspect.
  const double pw = w * page.dpi_x / 2540.0, ph = h * page.dpi_y / 2540.0;
  const double scale = std::min(page.width / pw, page.height / ph);
  const LONG fw = static_cast<LONG>(std::lround(pw * scale)), fh = static_cast<LONG>(std::lround(ph * scale));
  const LONG left = (page.width - fw) / 2, top = (page.height - fh) / 2;
  return RECT{left, top, left + fw, top + fh};
}

bool play_metafile_page(std::span<const BYTE> bytes, HDC dc, const PageInfo& page, std::string* error,
                        std::vector<std::string>* notes) {
  HENHMETAFILE mf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  if (!mf) {
    *error = "not an enhanced metafile (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  ENHMETAHEADER h{};
  GetEnhMetaFileHeader(mf, sizeof h, &h);
  const RECT at = fit_frame(h.rclFrame.right - h.rclFrame.left, h.rclFrame.bottom - h.rclFrame.top, page);
  emf::PlayReport report;
  // The handle is freed whether or not playback worked. Notes are kept even when it failed.
  const bool ok = emf::play_metafile(dc, mf, &at, &report);
  DeleteEnhMetaFile(mf);
  if (notes) notes->insert(notes->end(), report.notes.begin(), report.notes.end());
  if (!ok) {
    *error = report.error;
    // Restores the device's error code so that a caller reading GetLastError sees it.
    SetLastError(report.error_code);
  }
  return ok;
}
