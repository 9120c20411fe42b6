// Fault injection for tests: every memory, file and store operation of the
// platform passes a named fault point; a test arms a point to fail after N
// more successes ("fail after N" countdown), then checks for a clean error.
#pragma once

#include "kernel/windef.h"

enum class KlFault : int {
  Memory = 0,     // GlobalAlloc, LocalAlloc, HeapAlloc, ...
  FileOpen,       // CreateFileW
  FileRead,       // ReadFile
  FileWrite,      // WriteFile fails outright
  FileWriteShort, // WriteFile writes half of what it was asked
  Store,          // registry and spooler database operations
  SpoolerWrite,   // WritePrinter fails
  SpoolerWriteShort,
  SpoolerGetJob,
  Surface,        // EngCreateBitmap and other engine allocations
  Count
};

extern "C" {
// Arms `fault` to trigger after `successes` more passes; -1 disarms.
void KlFaultArm(KlFault fault, LONG successes);
void KlFaultDisarmAll();
// True when this pass of the point must fail (consumes the countdown).
BOOL KlFaultHit(KlFault fault);
}
