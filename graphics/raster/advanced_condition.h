// Whether a band may go out with the block methods (1028, 1030) instead of
// the row method: not while the page is saved as a macro, not where block
// raster would cover text the printer cannot mix with it, not for the
// bound duplex layouts below 1200 dpi; otherwise from 300 dpi up.
#pragma once

#include "kernel/windef.h"

struct AdvancedInputs {
  BYTE macroMode;
  DWORD printerCaps;
  ULONG deviceFontCount;
  DWORD privFlags;
  DWORD dmFields;
  SHORT dmDuplex;
  WORD mDuplex;
  SHORT multiPage;
  BYTE mBind;
  WORD mEdge;
  LONG resolution;
};

BOOL advanced_transfer_allowed(const AdvancedInputs& in);
