// The per-port job history in the printer's data ("JIT"), from which the
// automatic sleep time is derived. Value layout: a u32 entry count, then
// entries of 364 bytes (JobHistoryEntry).
//
// Each update reads, changes and writes back the whole value while holding
// a mutex named after the printer, so that jobs ending together in
// different processes lose no update. Printers of another machine (a
// server name in PRINTER_INFO_2) keep no history here.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

constexpr DWORD kJobHistoryValues = 20;

struct JobHistoryEntry {
  char port[260];            // 0: ANSI, NUL-terminated
  DWORD waiting;             // 260: seconds from the last start to the latest STARTDOC
  SYSTEMTIME lastStart;      // 264: local time
  DWORD used;                // 280: history values in use, 0..20
  DWORD history[kJobHistoryValues];  // 284: oldest first
};
static_assert(sizeof(JobHistoryEntry) == 364);
static_assert(offsetof(JobHistoryEntry, waiting) == 260);
static_assert(offsetof(JobHistoryEntry, lastStart) == 264);
static_assert(offsetof(JobHistoryEntry, used) == 280);
static_assert(offsetof(JobHistoryEntry, history) == 284);

// The name of the mutex that guards a printer's "JIT" value.
void job_history_lock_name(LPCWSTR printerName, LPWSTR out, std::size_t cap);

// The automatic sleep time for an interval of `interval` seconds and the
// history values `history[0..count)` (newest last): 1..99.
WORD automatic_sleep(DWORD interval, const DWORD* history, DWORD count);

// DOCUMENTEVENT_STARTDOC: the waiting interval of the printer's port.
void job_history_start(HANDLE printer);
// DOCUMENTEVENT_ENDDOC: the last start, and the waiting interval moved
// into the history; a new entry for a port without one.
void job_history_end(HANDLE printer);
// DOCUMENTEVENT_CREATEDCPRE: the job interval and automatic sleep time,
// with bit 0x8000 set for a network queue.
void job_history_read(HANDLE printer, DWORD* jobInterval, WORD* autoSleepTime);
