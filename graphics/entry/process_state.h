// Process-wide state of KLGR64. Written once by DllMain and DrvEnableDriver
// before any device context exists, and only read afterwards; the model-data
// lock serialises the driver-information query and the ModelData load of
// DrvEnablePDEV. Everything else lives in a DriverPdev.
#pragma once

#include "engine/winddi.h"
#include "kernel/sync.h"
#include "kernel/version.h"

struct GraphicsProcessState {
  HINSTANCE module = nullptr;
  CRITICAL_SECTION modelDataLock{};
  OSVERSIONINFOW osVersion{};
  FD_GLYPHSET* deviceGlyphSet = nullptr;
};

GraphicsProcessState& graphics_process_state();
