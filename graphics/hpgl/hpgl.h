// The driver's HP-GL/2 vector output in HP-GL/2 graphics mode (`gmode`
// non-zero on a PCL printer): the page setup that makes one user unit one
// device pixel with y running upwards, clip regions as input windows or
// polygons, and brush fills through HP-GL/2 fill types. Lines, curves and
// path fills are not sent as HP-GL/2: the path handlers (path_entry.cpp)
// leave them to the engine, which draws them into the band.
//
// Every writer here sends nothing outside HP-GL/2 mode. The printer's
// state that these writers rely on is kept in HpglState (hpgl_state.h).
#pragma once

#include "engine/winddi.h"

struct DriverPdev;

// Whether HP-GL/2 is spoken at all: HP-GL/2 graphics mode on a PCL printer.
bool hpgl_mode(const DriverPdev* pdev);
// Whether clips and fills may be sent: HP-GL/2 mode on a page whose
// device pixels are the printer's (no N-up, poster, fit to paper or
// scaling), since the frame's user units are the printer's pixels.
bool hpgl_vectors(const DriverPdev* pdev);

// Page height in device pixels, the distance HP-GL/2's upward y is
// measured from: device (x, y) is sent as (x, H - y).
LONG hpgl_page_height(const DriverPdev* pdev);

// The HP-GL/2 set-up of a page: on the first page of a job (and wherever
// the printer's state must be rebuilt) the initialisation string, then on
// every page the picture frame. Nothing outside HP-GL/2 mode.
BOOL hpgl_page_setup(DriverPdev* pdev, bool firstPage);
// The frame of a later page, unless its preamble has set HP-GL/2 up.
BOOL hpgl_page_frame(DriverPdev* pdev);

// Installs `pco` as the HP-GL/2 clip: a reset window for DC_TRIVIAL, an
// input window for DC_RECT (unless its bounds hold `target`), the clip
// path as a polygon for DC_COMPLEX. TRUE when a clip was installed.
// FALSE (nothing sent) unless hpgl_vectors, without a clip, or when
// writing failed.
BOOL hpgl_set_clip(DriverPdev* pdev, CLIPOBJ* pco, const RECTL* target);

// Fills the polygon currently in the printer (the clip path that
// hpgl_set_clip or hpgl_path_polygon has just sent) with the brush.
// `fillFlags` bit 0x2 asks for the non-zero winding rule. TRUE and nothing
// sent unless hpgl_vectors; FALSE when the brush cannot be realised or no
// polygon of this driver's is current (nothing is sent then).
BOOL hpgl_fill(DriverPdev* pdev, BRUSHOBJ* pbo, const POINTL* brushOrigin, MIX mix, FLONG fillFlags);

// Writes `ppo` as an HP-GL/2 polygon (coordinates as whole pixels). FALSE
// with ERROR_INVALID_PARAMETER for a Bézier run that is not whole curves,
// and FALSE when writing failed.
BOOL hpgl_path_polygon(DriverPdev* pdev, PATHOBJ* ppo);

// Writes the rectangle (right and bottom exclusive, as a clip's bounds)
// as an HP-GL/2 polygon, so that hpgl_fill can fill it: the way to print
// an opaque or extra rectangle of text. As hpgl_path_polygon.
BOOL hpgl_rect_polygon(DriverPdev* pdev, const RECTL& rect);

// The printer's HP-GL/2 state is no longer known (bytes the driver did not
// write went to it): windows are reset again before they are relied on,
// no polygon is current and the raster-fill pattern is sent again.
void hpgl_forget_state(DriverPdev* pdev);

// The "PE" encoding of one number (base 64, 8-bit form) into `out`, which
// holds at least 7 bytes; returns the byte count.
int hpgl_encode_number(LONG v, BYTE* out);
