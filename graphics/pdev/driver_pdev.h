// DriverPdev: the graphics driver's per-device-context state. It begins and
// ends with the signature "KQPD"; every handler checks both before it
// trusts the record (pdev_check.h). Fields are added by the concerns that
// use them, always between the two signatures.
#pragma once

#include "engine/winddi.h"

// "KQPD" in memory order, read as a little-endian 32-bit value.
inline constexpr DWORD kDriverPdevSignature = 0x4450514B;

struct DriverPdev {
  DWORD leadingSignature;
  DWORD trailingSignature;
};
