// The raster method chooser and its dispatch table.
#include "band/raster_dispatch.h"

#include "band/raster_targets.h"
#include "job/nup_steps.h"
#include "pdev/driver_pdev.h"
#include "pdev/settings_derivation.h"

namespace {

void nup_entry(DriverPdev* pdev, SURFOBJ* band, const BandPlacement&) {
  nup_compose_band(pdev, band);
}
void poster_entry(DriverPdev* pdev, SURFOBJ* band, const BandPlacement&) {
  poster_compose(pdev, band);
}

struct MethodEntry {
  BandMethod method;
  BandMethodFn send;
};

// In BandMethod order.
constexpr MethodEntry kMethods[] = {
    {BandMethod::NupCompose, nup_entry},
    {BandMethod::PosterCompose, poster_entry},
    {BandMethod::Binding1200, band_duplex_binding_1200},
    {BandMethod::Advanced, band_advanced_transfer},
    {BandMethod::Row1200, band_row_method_1200},
    {BandMethod::Compression1028, band_compression_1028},
    {BandMethod::Row, band_row_method},
    {BandMethod::Hbp, band_hbp_raster},
};
static_assert(sizeof kMethods / sizeof kMethods[0] == static_cast<int>(BandMethod::Count));

constexpr bool table_in_order() {
  for (int i = 0; i < static_cast<int>(BandMethod::Count); ++i)
    if (static_cast<int>(kMethods[i].method) != i) return false;
  return true;
}
static_assert(table_in_order(), "the method table is indexed by BandMethod");

MethodChoice choose_1200(const DispatchInputs& in) {
  if (in.nup) return {BandMethod::NupCompose, false};
  if (in.posterSurface) return {BandMethod::PosterCompose, false};
  bool shift = in.bindingShift;
  if (in.duplexBinding1200) return {BandMethod::Binding1200, shift};
  if (in.advanced) return {BandMethod::Advanced, shift};
  return {BandMethod::Row1200, shift};
}

}  // namespace

MethodChoice choose_band_method(const DispatchInputs& in) {
  if (!in.pcl) {
    if (in.nup) return {BandMethod::NupCompose, false};
    if (in.posterSurface) return {BandMethod::PosterCompose, false};
    return {BandMethod::Hbp, false};
  }
  if (in.resolution == 1200) return choose_1200(in);
  // A poster surface holds the whole enlarged page: it must be cut into
  // tiles whatever method then sends them.
  if (in.posterSurface) return {BandMethod::PosterCompose, false};
  if (in.advanced && in.compression1028) return {BandMethod::Compression1028, false};
  if (in.nup) return {BandMethod::NupCompose, false};
  return {in.advanced ? BandMethod::Advanced : BandMethod::Row, in.bindingShift};
}

BandPlacement band_placement(const DriverPdev* pdev) {
  const BandState& b = pdev->band;
  BandPlacement p{};
  p.index = b.index;
  p.count = b.count;
  p.size = b.size;
  p.landscape = pdev->landscapeSwap != 0;
  p.bottomUp = b.bottomUp != 0;
  p.pageExtent = b.pageExtent;
  p.firstBand = b.index == 0;
  p.lastBand = b.index + 1 >= b.count;
  LONG step = (b.index < b.count ? b.index : b.count) * b.size;
  // A landscape page with mirrored rows takes its strips from the left
  // (band_origin):
  // counted from the right edge, band i is strip count - 1 - i, so the
  // shorter strip comes first. HBP with two pages a sheet has its own
  // left-to-right strips.
  const bool hbpTwoUp = !pdev_is_pcl(pdev) && pdev->pagesPerSheet == 2;
  const bool stripsFromLeft = p.landscape && b.mirroredRows && !hbpTwoUp && b.index < b.count;
  const bool shortBand = stripsFromLeft ? b.index == 0 : p.lastBand;
  p.rows = shortBand ? b.lastSize : b.size;
  if (p.landscape) {
    // The strip's right edge.
    p.pageOffset = b.pageExtent - (stripsFromLeft ? (b.count - 1 - b.index) * b.size : step);
  } else {
    p.pageOffset = step;
  }
  if (pdev->pagesPerSheet) {
    p.positionX = false;
    p.position = 0;
  } else if (p.landscape) {
    p.positionX = true;
    p.position = p.pageOffset;
  } else {
    // A bottom-up page's bands run from its bottom (band_origin), so in
    // both orders band i starts i bands down the printed page.
    p.positionX = false;
    p.position = p.pageOffset;
  }
  return p;
}

void dispatch_band(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place) {
  const DriverDevmode& s = pdev->settings;
  DispatchInputs in{};
  in.pcl = pdev_is_pcl(pdev);
  in.resolution = s.dm.dmPrintQuality;
  in.nup = pdev->pagesPerSheet != 0;
  in.posterSurface = pdev->band.posterSurface != 0;
  in.bindingShift = pdev->spool.manualDuplex && pdev->spool.spoolToFile && s.priv.MEdge != 0;
  in.duplexBinding1200 = in.resolution == 1200 && band_duplex_binding_1200_applies(pdev);
  in.advanced = band_advanced_allowed(pdev);
  in.compression1028 = s.priv.compMode1028 != 0;
  MethodChoice choice = choose_band_method(in);
  if (choice.shiftFirst) band_binding_shift(pdev, band);
  kMethods[static_cast<int>(choice.method)].send(pdev, band, place);
}
