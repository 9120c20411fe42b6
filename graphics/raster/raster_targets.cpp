// The band dispatch's raster entries (band/raster_targets.h) over the
// encoders: each reads the device context into the encoders' records (the
// band's rows, the page's placement inputs, the work areas), points a
// writer at the output stream and runs one method. The binding shift and
// the duplex-unit binding path belong to the spooling work.
#include <cstring>

#include "band/raster_targets.h"
#include "output/output_stream.h"
#include "pdev/driver_pdev.h"
#include "pdev/pdev_pool.h"
#include "pdev/settings_derivation.h"
#include "pdev/units.h"
#include "hpgl/hpgl.h"
#include "raster/advanced_condition.h"
#include "raster/band_prep.h"
#include "raster/block_transfer.h"
#include "raster/cursor.h"
#include "raster/hbp_raster.h"
#include "raster/method_1028.h"
#include "raster/row_method.h"
#include "raster/word_rows.h"

namespace {

constexpr DWORD kFrameRowBytes = 1300;  // room for the widest frame offset

BOOL stream_write(void* context, const void* bytes, DWORD length) {
  return output_write(static_cast<DriverPdev*>(context), bytes, length);
}

RasterWriter writer_for(DriverPdev* pdev) { return RasterWriter{pdev, stream_write, 0, FALSE}; }

// The band's rows in memory order. A short band's page rows come first in
// its memory either way: the last band of a top-down page ends below the
// page, that of a bottom-up page (whose bands run upwards) above it.
RasterBand band_of(SURFOBJ* so, const BandPlacement& place) {
  RasterBand b{};
  const LONG stride = so->lDelta < 0 ? -so->lDelta : so->lDelta;
  b.bits = static_cast<BYTE*>(so->pvBits);
  b.stride = stride;
  b.widthPixels = so->sizlBitmap.cx;
  b.widthBytes = (so->sizlBitmap.cx + 7) / 8;
  b.rows = so->sizlBitmap.cy;
  if (!place.landscape && place.rows > 0 && place.rows < b.rows) b.rows = place.rows;
  return b;
}

RasterParams params_for(const DriverPdev* pdev, const BandPlacement& place) {
  const DriverDevmode& s = pdev->settings;
  const PageGeometry& g = pdev->page;
  const LONG r = place.resolution ? place.resolution : s.dm.dmPrintQuality;
  RasterParams p{};
  p.resolution = r;
  p.printQuality = s.dm.dmPrintQuality;
  p.halfResolution = pdev->halfResolution;
  p.rasterShift = pdev->rasterShift;
  p.landscape = place.landscape;
  p.turned = pdev_page_turned(pdev);
  p.turnBit2 = (s.priv.bImageProcess & 0x2) != 0;
  p.bottomUp = place.bottomUp;
  // Every poster tile is a page of its own: its rows count from its top.
  // (HBP's top white rows go only before the first tile: HbpPage.)
  p.firstBand = place.firstBand;
  p.lastBand = place.lastBand;
  p.ejectDeferred = (pdev->jobFlags & JOB_EJECT_DEFERRED) != 0;
  p.readReverse = place.landscape && pdev->pagesPerSheet == 2;
  p.twoUpFirstPage = pdev->pagesPerSheet == 2 && pdev->pageNumber % 2 == 1;
  p.printerCaps = s.priv.printerCaps;
  p.deviceCaps = s.priv.deviceCaps;
  p.paperCode = s.dm.dmPaperSize;
  const LONG left = model_to_pixels(g.imageable[0], r);
  const LONG right = model_to_pixels(g.width - g.imageable[2], r);
  const LONG top = model_to_pixels(g.height - g.imageable[3], r);
  p.imageableLeft = place.landscape ? top : left;
  p.imageableTop = place.landscape ? left : top;
  p.imageableRightMargin = right;
  p.imageableWidth = model_to_pixels(g.imageable[2] - g.imageable[0], r);
  p.imageableHeight = model_to_pixels(g.imageable[3] - g.imageable[1], r);
  p.imageableBottomMargin = model_to_pixels(g.imageable[1], r);
  p.printerOffset = model_to_pixels(g.printerOffsets[0], r);
  p.paperWidthMicrons = model_to_micrometres(g.width);
  p.leadingPixels = place.landscape && pdev->band.origin.x < 0 ? -pdev->band.origin.x : 0;
  p.pageExtent = place.pageExtent;
  p.columnPosition = place.landscape ? place.pageOffset : 0;
  p.rowPosition = place.landscape ? 0 : place.position;
  p.pageRowsLeft = place.rows;
  return p;
}

// A strip's surface is rounded up to whole words; on a page of one strip
// (origin 0) the rounding lies past the page's right edge, where neither
// the cursor of the band nor the frame rows of the block methods count
// it. Poster tiles keep their own origins and are left as they are.
LONG trailing_pixels(const DriverPdev* pdev, const RasterBand& band, const RasterParams& p,
                     const BandPlacement& place) {
  if (!place.landscape || pdev->posterTiles || place.rows <= 0) return 0;
  const LONG beyond = band.widthPixels - p.leadingPixels - place.rows;
  return beyond > 0 ? beyond : 0;
}

// The work areas: the device context's raster work buffer when the band's
// rows fit its layout, else pool memory of the device context laid out the
// same way (grown when a band needs more, the seed carried over).
bool take_work(DriverPdev* pdev, const RasterBand& band, bool landscape, RasterWork* work) {
  BYTE* buffer = pdev->band.workBuffer;
  if (!buffer) return false;
  const DWORD rowBytes = static_cast<DWORD>(landscape ? (band.rows + 7) / 8 : band.widthBytes);
  const DWORD seed = rowBytes + kFrameRowBytes;
  const DWORD rows = 2 * (8 * rowBytes + 2 * seed);
  if (seed <= kRasterRowsOffset - kRasterSeedOffset &&
      pdev->band.workBufferSize >= kRasterRowsOffset + rows) {
    *work = RasterWork{buffer, kRasterOutArea, buffer + kRasterSeedOffset,
                       kRasterRowsOffset - kRasterSeedOffset, buffer + kRasterRowsOffset,
                       pdev->band.workBufferSize - kRasterRowsOffset};
    return true;
  }
  RasterState& r = pdev->raster;
  if (!r.areas || r.areasSeed < seed || r.areasSize < kRasterOutArea + seed + rows) {
    BYTE* bigger = static_cast<BYTE*>(pool_alloc(pdev->pool, kRasterOutArea + seed + rows));
    if (!bigger) return false;
    if (r.areas) {
      std::memcpy(bigger + kRasterOutArea, r.areas + kRasterOutArea, r.areasSeed);
      pool_free(pdev->pool, r.areas);
    }
    r.areas = bigger;
    r.areasSeed = seed;
    r.areasSize = kRasterOutArea + seed + rows;
  }
  *work = RasterWork{r.areas, kRasterOutArea, r.areas + kRasterOutArea, r.areasSeed,
                     r.areas + kRasterOutArea + r.areasSeed,
                     r.areasSize - kRasterOutArea - r.areasSeed};
  return true;
}

// The band routine's cursor position for a PCL band.
void position_band(DriverPdev* pdev, const RasterParams& p, const BandPlacement& place) {
  RasterWriter w = writer_for(pdev);
  if (place.positionX) {
    cursor_set_x(&w, &pdev->raster, p, place.position);
  } else {
    cursor_set_y(&w, &pdev->raster, p, place.position);
  }
}

// With N-up the last band defers the page's eject unless the page
// completes the sheet.
void nup_eject_rule(DriverPdev* pdev, const BandPlacement& place) {
  if (!pdev->pagesPerSheet || !place.lastBand) return;
  if (pdev->pageNumber % pdev->pagesPerSheet == 0) {
    pdev->jobFlags &= ~JOB_EJECT_DEFERRED;
  } else {
    pdev->jobFlags |= JOB_EJECT_DEFERRED;
  }
}

using Method = void (*)(RasterWriter*, RasterState*, const RasterParams&, const RasterWork&,
                        RasterBand*);

void run(DriverPdev* pdev, SURFOBJ* so, const BandPlacement& place, Method method, bool pcl) {
  RasterBand band = band_of(so, place);
  RasterParams p = params_for(pdev, place);
  p.trailingPixels = trailing_pixels(pdev, band, p, place);
  if (pcl) position_band(pdev, p, place);
  RasterWork work;
  if (!take_work(pdev, band, place.landscape, &work)) {
    band_fill_white(&band);
  } else {
    RasterWriter w = writer_for(pdev);
    method(&w, &pdev->raster, p, work, &band);
  }
  nup_eject_rule(pdev, place);
}

void word_rows_entry(RasterWriter* w, RasterState* s, const RasterParams& p,
                     const RasterWork& work, RasterBand* band) {
  word_row_method(w, s, p, work, band);
}

}  // namespace

