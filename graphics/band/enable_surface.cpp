// DrvEnableSurface and DrvDisableSurface: the band surface GDI draws on.
//
// The whole page is one band whenever memory allows; the pixel budget of a
// grey page with vector fills asks for 2 or 4 bands before any allocation,
// and a bitmap that cannot be had is retried with one band more, up to 8.
// A poster without banding first tries one enlarged surface for the whole
// poster page and falls back to banding mode 1 (a tile at a time).
#include <cstring>

#include "band/band_flow.h"
#include "band/raster_targets.h"
#include "band/surface_size.h"
#include "entry/ddi.h"
#include "entry/process_state.h"
#include "job/nup_steps.h"
#include "kernel/handles.h"
#include "kernel/memory.h"
#include "output/white_text_overlay.h"
#include "pdev/halftone_record.h"
#include "pdev/pdev_check.h"
#include "pdev/settings_derivation.h"
#include "raster/raster_state.h"

namespace {

constexpr FLONG kHooksVector = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH |
                               HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;
constexpr FLONG kHooksRaster = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_COPYBITS;
static_assert(kHooksVector == 0x4EB && kHooksRaster == 0x40B);

bool newer_system() {
  const OSVERSIONINFOW& v = graphics_process_state().osVersion;
  return v.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         (v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion > 1));
}

bool marks_requested(const DriverPdev* pdev) {
  const ProcessorBlock& b = pdev->settings.priv.processor;
  return (b.watermarkFlags & 0x1) || (b.stampFlags & 0x80);
}

bool grey_rendering(const DriverPdev* pdev) {
  return (pdev->settings.priv.privFlags & PRIV_IMPROVE_GRAY) != 0;
}

// Bottom-up when the page is to be turned by the image-process bits the
// raster method in use reads.
bool bottom_up(DriverPdev* pdev) {
  PrivateSettings& p = pdev->settings.priv;
  p.privFlags &= ~PRIV_BANDS_BOTTOM_UP;
  bool blockMethods = pdev->settings.dm.dmPrintQuality == 1200 ||
                      band_advanced_allowed(pdev) || !pdev_is_pcl(pdev);
  bool up = blockMethods ? (p.bImageProcess & 0x2) != 0 : (p.bImageProcess & 0x1) != 0;
  if (up) p.privFlags |= PRIV_BANDS_BOTTOM_UP;
  return up;
}

void free_surfaces(DriverPdev* pdev) {
  if (pdev->bandSurface) EngDeleteSurface(pdev->bandSurface);
  if (pdev->greyBandSurface) EngDeleteSurface(pdev->greyBandSurface);
  pdev->bandSurface = nullptr;
  pdev->greyBandSurface = nullptr;
}

void fill_white(HSURF surface) {
  if (!surface) return;
  if (SURFOBJ* so = EngLockSurface(surface)) {
    if (so->pvBits) std::memset(so->pvBits, 0xFF, so->cjBits);
    EngUnlockSurface(so);
  }
}

// The whole poster page in one enlarged surface; false when it cannot be
// had.
bool create_poster_surface(DriverPdev* pdev, PagePixels page, bool grey, FLONG flags) {
  LONG r = pdev->settings.dm.dmPrintQuality;
  LONG logical = static_cast<LONG>(pdev->logicalResolution);
  if (r <= 0) return false;
  LONGLONG w = static_cast<LONGLONG>(page.width) * logical / r;
  LONGLONG h = static_cast<LONGLONG>(page.height) * logical / r;
  if (w > 0x7FFFFFF || h > 0x7FFFFFF) return false;
  LONG width = round_up(static_cast<LONG>(w), pdev->landscapeSwap ? 32 : 8);
  LONG height = pdev->landscapeSwap ? round_up(static_cast<LONG>(h), 8) : static_cast<LONG>(h);
  BandGeometry g{width, height, false, false};
  BandSurfaces s{};
  SurfaceAllocator alloc = engine_allocator();
  SIZEL size{width, height};
  s.grey = grey ? alloc.create(alloc.context, size, BMF_8BPP, flags) : nullptr;
  if (grey && !s.grey) return false;
  s.mono = alloc.create(alloc.context, size, BMF_1BPP, flags);
  if (!s.mono) {
    if (s.grey) EngDeleteSurface(s.grey);
    return false;
  }
  pdev->bandSurface = s.mono;
  pdev->greyBandSurface = s.grey;
  BandLayout one = band_layout(g, 1);
  pdev->band.count = 1;
  pdev->band.size = one.size;
  pdev->band.lastSize = one.lastSize;
  pdev->band.pageExtent = one.pageExtent;
  pdev->band.posterSurface = 1;
  return true;
}

// A5 fed long edge first: the block transfer sends a portrait page as one
// strip from its left edge (a landscape page as rows from its top), and
// the frame rows it counts down the sheet cannot start again for a second
// band. Such a page is one band whenever memory allows, whatever banding
// was asked for.
bool whole_page_only(const DriverPdev* pdev) {
  return pdev_is_pcl(pdev) && pdev->settings.dm.dmPaperSize == kPaperA5LongEdge && !pdev->pagesPerSheet &&
         !pdev->posterTiles;
}

DWORD work_buffer_size(const DriverPdev* pdev) {
  if (!pdev->landscapeSwap) return kWorkBufferPlain;
  return pdev->settings.dm.dmPrintQuality == 1200 ? kWorkBufferLandscape1200
                                                  : kWorkBufferLandscape;
}

