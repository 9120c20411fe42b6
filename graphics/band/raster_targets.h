// The entries the band dispatch calls: each sends one finished band of a
// device context with one raster method (or composes it into an N-up sheet
// or poster tile), leaving the band white. The raster work defines them
// over its encoders (raster/raster_targets.cpp), pointing a writer at the
// output stream; the binding steps belong to the spool-file work
// (binding_steps.cpp until it fills them in).
#pragma once

#include "band/raster_dispatch.h"

struct DriverPdev;
struct SURFOBJ;

using BandMethodFn = void (*)(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);

void band_row_method(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);
void band_advanced_transfer(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);
void band_compression_1028(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);
void band_row_method_1200(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);
void band_duplex_binding_1200(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);
void band_hbp_raster(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);
// Shifts the band by the manual-duplex binding shift before its method.
void band_binding_shift(DriverPdev* pdev, SURFOBJ* band);

// Page state the dispatch asks of the raster work.
bool band_advanced_allowed(const DriverPdev* pdev);
bool band_duplex_binding_1200_applies(const DriverPdev* pdev);
// Cursor cache and raster block state reset at a band's start (PCL).
void band_raster_start(DriverPdev* pdev);
// The HBP end of page (padding and "@G" 00 00 01 FF "@F").
void band_hbp_end_page(DriverPdev* pdev);
// The HBP page-byte count restarts with the job header.
void band_hbp_reset_page_bytes(DriverPdev* pdev);
