// The SheetState: the interface module's per-call state while a property
// sheet is open (or, without user interface, for one call). It carries the
// printer, its ModelData, the working copy of the settings record and the
// names of the driver's data files, and the members the pages fill.
//
// The record lives on a private heap of its own, created with it and
// destroyed with it; the strings it points at are on that heap too. Its
// first and last members hold the record's own address, the self-check by
// which every entry point refuses a record that is not one.
//
// create_sheet_state builds it in this order: heap and record; the
// ModelData of the printer's driver from the module's cache; the repair of
// the printer's default record; the printer's information (driver name,
// port, help file, whether the package's print processor is used); the
// defaults, the printer's default record and the incoming record merged
// over them; the printer data applied and the processor block derived; the
// file-list names and the model's atom name; the processor requests
// cleared when the package's processor is not used; the option counts; the
// paper looked up and the model's forms added; the print-log names; the
// PrinterSettings. What the pages add (watermark state, quick print setup
// hand-off, modules, windows) is filled by the pages themselves.
#pragma once

#include "common/model/model_data.h"
#include "common/settings/driver_devmode.h"
#include "common/settings/paper_lookup.h"
#include "common/settings/printer_settings.h"
#include "kernel/windef.h"

constexpr SIZE_T kSheetHeapInitialSize = 8192;
constexpr int kSheetPageCount = 4;
constexpr int kSheetListCount = 20;
constexpr int kSheetNameChars = 16;  // file-list names: 15 characters and the terminator
inline constexpr WCHAR kAtomPrefix[] = u"KVRBATOM_";
inline constexpr WCHAR kAtomFallback[] = u"KVRBATOM_K52E";

struct SheetState {
  SheetState* selfCheckFirst;  // the record's own address

  // --- what the shared library fills --------------------------------------
  HANDLE printer;
  HANDLE heap;
  ModelData* model;               // from the module's cache; released with the record
  BOOL defaultRecordReplaced;     // the printer's default record was repaired
  LPWSTR driverName;              // on the heap: PRINTER_INFO_2 pDriverName
  LPWSTR portName;                // on the heap: PRINTER_INFO_2 pPortName
  LPWSTR helpFile;                // on the heap: the driver's help file
  BOOL ownProcessor;              // the package's print processor is used
  DriverDevmode settings;         // the working record
  WCHAR watermarkFile[kSheetNameChars];      // FileList "WatermarkInformation"
  WCHAR commandOptionFile[kSheetNameChars];  // "COptionInformation"
  WCHAR defaultsFile[kSheetNameChars];       // "DefaultInformation"
  WCHAR modelDefaultsFile[kSheetNameChars];  // "ExDefaultInformation"
  WCHAR printerInfoFile[kSheetNameChars];    // "PrinterInformation"
  WCHAR atomName[MAX_PATH];       // "KVRBATOM_" and the model file's name
  int multiplePageCount;          // named options of MultiplePage
  int hrcCount;                   // named options of HRC
  int paperLookup;                // the paper lookup's result code
  PaperInfo paper;
  PrinterSettings printerSettings;  // languageIndex 0

  // --- what the pages fill ------------------------------------------------
  BOOL canEdit;
  BOOL userDefault;
  BOOL statusMonitorInstalled;
  BOOL remoteToolInstalled;
  DWORD supportButton;            // printer data "QHD", 1 when absent
  DWORD webUpdate;                // printer data "WU", 1 when absent
  BOOL saveAsDefault;
  BOOL watermarkFileWritable;
  void* sheetCallback;            // the property sheet library's callback
  HANDLE sheetHandle;
  HANDLE pageHandles[kSheetPageCount];
  HMODULE languageModule;
  HMODULE modelModule;
  const void* layoutRecord;       // the model module's picture layout, or NULL
  HWND basicPage;
  HWND advancedPage;
  HWND helpWindows[2];
  BYTE pageDirty;                 // bits by which one page asks another to refresh
  SHORT pendingWatermark;         // -1: none pending
  HANDLE pageBrushes[kSheetPageCount];
  void* watermarkState;           // the watermark pages' state
  HGLOBAL pageLists[kSheetListCount];  // lists built by the pages

  SheetState* selfCheckLast;  // the record's own address
};

// The state for `printer` with `incoming` (may be NULL) merged over the
// printer's defaults; NULL when the heap, the model, the printer's
// information or its PrinterSettings cannot be had. `incoming` must be
// readable for its dmSize + dmDriverExtra bytes. `strings`: the module
// whose string table the defaults read (NULL: built-in texts).
SheetState* create_sheet_state(HANDLE printer, const DEVMODEW* incoming, HMODULE strings = nullptr);

// TRUE when `state` is a record that create_sheet_state made (both
// self-check members hold its address).
BOOL sheet_state_valid(const SheetState* state);

// Releases the ModelData and destroys the heap with the record.
void destroy_sheet_state(SheetState* state);

// The model's atom name for a ModelDescription path (NULL or empty: the
// fallback): "KVRBATOM_" and the path's file name cut at its first '.'
// (a '.' in the first position does not cut).
void model_atom_name(LPCWSTR modelPath, WCHAR (&out)[MAX_PATH]);
