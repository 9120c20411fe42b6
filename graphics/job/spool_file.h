// The DuplexSpoolFile: the temp file in which a job is kept for
// driver-made copies and for the second pass of manual duplex. It is a
// chain of chunks, each a 40-byte record followed at once by its payload;
// the manual-duplex program reads the same format.
//
// Chunk state machine (SpoolState):
//   create            -> empty file, chunk pending
//   append, pending   -> 40 bytes are left for the record, the bytes follow,
//                        the chunk is open (pending cleared)
//   append, open      -> the bytes follow
//   close(type), open -> the record is written in its gap, chunk pending
//   close, pending    -> nothing: an empty chunk is never recorded
// The file is opened for every write and closed again, sharing reading, so
// the second pass can read it at any time; only this module writes it.
//
// Every failure here is reported to the caller, which fails the job: a
// file that cannot be written whole would lose copies or pages.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct DriverPdev;

// Chunk types besides page numbers (1, 2, ...).
constexpr DWORD SPOOL_CHUNK_HEADER = 0x80000001;
constexpr DWORD SPOOL_CHUNK_END = 0x80000002;
constexpr DWORD SPOOL_CHUNK_PRINTER_INFO = 0x80000003;
constexpr DWORD SPOOL_CHUNK_FILE_NAME = 0x80000004;

// "KVMD" in file order, read as a little-endian 32-bit value.
constexpr DWORD kSpoolMagic = 0x444D564B;

// The record in front of every payload; all integers little-endian.
struct SpoolRecord {
  DWORD length;          // 0: payload bytes
  DWORD payloadOffset;   // 4: record offset + 40
  DWORD type;            // 8
  DWORD magic;           // 12: "KVMD"
  BYTE savedCollation;   // 16: driver collation parked under manual duplex
  BYTE newGroup;         // 17: starts a group of manual-duplex sheets
  BYTE writeFailed;      // 18
  BYTE reserved19;       // 19
  WORD copies;           // 20: dmCopies
  WORD orderFlag;        // 22: ProcessorBlock byte 257 lacks 0x40
  DWORD turned;          // 24: ProcessorBlock u32 at 576
  WORD processorSource;  // 28: ProcessorBlock u16 at 984, or AnotherTray
  WORD duplexFlags;      // 30: MDuplex
  BYTE pagesPerSheet;    // 32: 0 without N-up
  BYTE layoutCode;       // 33: ProcessorBlock byte 560
  WORD orientation;      // 34: dmOrientation
  WORD defaultSource;    // 36: dmDefaultSource, or AnotherTray
  BYTE reserved38;       // 38
  BYTE paperFlags;       // 39: ProcessorBlock byte 1024
};
static_assert(sizeof(SpoolRecord) == 40);
static_assert(offsetof(SpoolRecord, type) == 8);
static_assert(offsetof(SpoolRecord, savedCollation) == 16);
static_assert(offsetof(SpoolRecord, copies) == 20);
static_assert(offsetof(SpoolRecord, orderFlag) == 22);
static_assert(offsetof(SpoolRecord, turned) == 24);
static_assert(offsetof(SpoolRecord, processorSource) == 28);
static_assert(offsetof(SpoolRecord, duplexFlags) == 30);
static_assert(offsetof(SpoolRecord, pagesPerSheet) == 32);
static_assert(offsetof(SpoolRecord, orientation) == 34);
static_assert(offsetof(SpoolRecord, defaultSource) == 36);
static_assert(offsetof(SpoolRecord, paperFlags) == 39);

constexpr DWORD kSpoolRecordBytes = sizeof(SpoolRecord);

// A new empty file in the user's temp folder ("kv" names), chunk pending.
// FALSE (last error set) when it cannot be had; nothing is left behind.
BOOL spool_file_create(DriverPdev* pdev);
// Empties the file again (page copies keep one page at a time).
BOOL spool_file_truncate(DriverPdev* pdev);
// Deletes the file and forgets it.
void spool_file_delete(DriverPdev* pdev);
// Appends to the open chunk, opening one when a chunk is pending.
BOOL spool_file_append(DriverPdev* pdev, const void* bytes, DWORD length);
// Writes the open chunk's record with `type`; TRUE and nothing written
// when a chunk is pending. The chunk is pending afterwards.
BOOL spool_file_close_chunk(DriverPdev* pdev, DWORD type);
// Appends `bytes` as a chunk of its own.
BOOL spool_file_add_chunk(DriverPdev* pdev, DWORD type, const void* bytes, DWORD length);
// Sends the payload of the first chunk of `type` with WritePrinter,
// `times` times. A type the file does not hold sends nothing (an empty
// page has no chunk). FALSE when the file cannot be read or the spooler
// fails.
BOOL spool_file_replay(DriverPdev* pdev, DWORD type, DWORD times);
