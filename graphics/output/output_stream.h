// OutputStream: the one writer of printer-language bytes per device context.
// Small writes are gathered into a 4096-byte buffer; long ones go straight
// to the target in pieces of at most 4096 bytes. The stream tracks whether
// the printer is in PCL or in HP-GL/2 context and puts the switch in front
// of a write that needs the other one, and can divert writes into the
// white-text overlay (white_text_overlay.h).
//
// Write errors are sticky: the first failed send sets JOB_WRITE_ERROR in the
// device context's job flags; from then on every write fails, every flush
// does nothing and no byte reaches the spooler until a new document clears
// the flags. Handlers flush at their ends, so nothing stays buffered between
// calls from GDI.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct DriverPdev;
struct WhiteTextOverlay;

inline constexpr DWORD kOutputCapacity = 4096;
// Room for one context switch ("\e%0B" or "\e%0A") beyond the capacity.
inline constexpr DWORD kOutputBufferSize = kOutputCapacity + 4;
// Writes longer than this bypass the buffer.
inline constexpr DWORD kDirectSendThreshold = 1024;

// Output targets.
constexpr BYTE OUTPUT_TARGET_NONE = 0;
constexpr BYTE OUTPUT_TARGET_SPOOLER = 1;
constexpr BYTE OUTPUT_TARGET_FILE = 2;
constexpr BYTE OUTPUT_TARGET_BOTH = 3;

// Printer-language contexts.
constexpr BYTE CONTEXT_PCL = 0;
constexpr BYTE CONTEXT_HPGL2 = 1;
// After bytes the driver did not write (an application's pass-through data):
// neither language is assumed, so the next write states its own.
constexpr BYTE CONTEXT_UNKNOWN = 0xFF;

struct OutputStream {
  DWORD capacity;
  BYTE* cursor;
  DWORD used;
  BYTE buffer[kOutputBufferSize];
  BYTE outputEnabled;
  BYTE target;
  BYTE wantedContext;
  BYTE currentContext;
  BYTE divert;
  WhiteTextOverlay* overlay;
};

// Empties the buffer: capacity 4096, nothing used, cursor at the start.
void output_reset(DriverPdev* pdev);
// The one primitive; FALSE once the write-error bit is set.
BOOL output_write(DriverPdev* pdev, const void* bytes, DWORD length);
BOOL output_write_string(DriverPdev* pdev, const char* text);
// Sends what is buffered; TRUE when nothing was buffered or the bit is set.
BOOL output_flush(DriverPdev* pdev);
// Writes in HP-GL/2 context, then wants PCL again.
BOOL output_write_hpgl(DriverPdev* pdev, const void* bytes, DWORD length);
