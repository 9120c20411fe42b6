// The device context's brush and halftone state. The brush code owns the
// meaning of its fields; the device context creates it with its starting
// values when it reports GDIINFO.
#pragma once

#include "engine/wingdi.h"
#include "kernel/windef.h"

struct HalftoneRecord {
  BYTE state0;     // 0
  BYTE method;     // 2
  BYTE state2;     // 1
  BYTE state3;     // 255
  DWORD value;     // 0
  BYTE status;     // 255
  COLORADJUSTMENT colorAdjustment;
  BYTE* workBuffer;  // kHalftoneWorkBufferSize bytes (GlobalAlloc) while a
                     // surface with method 2 is enabled
};

inline constexpr DWORD kHalftoneWorkBufferSize = 1024;

inline void init_halftone_record(HalftoneRecord* h, const COLORADJUSTMENT& ca) {
  h->state0 = 0;
  h->method = 2;
  h->state2 = 1;
  h->state3 = 255;
  h->value = 0;
  h->status = 255;
  h->colorAdjustment = ca;
  h->workBuffer = nullptr;
}
