// DrvDocumentEvent: the calls GDI makes to a printer's interface module at
// fixed points of every device context and document, in the printing
// process. The codes and input records are those GDI passes.
#pragma once

#include "kernel/windef.h"

struct DEVMODEW;

constexpr INT DOCUMENTEVENT_FIRST = 1;
constexpr INT DOCUMENTEVENT_CREATEDCPRE = 1;
constexpr INT DOCUMENTEVENT_CREATEDCPOST = 2;
constexpr INT DOCUMENTEVENT_RESETDCPRE = 3;
constexpr INT DOCUMENTEVENT_RESETDCPOST = 4;
constexpr INT DOCUMENTEVENT_STARTDOC = 5;  // before the job starts (STARTDOCPRE)
constexpr INT DOCUMENTEVENT_STARTDOCPRE = 5;
constexpr INT DOCUMENTEVENT_STARTPAGE = 6;
constexpr INT DOCUMENTEVENT_ENDPAGE = 7;
constexpr INT DOCUMENTEVENT_ENDDOC = 8;  // before the driver ends it (ENDDOCPRE)
constexpr INT DOCUMENTEVENT_ENDDOCPRE = 8;
constexpr INT DOCUMENTEVENT_ABORTDOC = 9;
constexpr INT DOCUMENTEVENT_DELETEDC = 10;
constexpr INT DOCUMENTEVENT_ESCAPE = 11;
constexpr INT DOCUMENTEVENT_ENDDOCPOST = 12;
constexpr INT DOCUMENTEVENT_STARTDOCPOST = 13;
constexpr INT DOCUMENTEVENT_LAST = 14;

constexpr INT DOCUMENTEVENT_FAILURE = -1;
constexpr INT DOCUMENTEVENT_UNSUPPORTED = 0;
constexpr INT DOCUMENTEVENT_SUCCESS = 1;

// Input of CREATEDCPRE. The output is a DEVMODEW*: a record the driver
// wants used in place of pdm (NULL: pdm stands). CREATEDCPOST's input is a
// pointer to that same DEVMODEW*, so the driver can let go of it.
struct DOCEVENT_CREATEDCPRE {
  LPWSTR pszDriver;
  LPWSTR pszDevice;
  DEVMODEW* pdm;
  BOOL bIC;
};

// RESETDCPRE's input is a pointer to the new DEVMODEW*; STARTDOC's a
// pointer to the DOCINFOW*; STARTDOCPOST's a pointer to the LONG job id;
// the other events have none.
using PFN_DrvDocumentEvent = INT (*)(HANDLE printer, HDC dc, INT event, ULONG inputSize, PVOID input,
                                     ULONG outputSize, PVOID output);
