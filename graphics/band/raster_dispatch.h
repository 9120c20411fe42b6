// Which raster method sends a finished band, and the table that binds
// each method to its entry. The choice is a pure function of the page's
// state (language, resolution, N-up, poster surface, binding shift, the
// advanced-transfer condition, the model's compression 1028); the band
// routine (band_flow.cpp) gathers the state and calls dispatch_band.
//
// PCL at 1200 dpi: N-up composition, poster composition, the binding shift
// followed by the rest of this list, the duplex-unit binding path, the
// advanced block transfer, else the 1200-dpi row method.
// PCL below: compression 1028 when advanced and the model declares it;
// else N-up, poster, (binding shift then) the advanced block transfer when
// advanced or the row method when not.
// HBP: N-up composition, poster composition, else the HBP raster method.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;
struct SURFOBJ;

enum class BandMethod : int {
  NupCompose,
  PosterCompose,
  Binding1200,
  Advanced,
  Row1200,
  Compression1028,
  Row,
  Hbp,
  Count
};

struct DispatchInputs {
  bool pcl;
  LONG resolution;
  bool nup;
  bool posterSurface;
  bool bindingShift;       // spooled for manual duplex with a binding edge
  bool duplexBinding1200;  // the duplex-unit binding path at 1200 dpi applies
  bool advanced;           // the advanced-transfer condition
  bool compression1028;    // the model's CompMode1028 is non-zero
};

struct MethodChoice {
  BandMethod method;
  bool shiftFirst;  // apply the binding shift to the band before the method
};

MethodChoice choose_band_method(const DispatchInputs& in);

// Where the band lies on the page, as the methods place it.
struct BandPlacement {
  LONG index;        // band index within the page (or tile)
  LONG count;
  LONG size;
  LONG rows;         // rows (columns in landscape) of this band on the page
  LONG pageOffset;   // landscape: the strip's x; portrait: the band's first
                     // row on the printed page (from the bottom of a
                     // bottom-up page)
  LONG pageExtent;
  bool landscape;
  bool bottomUp;
  bool firstBand;
  bool lastBand;
  // PCL cursor position to start from: none with N-up (Y 0), X for a
  // landscape strip, else Y.
  bool positionX;
  LONG position;
  // The resolution the band was drawn at when it is not the page's
  // dmPrintQuality (an N-up sheet begun before a reset); 0: the page's.
  LONG resolution = 0;
};

// The band's placement from the band state.
BandPlacement band_placement(const DriverPdev* pdev);

// Sends `band` (1 bit per pixel, set bits white) with the chosen method.
void dispatch_band(DriverPdev* pdev, SURFOBJ* band, const BandPlacement& place);
