// The settings derivation: after defaulting and merging, the device
// context's effective settings (N-up, poster, fit to paper, page geometry,
// resolution, logical resolution and scale, grey rendering and the font
// switches) are derived in one fixed order.
#pragma once

#include "pdev/driver_pdev.h"

// Runs the derivation on pdev->settings; FALSE when no paper can be had.
BOOL derive_settings(DriverPdev* pdev);
// The logical resolution GDI draws an N-up or poster page at.
ULONG layout_logical_resolution(const DriverPdev* pdev);
// Whether the printer speaks PCL (else HBP).
inline bool pdev_is_pcl(const DriverPdev* pdev) {
  return (pdev->settings.priv.printerCaps & 0x8000) != 0;
}
// Whether the document is fitted to another paper.
inline bool pdev_fit_to_paper(const DriverPdev* pdev) { return pdev->settings.priv.Scaling == 1; }
// The page prints turned by half a turn: exactly one of the two image bits
// (mirror 0x1, rotate 0x2) is set. The orientation command then adds the
// half turn, and the block methods mirror their rows.
inline bool pdev_page_turned(const DriverPdev* pdev) {
  const BYTE bits = pdev->settings.priv.bImageProcess & 0x3;
  return bits == 0x1 || bits == 0x2;
}
// Manual duplex: two-sided without the duplex unit.
inline bool pdev_manual_duplex_asked(const DriverPdev* pdev) {
  return (pdev->settings.priv.MDuplex & 0x300) == 0x100;
}
