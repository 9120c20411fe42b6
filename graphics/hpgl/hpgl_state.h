// HpglState: what the driver knows of the printer's HP-GL/2 state between
// calls, kept in the device context.
//
//   windowActive    set when "IW" with corners was sent, cleared by a bare
//                   "IW"; after bytes the driver did not write it is set,
//                   so the next reset is sent rather than assumed.
//   polygonCurrent  set when a polygon of this driver's (a clip path) is
//                   in the printer's polygon buffer; cleared by a page
//                   setup, by a clip that is not a polygon and by foreign
//                   bytes. A fill is sent only while it is set, since "FP"
//                   fills whatever the buffer holds.
//   pattern         the last raster-fill pattern sent ("RF"), a pool block;
//                   null when none or forgotten.
//   framedPage      the page number (counted from 1) whose frame was sent
//                   last, so a page whose preamble already set HP-GL/2 up
//                   does not get a second frame.
#pragma once

#include "kernel/windef.h"

struct HpglPattern;

struct HpglState {
  BYTE windowActive;
  BYTE polygonCurrent;
  HpglPattern* pattern;
  DWORD framedPage;
};
