// Drawing by the driver while GDI hands it a band: a printer driver may
// call GDI on the application's device context from inside DrvNextBand or
// DrvSendPage (watermarks, stamps). Those calls are not recorded for the
// page, which is already being sent: they draw at once onto the band the
// driver holds, in its surface's own coordinates (the driver has taken
// the band's origin off), clipped to the band and the page.
#pragma once

#include "gdi/dc_private.h"

class BandDrawingScope {
 public:
  // `target`: the band as GDI replays the page onto it.
  BandDrawingScope(PrinterDevice* device, const DrawTarget& target);
  ~BandDrawingScope();
  BandDrawingScope(const BandDrawingScope&) = delete;
  BandDrawingScope& operator=(const BandDrawingScope&) = delete;

 private:
  PrinterDevice* device_;
  DrawTarget target_;
};
