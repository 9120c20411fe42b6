// The constant DRVFN table handed to GDI by DrvEnableDriver.
#pragma once

#include "engine/winddi.h"

inline constexpr ULONG kDdiTableSize = 28;
extern const DRVFN kDdiTable[kDdiTableSize];