void band_row_method(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place) {
  run(pdev, band, place, row_method, true);
}

void band_advanced_transfer(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place) {
  run(pdev, band, place, block_transfer, true);
}

void band_compression_1028(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place) {
  run(pdev, band, place, method_1028, true);
}

void band_row_method_1200(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place) {
  run(pdev, band, place, word_rows_entry, true);
}

void band_hbp_raster(DriverPdev* pdev, SURFOBJ* so, const BandPlacement& place) {
  RasterBand band = band_of(so, place);
  RasterParams p = params_for(pdev, place);
  p.trailingPixels = trailing_pixels(pdev, band, p, place);
  HbpPage page{pdev->pageNumber, pdev->pagesPerSheet,
               static_cast<BYTE>(!pdev->pagesPerSheet &&
                                 (!pdev->posterTiles || pdev->band.tileIndex == 0))};
  RasterWork work;
  if (!take_work(pdev, band, place.landscape, &work)) {
    band_fill_white(&band);
  } else {
    RasterWriter w = writer_for(pdev);
    hbp_raster(&w, &pdev->raster, p, page, work, &band);
  }
  nup_eject_rule(pdev, place);
}

bool band_advanced_allowed(const DriverPdev* pdev) {
  // HP-GL/2 is placed in the PCL page, as the row method places raster;
  // the block methods' own frame placement would put raster beside it.
  if (hpgl_vectors(pdev)) return false;
  const DriverDevmode& s = pdev->settings;
  AdvancedInputs in{};
  in.macroMode = s.priv.macroMode;
  in.printerCaps = s.priv.printerCaps;
  in.deviceFontCount = pdev->deviceFontCount;
  in.privFlags = s.priv.privFlags;
  in.dmFields = s.dm.dmFields;
  in.dmDuplex = s.dm.dmDuplex;
  in.mDuplex = s.priv.MDuplex;
  in.multiPage = s.priv.MultiPage;
  in.mBind = s.priv.MBind;
  in.mEdge = s.priv.MEdge;
  in.resolution = s.dm.dmPrintQuality;
  return advanced_transfer_allowed(in) != FALSE;
}

void band_raster_start(DriverPdev* pdev) {
  pdev->raster.cursorX = -1;
  pdev->raster.cursorY = -1;
  pdev->raster.rasterStarted = 0;
  pdev->raster.lastMode = -1;
}

void band_hbp_end_page(DriverPdev* pdev) {
  RasterWriter w = writer_for(pdev);
  HbpPage page{pdev->pageNumber, pdev->pagesPerSheet, 0};
  hbp_end_page(&w, &pdev->raster, page, pdev->settings.priv.printerCaps);
}

void band_hbp_reset_page_bytes(DriverPdev* pdev) {
  pdev->raster.hbpPageBytes = 0;
  pdev->raster.hbpPadded = 0;
}
