// The spooler: printers, their drivers, printer data, forms and jobs, kept
// in the machine's store so that every process sees the same printers.
//
// Windows semantics: BOOL functions set the last error on failure; the
// printer-data functions return their error code. Names are matched
// without regard to case. Buffers are packed as Windows packs them: the
// record(s) first, then the strings and settings records they point to;
// a buffer that is too small fails with ERROR_INSUFFICIENT_BUFFER and the
// needed size in *pcbNeeded.
//
// Access is checked on every call: a handle opened for use (the default,
// PRINTER_ACCESS_USE) may read everything and print, but SetPrinterW,
// SetPrinterDataW, DeletePrinterDataW, AddFormW and DeleteFormW need
// PRINTER_ACCESS_ADMINISTER (or, on the server handle that OpenPrinterW
// gives for a NULL name, SERVER_ACCESS_ADMINISTER) and fail with
// ERROR_ACCESS_DENIED otherwise.
//
// Ports. A printer's port is where its jobs' bytes go. A port that is a
// Windows path ("C:\ports\office.prn") is a file that each job replaces
// whole: the bytes go to a temporary file beside it and EndDocPrinter
// renames that over the port file, so the file always holds one complete
// job, the last one. A port that is a device name ("USB001", "LPT1:")
// writes the same way to C:\ports\<name>.prn; "NUL" discards. A
// DOC_INFO_1W pOutputFile replaces the port for that job.
//
// Driver files are kept as given to AddPrinterDriverW; a bare file name
// means the file in the driver directory's version folder
// (GetPrinterDriverDirectoryW + "\3"), and GetPrinterDriverW reports full
// paths.
#pragma once

#include "kernel/windef.h"

struct DEVMODEW;

constexpr DWORD STANDARD_RIGHTS_REQUIRED = 0x000F0000;
constexpr DWORD DELETE_ACCESS = 0x00010000;
constexpr DWORD SERVER_ACCESS_ADMINISTER = 0x00000001;
constexpr DWORD SERVER_ACCESS_ENUMERATE = 0x00000002;
constexpr DWORD SERVER_ALL_ACCESS = 0x000F0003;
constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
constexpr DWORD PRINTER_ACCESS_MANAGE_LIMITED = 0x00000040;
constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;
constexpr DWORD PRINTER_READ = 0x00020008;
constexpr DWORD PRINTER_WRITE = 0x00020008;
constexpr DWORD PRINTER_EXECUTE = 0x00020008;

constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;

constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;

constexpr DWORD PRINTER_CONTROL_PAUSE = 1;
constexpr DWORD PRINTER_CONTROL_RESUME = 2;
constexpr DWORD PRINTER_CONTROL_PURGE = 3;
constexpr DWORD PRINTER_CONTROL_SET_STATUS = 4;

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;

constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
constexpr DWORD JOB_STATUS_COMPLETE = 0x00001000;

constexpr DWORD FORM_USER = 0x00000000;
constexpr DWORD FORM_BUILTIN = 0x00000001;
constexpr DWORD FORM_PRINTER = 0x00000002;

constexpr DWORD ERROR_PRINTER_DRIVER_IN_USE = 3001;
constexpr DWORD ERROR_SPL_NO_STARTDOC = 3003;
constexpr DWORD ERROR_UNKNOWN_PRINTPROCESSOR = 1798;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  DEVMODEW* pDevMode;
  DWORD DesiredAccess;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW* pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
static_assert(sizeof(PRINTER_INFO_2W) == 136);

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};
static_assert(sizeof(PRINTER_INFO_4W) == 24);

struct PRINTER_INFO_8W {
  DEVMODEW* pDevMode;
};
using PRINTER_INFO_9W = PRINTER_INFO_8W;

struct DRIVER_INFO_1W {
  LPWSTR pName;
};

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};
static_assert(sizeof(DRIVER_INFO_2W) == 48);

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // file names, each NUL-terminated, then a NUL
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};
static_assert(sizeof(DRIVER_INFO_3W) == 80);

struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;            // thousandths of a millimetre
  RECTL ImageableArea;   // likewise
};
static_assert(sizeof(FORM_INFO_1W) == 40);

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;  // UTC
};
static_assert(sizeof(JOB_INFO_1W) == 96);

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;  // NULL or "RAW"
};

extern "C" {
// A NULL or empty name opens the local server (forms only).
BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW* pDefault);
// Ends a job still open on the handle as EndDocPrinter would.
BOOL ClosePrinter(HANDLE hPrinter);
// Levels 2, 4, 8 and 9 (8 and 9: the printer's default settings record).
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 0 (Command: pause, resume, purge, set status), 2 and 8.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);

// ERROR_FILE_NOT_FOUND for a missing value; ERROR_MORE_DATA with the size
// in *pcbNeeded when nSize is too small.
DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded);
DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData);
DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName);
// Sizes in bytes. With cbValueName and cbData both 0, reports the largest
// name (terminator included) and data sizes of all values.
DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                       LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                       LPDWORD pcbData);

// Levels 1, 2 and 3. pEnvironment NULL means "Windows x64".
BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                       DWORD cbBuf, LPDWORD pcbNeeded);
// C:\Windows\System32\spool\drivers\x64 ("Windows x64" or NULL) or
// ...\W32X86 ("Windows NT x86"); level 1; sizes in bytes.
BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level,
                                LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL GetPrinterDriverDirectoryA(LPCSTR pName, LPCSTR pEnvironment, DWORD Level,
                                LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);

// Forms are the machine's: built-in forms (Letter, A4, ...) and those added.
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                LPDWORD pcReturned);
BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
              LPDWORD pcbNeeded);
// ERROR_FILE_EXISTS for a name in use; built-in forms cannot be deleted.
BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);

// Level 1. A job exists from StartDocPrinterW until EndDocPrinter (kept
// afterwards, as printed, only on a printer with
// PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS).
BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 1; returns the job id, 0 on failure. Needs PRINTER_ACCESS_USE.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
BOOL StartPagePrinter(HANDLE hPrinter);
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL EndPagePrinter(HANDLE hPrinter);
BOOL EndDocPrinter(HANDLE hPrinter);
// Drops the open job: the port file keeps its previous contents.
BOOL AbortPrinter(HANDLE hPrinter);

// Administration (klprint, tests). pName is the server: NULL or empty.
// Levels 2 and 3; an existing driver of the name is replaced.
BOOL AddPrinterDriverW(LPCWSTR pName, DWORD Level, LPBYTE pDriverInfo);
// Sends the driver's interface module DRIVER_EVENT_DELETE once the driver
// is removed.
BOOL DeletePrinterDriverW(LPCWSTR pName, LPCWSTR pEnvironment, LPCWSTR pDriverName);
// Level 2; returns a handle with PRINTER_ALL_ACCESS, NULL on failure.
// Sends the driver's interface module PRINTER_EVENT_INITIALIZE.
HANDLE AddPrinterW(LPCWSTR pName, DWORD Level, LPBYTE pPrinter);
// Removes the printer with its printer data and jobs; needs delete access
// (PRINTER_ALL_ACCESS).
BOOL DeletePrinter(HANDLE hPrinter);
// Local printers in name order; levels 2 and 4.
BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                   LPDWORD pcbNeeded, LPDWORD pcReturned);

// The spooler's identity switches around calls made for a client. There
// is one identity here: RevertToPrinterSelf returns a token that
// ImpersonatePrinterClient accepts and closes.
HANDLE RevertToPrinterSelf();
BOOL ImpersonatePrinterClient(HANDLE hToken);

// What the printer's driver offers (DC_ codes of spooler/winddiui.h),
// answered by its interface module's DrvDeviceCapabilities; -1 when the
// printer or its module cannot be had. pPort is not used.
int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                        const DEVMODEW* pDevMode);
}
