// DrvStartBanding, DrvNextBand, DrvSendPage and the band routine with its
// end of page.
#include "band/band_flow.h"

#include <cstring>

#include "band/band_layout.h"
#include "band/grey_conversion.h"
#include "band/page_marks.h"
#include "band/raster_dispatch.h"
#include "band/raster_targets.h"
#include "band/surface_size.h"
#include "entry/ddi.h"
#include "job/job_header.h"
#include "job/macro_steps.h"
#include "job/nup_steps.h"
#include "job/spool_steps.h"
#include "job/text_steps.h"
#include "nup/poster_clip.h"
#include "output/output_stream.h"
#include "output/white_text_overlay.h"
#include "pdev/pdev_check.h"
#include "pdev/settings_derivation.h"

namespace {

// True for a poster cut into tiles that has no single enlarged poster surface: the bands of each
// tile then run in turn, and each tile ends as a page of its own.
bool tiled_poster(const DriverPdev* pdev) {
  return pdev->posterTiles && !pdev->band.posterSurface;
}

// When the page is not n-up, n is 1, so every page counts as first. With 4 pages a sheet,
// pageNumber 5 gives (5 - 1) % 4 == 0 and is first; pageNumber 6 is not.
bool first_page_of_sheet(const DriverPdev* pdev) {
  // The page number counts pages started; the current page is number - 1.
  DWORD n = pdev->pagesPerSheet ? pdev->pagesPerSheet : 1;
  return pdev->pageNumber == 0 || (pdev->pageNumber - 1) % n == 0;
}

// Both bits must be set. end_of_page and finish_sheet_output call the macro only when 0x20 is set
// without 0x04, so the two tests never hold together.
bool macro_every_page_on_top(const DriverPdev* pdev) {
  return (pdev->settings.priv.macroMode & 0x24) == 0x24;
}

// When grey rendering is on, GDI draws on the 8-bit grey surface, so that surface is the one to
// lock; otherwise it is the 1-bit band surface.
HSURF drawing_surface(const DriverPdev* pdev) {
  return pdev->greyBandSurface ? pdev->greyBandSurface : pdev->bandSurface;
}

void fill_white(SURFOBJ* so) {
  if (so && so->pvBits) std::memset(so->pvBits, 0xFF, so->cjBits);
}

// Text drawn in white goes on top of the band's raster.
void emit_white_text(DriverPdev* pdev) {
  WhiteTextOverlay* overlay = pdev->out.overlay;
  if (!overlay || overlay->used == 0) return;
  // The overlay bytes go between an opening and a closing sequence. It is then reset so the next
  // band starts with an empty overlay.
  output_write_string(pdev, "\x1b*v1o1T");
  output_write(pdev, overlay->data, overlay->used);
  output_write_string(pdev, "\x1b*v1oT");
  overlay_reset(pdev, true);
}

// False when the band could not be prepared for output (last error set).
bool send_band(DriverPdev* pdev) {
  bool sent = true;
  // Anything still buffered is flushed while output is disabled. Output is enabled only for the
  // band's own bytes and disabled again before returning.
  output_flush(pdev);
  pdev->out.outputEnabled = 1;
  SURFOBJ* drawn = EngLockSurface(drawing_surface(pdev));
  if (drawn) {  // a band that cannot be locked is skipped
    SURFOBJ* band = drawn;
    SURFOBJ* mono = nullptr;
    if (pdev->greyBandSurface) {
      mono = EngLockSurface(pdev->bandSurface);
      // When grey-to-mono conversion fails, band becomes null, so nothing is dispatched. The grey
      // band is still erased, both surfaces are unlocked, and false is returned.
      if (mono && !grey_to_mono(pdev, drawn, mono)) sent = false;
      band = sent ? mono : nullptr;
    }
    if (band) {
      if (tiled_poster(pdev)) poster_clip_band(pdev, band);
      if (pdev_is_pcl(pdev)) band_raster_start(pdev);
      dispatch_band(pdev, band, band_placement(pdev));
    }
    if (mono) {
      fill_white(drawn);  // the grey band is erased once converted
      EngUnlockSurface(mono);
    }
    EngUnlockSurface(drawn);
  }
  // White text is written after the band raster, even when the band could not be locked.
  emit_white_text(pdev);
  output_flush(pdev);
  pdev->out.outputEnabled = 0;
  return sent;
}

void end_of_page(DriverPdev* pdev, bool tileEnd) {
  output_flush(pdev);
  pdev->out.outputEnabled = 1;
  // With a deferred eject, the n-up sheet is not emitted here. The page is ejected only when a
  // poster tile ends.
  bool deferred = (pdev->jobFlags & JOB_EJECT_DEFERRED) != 0;
  if (pdev->pagesPerSheet && !deferred) {
    nup_emit_sheet(pdev);
    output_flush(pdev);
  }
  if ((pdev->settings.priv.macroMode & 0x24) == 0x20 && first_page_of_sheet(pdev))
    macro_call(pdev, pdev->pageNumber);
  macro_end(pdev);
  if (!deferred || tileEnd) eject_page(pdev);
  output_flush(pdev);
  spool_page_end(pdev);
  // In manual duplex, fonts are reset for every page.
  if (pdev->spool.manualDuplex) fonts_reset_for_page(pdev);
  pdev->out.outputEnabled = 0;
}

void band_start_steps(DriverPdev* pdev, bool headerAllowed) {
  const BandState& b = pdev->band;
  bool pcl = pdev_is_pcl(pdev);
  if (tiled_poster(pdev) && macro_every_page_on_top(pdev) && b.index == 0) {
    output_flush(pdev);
    BYTE was = pdev->out.outputEnabled;
    pdev->out.outputEnabled = 1;
    macro_call(pdev, pdev->pageNumber);
    output_flush(pdev);
    pdev->out.outputEnabled = was;
  }
  // The HBP job header is written once: on page 1, band 0, only when headers are allowed, and only
  // while JOB_HEADER_SENT is clear.
  if (pdev->pageNumber == 1 && b.index == 0 && !pcl && headerAllowed &&
      !(pdev->jobFlags & JOB_HEADER_SENT)) {
    band_hbp_reset_page_bytes(pdev);
    write_hbp_job_header(pdev);
  }
  const ProcessorBlock& block = pdev->settings.priv.processor;
  // The marks are drawn over what GDI has already drawn, before send_band dispatches the band.
  if ((block.watermarkFlags & 0x1) || (block.stampFlags & 0x80)) {
    if (SURFOBJ* so = EngLockSurface(drawing_surface(pdev))) {
      if (block.watermarkFlags & 0x1) draw_watermark(pdev, so);
      if (block.stampFlags & 0x80) draw_date_stamp(pdev, so);
      EngUnlockSurface(so);
    }
  }
  // The duplex preamble goes out at band 0 of each sheet's first page, except on page 1.
  if (!pcl && pdev->spool.manualDuplex && pdev->pageNumber != 1 && b.index == 0 &&
      first_page_of_sheet(pdev))
    spool_duplex_page_preamble(pdev);
}

}  // namespace

