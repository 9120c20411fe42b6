// sync_processor_block: derives the ProcessorBlock (what the package's
// print processor reads when it plays a job back) and a few public fields
// from a merged settings record. It runs at the end of every merge and
// after the interface module applies printer data to a record.
//
// The processor-function word W is computed on the way and not stored:
// bit 0x2 asks for collation by the processor, bit 0x800000 for the
// processor itself. The interface module also records whether the
// foreground application is one that needs special page handling (the
// class name of the top-level window above the active window is "FLWApp");
// the graphics module's variant leaves that step out.
#pragma once

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

enum class SyncVariant { Interface, Graphics };

constexpr DWORD PFW_COLLATE = 0x2;
constexpr DWORD PFW_USE_PROCESSOR = 0x800000;

// Answers the class name of the top-level window above the active window;
// FALSE when there is no active window. Supplied by the interface module,
// which owns the windows; without one there is no active window.
using ForegroundClassQuery = BOOL (*)(LPWSTR className, int cap);
void set_foreground_class_query(ForegroundClassQuery query);

// Bit 0x40 of ProcessorBlock byte 257 for the record's tray layout and
// dmDefaultSource. The graphics module asks again when a job moves to
// another tray.
bool processor_page_flag_0x40(const DriverDevmode& r);

// The derivation. Returns W.
DWORD sync_processor_block(DriverDevmode* record, SyncVariant variant);
inline DWORD sync_processor_block(DriverDevmode* record) {
  return sync_processor_block(record, SyncVariant::Interface);
}
