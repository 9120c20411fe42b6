// The escape codes KLGR64 answers through DrvEscape and DrvDrawEscape, the
// job flags the private codes set, and the entry points of each escape's
// own file. Every handler returns the ULONG result GDI hands back to the
// application and sets the last error when it fails.
#pragma once

#include "engine/winddi.h"
#include "pdev/driver_pdev.h"

constexpr ULONG ESC_QUERYESCSUPPORT = 8;
constexpr ULONG ESC_SETCOPYCOUNT = 17;
constexpr ULONG ESC_PASSTHROUGH = 19;
constexpr ULONG ESC_GETTECHNOLOGY = 20;
constexpr ULONG ESC_GETDEVICEUNITS = 42;
constexpr ULONG ESC_ENCAPSULATED_POSTSCRIPT = 4116;
constexpr ULONG ESC_PRIVATE_FLAG_20000 = 0x7FFFFFFD;
constexpr ULONG ESC_PRIVATE_FLAG_40000 = 0x7FFFFFFE;
constexpr ULONG ESC_PRIVATE_NO_PAGES = 0x7FFFFFFF;

// Job flags the private codes set. 0x400000 makes DrvStartPage return at
// once for the rest of the document; the other two are only recorded.
constexpr DWORD JOB_ESCAPE_MARK_A = 0x20000;
constexpr DWORD JOB_ESCAPE_MARK_B = 0x40000;
constexpr DWORD JOB_ESCAPE_NO_PAGES = 0x400000;

constexpr ULONG kEscapeFailed = 0xFFFFFFFF;

// The most copies the printer or the print processor makes of a job.
ULONG copy_maximum(const DriverPdev* pdev);
// QUERYESCSUPPORT's answer for SETCOPYCOUNT.
ULONG copy_count_support(const DriverPdev* pdev);
ULONG set_copy_count(DriverPdev* pdev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut);

ULONG pass_through(DriverPdev* pdev, ULONG cjIn, const void* pvIn);
// After bytes the driver did not write itself: the cursor, compression
// mode, font and language the driver believes the printer has are
// forgotten, so the next write states them again.
void forget_printer_context(DriverPdev* pdev);

ULONG get_device_units(const DriverPdev* pdev, ULONG cjOut, void* pvOut);

// Whether an EPS of this language level could be placed on this printer.
bool eps_supported(const DriverPdev* pdev);
ULONG place_eps(DriverPdev* pdev, CLIPOBJ* pco, ULONG cjIn, const void* pvIn);
