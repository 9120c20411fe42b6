// The output stream's write, flush and context switch.
//
// write(bytes):
//   write-error bit set            -> FALSE
//   diverted to the overlay        -> appended there (PCL) or dropped (HP-GL/2)
//   context differs from wanted    -> flush, buffer the switch
//   does not fit beside the buffer -> flush, send pieces of 4096 directly
//                                     while more than 1024 bytes remain
//   the rest                       -> copied into the buffer
// The context switch is settled before any byte of the write leaves, so a
// long write never goes out in the other language's context.
#include "output/output_stream.h"

#include <cstring>

#include "kernel/errors.h"
#include "output/temp_file_target.h"
#include "output/white_text_overlay.h"
#include "pdev/driver_pdev.h"
#include "spooler/winspool.h"

namespace {

constexpr char kEnterHpgl[] = "\x1b%0B";
constexpr char kEnterPcl[] = "\x1b%0A";
constexpr DWORD kSwitchLength = 4;

BOOL write_to_spooler(DriverPdev* pdev, const void* bytes, DWORD length) {
  DWORD written = 0;
  if (!WritePrinter(pdev->printer, const_cast<void*>(bytes), length, &written)) return FALSE;
  return written == length ? TRUE : FALSE;
}

BOOL send_to_target(DriverPdev* pdev, const void* bytes, DWORD length) {
  switch (pdev->out.target) {
    case OUTPUT_TARGET_SPOOLER:
      return write_to_spooler(pdev, bytes, length);
    case OUTPUT_TARGET_FILE:
      return temp_file_append(pdev, bytes, length);
    case OUTPUT_TARGET_BOTH:
      // Without every byte in the file the copies made from it would be
      // short: a failed file write fails the job like a spooler write.
      return write_to_spooler(pdev, bytes, length) && temp_file_append(pdev, bytes, length);
    default:
      return TRUE;
  }
}

// Sends when output is enabled; a failure makes the error sticky.
BOOL send(DriverPdev* pdev, const void* bytes, DWORD length) {
  if (!pdev->out.outputEnabled) return TRUE;
  if (send_to_target(pdev, bytes, length)) return TRUE;
  const DWORD error = GetLastError();
  pdev->jobFlags |= JOB_WRITE_ERROR;
  temp_file_drop(pdev);
  SetLastError(error);
  return FALSE;
}

void empty_buffer(OutputStream& out) {
  out.used = 0;
  out.cursor = out.buffer;
}

void buffer_bytes(OutputStream& out, const void* bytes, DWORD length) {
  std::memcpy(out.cursor, bytes, length);
  out.cursor += length;
  out.used += length;
}

// Brings the printer into the wanted context; the switch waits in the
// buffer in front of the bytes that need it, in the 4 bytes of room beyond
// the capacity. Reports through *extra how much of that room it took.
BOOL switch_context(DriverPdev* pdev, DWORD* extra) {
  OutputStream& out = pdev->out;
  *extra = 0;
  if (out.wantedContext == out.currentContext) return TRUE;
  if (!output_flush(pdev)) return FALSE;
  buffer_bytes(out, out.wantedContext == CONTEXT_HPGL2 ? kEnterHpgl : kEnterPcl, kSwitchLength);
  out.currentContext = out.wantedContext;
  *extra = kSwitchLength;
  return TRUE;
}

}  // namespace

void output_reset(DriverPdev* pdev) {
  pdev->out.capacity = kOutputCapacity;
  empty_buffer(pdev->out);
}

BOOL output_flush(DriverPdev* pdev) {
  OutputStream& out = pdev->out;
  if (out.used == 0 || (pdev->jobFlags & JOB_WRITE_ERROR)) return TRUE;
  BOOL ok = send(pdev, out.buffer, out.used);
  empty_buffer(out);
  return ok;
}

BOOL output_write(DriverPdev* pdev, const void* bytes, DWORD length) {
  if (pdev->jobFlags & JOB_WRITE_ERROR) return FALSE;
  OutputStream& out = pdev->out;
  if (out.divert && out.outputEnabled && out.overlay) {
    if (out.wantedContext != CONTEXT_HPGL2) overlay_append(pdev, bytes, length);
    return TRUE;
  }
  if (length == 0) return TRUE;
  DWORD extra = 0;
  if (!switch_context(pdev, &extra)) return FALSE;

  const BYTE* p = static_cast<const BYTE*>(bytes);
  DWORD remaining = length;
  if (out.used + remaining > out.capacity + extra) {
    if (!output_flush(pdev)) return FALSE;
    while (remaining > kDirectSendThreshold) {
      DWORD piece = remaining < kOutputCapacity ? remaining : kOutputCapacity;
      if (!send(pdev, p, piece)) return FALSE;
      p += piece;
      remaining -= piece;
    }
  }
  if (remaining) buffer_bytes(out, p, remaining);
  return TRUE;
}

BOOL output_write_string(DriverPdev* pdev, const char* text) {
  return output_write(pdev, text, static_cast<DWORD>(std::strlen(text)));
}

BOOL output_write_hpgl(DriverPdev* pdev, const void* bytes, DWORD length) {
  pdev->out.wantedContext = CONTEXT_HPGL2;
  BOOL ok = output_write(pdev, bytes, length);
  pdev->out.wantedContext = CONTEXT_PCL;
  return ok;
}
