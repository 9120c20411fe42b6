// The interface a printer driver's interface module offers the spooler and
// applications: capability queries, job checks, settings conversion and the
// printer and driver events. The spooler stand-in calls these entries when
// the spooler would (spooler/interface_module.cpp); the module exports them
// with C linkage.
#pragma once

#include "kernel/windef.h"
#include "spooler/winspool.h"

struct DEVMODEW;

// DeviceCapabilities queries (wingdi's DC_ codes).
constexpr WORD DC_FIELDS = 1;
constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_PAPERSIZE = 3;
constexpr WORD DC_MINEXTENT = 4;
constexpr WORD DC_MAXEXTENT = 5;
constexpr WORD DC_BINS = 6;
constexpr WORD DC_DUPLEX = 7;
constexpr WORD DC_SIZE = 8;
constexpr WORD DC_EXTRA = 9;
constexpr WORD DC_VERSION = 10;
constexpr WORD DC_DRIVER = 11;
constexpr WORD DC_BINNAMES = 12;
constexpr WORD DC_ENUMRESOLUTIONS = 13;
constexpr WORD DC_FILEDEPENDENCIES = 14;
constexpr WORD DC_TRUETYPE = 15;
constexpr WORD DC_PAPERNAMES = 16;
constexpr WORD DC_ORIENTATION = 17;
constexpr WORD DC_COPIES = 18;
constexpr WORD DC_BINADJUST = 19;
constexpr WORD DC_EMF_COMPLIANT = 20;
constexpr WORD DC_DATATYPE_PRODUCED = 21;
constexpr WORD DC_COLLATE = 22;
constexpr WORD DC_MANUFACTURER = 23;
constexpr WORD DC_MODEL = 24;
constexpr WORD DC_PERSONALITY = 25;
constexpr WORD DC_PRINTRATE = 26;
constexpr WORD DC_PRINTRATEUNIT = 27;
constexpr WORD DC_PRINTERMEM = 28;
constexpr WORD DC_MEDIAREADY = 29;
constexpr WORD DC_STAPLE = 30;
constexpr WORD DC_PRINTRATEPPM = 31;
constexpr WORD DC_COLORDEVICE = 32;
constexpr WORD DC_NUP = 33;
constexpr WORD DC_MEDIATYPENAMES = 34;
constexpr WORD DC_MEDIATYPES = 35;

// DC_TRUETYPE bits.
constexpr DWORD DCTT_BITMAP = 0x1;
constexpr DWORD DCTT_DOWNLOAD = 0x2;
constexpr DWORD DCTT_SUBDEV = 0x4;
constexpr DWORD DCTT_DOWNLOAD_OUTLINE = 0x8;

// Name widths of DC_PAPERNAMES / DC_MEDIAREADY and DC_BINNAMES entries.
constexpr int CCHPAPERNAME = 64;
constexpr int CCHBINNAME = 24;

// DrvConvertDevMode modes.
constexpr DWORD CDM_CONVERT = 0x01;
constexpr DWORD CDM_CONVERT351 = 0x02;
constexpr DWORD CDM_DRIVER_DEFAULT = 0x04;

// DrvPrinterEvent events and flags.
constexpr INT PRINTER_EVENT_CONFIGURATION_CHANGE = 0;
constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
constexpr INT PRINTER_EVENT_INITIALIZE = 3;
constexpr INT PRINTER_EVENT_DELETE = 4;
constexpr INT PRINTER_EVENT_CACHE_REFRESH = 5;
constexpr INT PRINTER_EVENT_CACHE_DELETE = 6;
constexpr INT PRINTER_EVENT_ATTRIBUTES_CHANGED = 7;
constexpr DWORD PRINTER_EVENT_FLAG_NO_UI = 0x00000001;

// DrvDriverEvent events.
constexpr DWORD DRIVER_EVENT_INITIALIZE = 0x00000001;
constexpr DWORD DRIVER_EVENT_DELETE = 0x00000002;

// DevQueryPrintEx's query: the job's record, and a buffer for the reason
// the job cannot print.
struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40);

// DrvUpgradePrinter level 1.
struct DRIVER_UPGRADE_INFO_1W {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};

// The entries, as the spooler looks them up by name.
using PFN_DrvDeviceCapabilities = DWORD (*)(HANDLE printer, LPWSTR deviceName, WORD capability, void* output,
                                            DEVMODEW* devmode);
using PFN_DevQueryPrintEx = BOOL (*)(DEVQUERYPRINT_INFO* query);
using PFN_DrvConvertDevMode = BOOL (*)(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size,
                                       DWORD mode);
using PFN_DrvPrinterEvent = BOOL (*)(LPWSTR printerName, INT event, DWORD flags, LPARAM param);
using PFN_DrvDriverEvent = BOOL (*)(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM param);
using PFN_DrvUpgradePrinter = BOOL (*)(DWORD level, LPBYTE info);