// Method 2 keeps a work buffer while the surface lives; the state bytes
// start again with every surface.
void prepare_halftone(DriverPdev* pdev) {
  HalftoneRecord* h = pdev->halftone;
  if (!h) return;
  if (h->method == 2) {
    if (!h->workBuffer) h->workBuffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kHalftoneWorkBufferSize));
  } else if (h->workBuffer) {
    GlobalFree(h->workBuffer);
    h->workBuffer = nullptr;
  }
  h->state0 = 0;
  h->state2 = 1;
  h->state3 = 255;
  h->status = 255;
}

void free_halftone_buffer(DriverPdev* pdev) {
  if (!pdev->halftone || !pdev->halftone->workBuffer) return;
  GlobalFree(pdev->halftone->workBuffer);
  pdev->halftone->workBuffer = nullptr;
}

HSURF enable_surface(DriverPdev* pdev) {
  BandState& band = pdev->band;
  prepare_halftone(pdev);
  band.newerSystem = newer_system() ? 1 : 0;
  if (band.newerSystem && marks_requested(pdev) && pdev->posterTiles && pdev->bandingMode == 1)
    pdev->bandingMode = 0;
  band.bottomUp = bottom_up(pdev) ? 1 : 0;
  band.mirroredRows = pdev_page_turned(pdev) ? 1 : 0;
  FLONG flags = band.bottomUp ? 0 : BMF_TOPDOWN;
  bool grey = grey_rendering(pdev);

  PagePixels page = page_pixels(pdev);
  ULONGLONG pixels = static_cast<ULONGLONG>(page.width) * static_cast<ULONGLONG>(page.height);
  bool tooLarge = false;
  if ((pdev->settings.priv.privFlags & (PRIV_BRUSH_PATTERN | PRIV_IMPROVE_GRAY)) ==
      (PRIV_BRUSH_PATTERN | PRIV_IMPROVE_GRAY)) {
    ULONGLONG counted = pixels;
    LONG r = pdev->settings.dm.dmPrintQuality;
    if (pdev->posterTiles && pdev->bandingMode == 0 && r > 0) {
      ULONGLONG scale = pdev->logicalResolution / static_cast<ULONG>(r);
      counted *= scale * scale;
    }
    tooLarge = counted > kPixelBudget;
    pixels = counted;
  }

  band.posterSurface = 0;
  WORD mode = pdev->bandingMode;
  bool haveSurface = false;
  if (pdev->posterTiles && mode == 0 && !tooLarge) {
    haveSurface = create_poster_surface(pdev, page, grey, flags);
    if (!haveSurface) {
      mode = pdev->bandingMode = 1;
      if (grey && (pdev->settings.priv.privFlags & PRIV_BRUSH_PATTERN)) tooLarge = true;
    }
  }
  if (!haveSurface) {
    BandGeometry g{page.width, page.height, pdev->landscapeSwap != 0, pdev->pagesPerSheet != 0,
                   pdev->halfResolution == 600};
    BandSurfaces s{};
    const LONG bands = whole_page_only(pdev) && !tooLarge ? 1 : requested_bands(mode, tooLarge, pixels);
    if (!create_band_surfaces(g, bands, grey, flags, engine_allocator(), &s))
      return nullptr;
    pdev->bandSurface = s.mono;
    pdev->greyBandSurface = s.grey;
    band.count = s.layout.count;
    band.size = s.layout.size;
    band.lastSize = s.layout.lastSize;
    band.pageExtent = s.layout.pageExtent;
  }
  HSURF drawn = grey ? pdev->greyBandSurface : pdev->bandSurface;
  if (band.count > 1 || pdev->bandingMode != 0) {
    EngMarkBandingSurface(drawn);
    if (pdev->posterTiles && band.newerSystem) {
      // The marks of a banded poster are switched off for this job.
      pdev->settings.priv.processor.stampFlags &= ~0x80u;
      pdev->settings.priv.processor.watermarkFlags &= ~0x1u;
    }
  }
  fill_white(pdev->bandSurface);
  fill_white(pdev->greyBandSurface);

  bool vectors = pdev->settings.priv.gmode || (pdev->settings.priv.privFlags & PRIV_BRUSH_PATTERN);
  if (!EngAssociateSurface(drawn, pdev->engineDevice, vectors ? kHooksVector : kHooksRaster)) {
    free_surfaces(pdev);
    return nullptr;
  }
  band.workBufferSize = work_buffer_size(pdev);
  band.workBuffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, band.workBufferSize));
  if (!band.workBuffer) {
    band.workBufferSize = 0;
    free_surfaces(pdev);
    return nullptr;
  }
  if (pdev_is_pcl(pdev) && !(pdev->settings.priv.printerCaps & 0x2) && !pdev->out.overlay) {
    pdev->out.overlay = overlay_create();
    if (pdev->out.overlay) overlay_reset(pdev, false);
  }
  band_reset_position(pdev);
  return drawn;
}

}  // namespace

KL_EXPORT HSURF DrvEnableSurface(DHPDEV dhpdev) {
  DriverPdev* pdev = checked_pdev(dhpdev);
  if (!pdev) return nullptr;
  return enable_surface(pdev);
}

KL_EXPORT void DrvDisableSurface(DHPDEV dhpdev) {
  auto* pdev = reinterpret_cast<DriverPdev*>(dhpdev);
  if (!pdev || !pdev_signatures_hold(pdev)) return;  // fails silently
  free_halftone_buffer(pdev);
  free_surfaces(pdev);
  nup_delete_sheet(pdev);
  if (pdev->band.workBuffer) GlobalFree(pdev->band.workBuffer);
  pdev->band.workBuffer = nullptr;
  pdev->band.workBufferSize = 0;
  if (pdev->out.overlay) overlay_free(pdev->out.overlay);
  pdev->out.overlay = nullptr;
  if (pdev->job.fileNameMapping) CloseHandle(pdev->job.fileNameMapping);
  pdev->job.fileNameMapping = nullptr;
}