void band_reset_position(DriverPdev* pdev) {
  pdev->band.index = 0;
  pdev->band.origin = {0, 0};
}

bool band_next_origin(DriverPdev* pdev) {
  BandState& b = pdev->band;
  // Value-initialised, so tileCount stays 0 unless the tiled-poster branch fills it, and
  // band_origin then takes the single-page path.
  OriginInput in{};
  in.index = b.index;
  in.count = b.count;
  in.size = b.size;
  in.pageWidth = b.pageExtent;
  in.landscape = pdev->landscapeSwap != 0;
  in.bottomUp = b.bottomUp != 0;
  in.mirrored = b.mirroredRows != 0;
  in.leftToRight = !pdev_is_pcl(pdev) && pdev->pagesPerSheet == 2;
  if (tiled_poster(pdev)) {
    PagePixels page = page_pixels(pdev);
    in.tileCount = pdev->posterTiles;
    in.tilesPerSide = poster_tiles_per_side(pdev->posterTiles);
    in.tileWidth = page.width;
    in.tileHeight = page.height;
    in.tileIndex = b.tileIndex;
  }
  return band_origin(in, &b.origin);
}

void eject_page(DriverPdev* pdev) {
  if (pdev_is_pcl(pdev)) {
    output_write_string(pdev, "\f");
  } else {
    band_hbp_end_page(pdev);
  }
}

void finish_sheet_output(DriverPdev* pdev) {
  if ((pdev->settings.priv.macroMode & 0x24) == 0x20) macro_call(pdev, pdev->pageNumber);
  macro_end(pdev);
  eject_page(pdev);
  output_flush(pdev);
  spool_sheet_end(pdev);
}

BOOL band_routine(DriverPdev* pdev, POINTL* next) {
  BandState& b = pdev->band;
  // For an HBP poster, only tile 0 may write the job header.
  bool headerAllowed = !(pdev->posterTiles && !pdev_is_pcl(pdev)) || b.tileIndex == 0;
  band_start_steps(pdev, headerAllowed);
  // The index reaches count after the last band; past that point nothing more is sent.
  bool sent = b.index < b.count ? send_band(pdev) : true;

  ++b.index;
  bool pageEnd = false;
  bool tileEnd = false;
  // Example with 2 bands a tile: after band 1 is sent, index becomes 2 >= 2, so tileIndex
  // advances, index returns to 0, and the origin becomes the next tile's first band. When the last
  // tile is done, band_origin yields (-1, -1). A tile end ejects the page even when the eject is
  // deferred.
  if (tiled_poster(pdev)) {
    tileEnd = b.index >= b.count;
    if (tileEnd) {
      ++b.tileIndex;
      b.index = 0;
    }
    band_next_origin(pdev);
    pageEnd = tileEnd;
  } else {
    // band_next_origin returns false, with origin (-1, -1), once every band is done.
    pageEnd = !band_next_origin(pdev);
  }
  if (pageEnd) end_of_page(pdev, tileEnd);
  if (next) *next = b.origin;
  pdev->jobFlags &= ~JOB_FIRST_PAGE_NO_BAND;
  return sent ? TRUE : FALSE;
}

KL_EXPORT BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  band_reset_position(pdev);
  // Raster output starts before the first origin is handed to GDI.
  band_raster_start(pdev);
  band_next_origin(pdev);
  if (pptl) *pptl = pdev->band.origin;
  return TRUE;
}

KL_EXPORT BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  return band_routine(pdev, pptl);
}

KL_EXPORT BOOL DrvSendPage(SURFOBJ* pso) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  band_reset_position(pdev);
  // The count is raised to at least 1, so index 0 is sent as the single band at (0, 0). The next
  // index then equals the count, and the page ends.
  if (pdev->band.count < 1) pdev->band.count = 1;
  return band_routine(pdev, nullptr);
}
