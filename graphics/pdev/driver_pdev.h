// DriverPdev: the graphics driver's per-device-context state. It begins and
// ends with the signature "KQPD"; every handler checks both before it
// trusts the record (pdev_check.h). Fields are added by the concerns that
// use them, always between the two signatures.
//
// The record is the first block of its own memory pool (pdev_pool.h), so
// destroying the pool frees it; the blocks it owns outright (ModelData,
// PrinterSettings copy, download list) are freed by DrvDisablePDEV.
#pragma once

#include "band/band_state.h"
#include "raster/raster_state.h"
#include "common/settings/driver_devmode.h"
#include "engine/winddi.h"
#include "hpgl/hpgl_state.h"
#include "job/job_state.h"
#include "nup/sheet_state.h"
#include "text/text_state.h"
#include "output/output_stream.h"
#include "watermark/mark_state.h"

struct ModelData;
struct PrinterSettings;
struct PdevPool;
struct HalftoneRecord;

// "KQPD" in memory order, read as a little-endian 32-bit value.
inline constexpr DWORD kDriverPdevSignature = 0x4450514B;

// Job flag bits (the job and page state machine lives with the job code).
constexpr DWORD JOB_IN_DOCUMENT = 0x4;
constexpr DWORD JOB_WRITE_ERROR = 0x8;
constexpr DWORD JOB_MANUAL_FEED_ON = 0x100;
constexpr DWORD JOB_STARTED = 0x4000;
constexpr DWORD JOB_FIRST_PAGE_NO_BAND = 0x8000;
constexpr DWORD JOB_RESET_WITHIN_DOC = 0x100000;
constexpr DWORD JOB_PAGE_SETUP_UNCHANGED = 0x800000;
constexpr DWORD JOB_EJECT_DEFERRED = 0x1000000;
constexpr DWORD JOB_HEADER_SENT = 0x2000000;
constexpr DWORD JOB_RESOLUTION_CHANGED = 0x4000000;
constexpr DWORD JOB_ORIENTATION_ONLY = 0x8000000;

// Lengths in ModelData units (1/18432 inch), measured from the lower-left
// corner of the sheet.
struct PageGeometry {
  WCHAR paperName[32];
  char paperNameAnsi[32];
  LONG imageable[4];  // left, bottom, right, top
  LONG printerOffsets[2];
  LONG width;
  LONG height;
  DWORD rotated;
  WORD paperIndex;  // 255: the custom page size
};

inline constexpr WORD kCustomPaperIndex = 255;

// Remembered from the GDIINFO reported to GDI.
struct ReportedResolution {
  ULONG logPixelsX;
  ULONG logPixelsY;
  ULONG horzRes;
  ULONG vertRes;
};

// The settings that shape a manual-duplex sheet, kept from the start of
// its group: a change starts a new group.
struct SheetShape {
  BYTE pagesPerSheet;
  SHORT paperSize;
  DWORD customWidth;
  DWORD customHeight;
  SHORT source;
  SHORT resolution;
};

// State shared with the job and spool-file code (job/spool_file.h): how
// the job is produced, the temp file's identity and its open chunk, and
// the manual-duplex sheet bookkeeping. The file is opened for each write
// and closed again, so no handle is kept.
struct SpoolState {
  DWORD spoolToFile;
  DWORD driverCollation;
  DWORD copyReplay;
  DWORD copyReplayPairs;
  DWORD manualDuplex;
  DWORD savedCollation;
  DWORD tempFileExists;
  WCHAR tempFileName[260];
  DWORD chunkPending;   // no payload written since the last record
  DWORD recordOffset;   // the open chunk's record
  DWORD recordCounter;  // N-up sheets: the next sheet's chunk number
  DWORD lastPage;       // the last page chunk recorded
  DWORD copiedThrough;  // copy replay: the last page whose copies were made
  DWORD writeFailed;
  DWORD otherTray;      // the job has moved to AnotherTray
  DWORD newGroup;       // the current sheet starts a group
  DWORD sheetsInGroup;  // the side alternation
  SheetShape groupShape;
};

struct DriverPdev {
  DWORD leadingSignature;
  DriverDevmode settings;
  PrinterSettings* printerSettings;  // owned (GlobalAlloc)
  HINSTANCE module;
  PdevPool* pool;
  HANDLE printer;
  WCHAR* documentName;  // in the pool
  LONG logicalScale;    // 8 fraction bits
  ULONG logicalResolution;
  LONG copies;
  HDEV engineDevice;
  HSURF bandSurface;
  HSURF greyBandSurface;
  HPALETTE palette;
  ModelData* modelData;  // owned
  DWORD jobFlags;
  PageGeometry page;
  PageGeometry zoomSource;
  PageGeometry zoomTarget;
  ULONG deviceFontCount;
  // Per device font: [0] fonts in use on the page, [1] fonts downloaded to
  // the printer (carried over by a reset); each a 4-byte count, then one bit
  // per font.
  BYTE* fontBits[2];
  void** fontRecords;
  HalftoneRecord* halftone;
  BYTE pagesPerSheet;
  BYTE landscapeSwap;
  BYTE nupRotation;
  BYTE nupRotationInForce;
  WORD ditherWidth;
  WORD ditherHeight;
  DWORD ditherFormat;
  BYTE posterTiles;
  BYTE rasterShift;
  SHORT halfResolution;
  ReportedResolution reported;
  WORD bandingMode;
  DWORD pageNumber;
  LONGLONG printerMemory;  // bytes believed free for soft fonts; may go below 0
  BYTE copiesEscape;
  void* downloadList;  // owned (GlobalAlloc), moved on a reset
  DWORD textCounters[2];
  LONG cachedFontId;
  TextState text;  // text/text_state.h
  SpoolState spool;
  BandState band;  // band/band_state.h
  RasterState raster;  // raster/raster_state.h: cursor cache, raster block, block rows
  JobState job;    // job/job_state.h
  SheetState sheet;  // nup/sheet_state.h: the open N-up sheet
  HpglState hpgl;  // hpgl/hpgl_state.h
  MarkState marks;  // watermark/mark_state.h
  OutputStream out;
  DWORD trailingSignature;
};
