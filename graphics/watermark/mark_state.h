// Per-device-context state of the watermark and the date/time stamp: the
// job time the stamp shows (taken with the PCL job header, kept by a
// reset), the stamp text composed for the document (emptied at every
// DrvStartDoc) and the page watermark flags (0x1 on for the job; 0x10
// and 0x20, the text or bitmap drawn transparently, only while one
// watermark is drawn).
#pragma once

#include "engine/eng_time.h"
#include "kernel/windef.h"

inline constexpr WORD kMarkWatermarkOn = 0x1;
inline constexpr WORD kMarkTextTransparent = 0x10;
inline constexpr WORD kMarkBitmapTransparent = 0x20;

struct MarkState {
  ENG_TIME_FIELDS jobTime;
  WCHAR stampText[64];
  WORD pageFlags;
};
