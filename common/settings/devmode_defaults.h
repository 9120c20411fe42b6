// The default settings record of a printer: build_default_devmode.
//
// The record is built in three steps:
//   1. fixed defaults: the values that hold for every model (this file's
//      .cpp), with the metric or inch paper and the texts of the string
//      resources;
//   2. model defaults: everything that depends on the printer model
//      (apply_model_defaults in model_defaults.cpp);
//   3. the saved-defaults overlay of the model defaults file
//      (overlay_saved_defaults in saved_defaults_overlay.cpp), then the
//      status monitor is cleared when the model cannot have one.
// The graphics module's variant skips the string resources and the overlay.
#pragma once

#include "common/settings/driver_devmode.h"
#include "common/settings/model_defaults.h"
#include "kernel/windef.h"

struct ModelData;

// String resources the defaults read, with the texts used when the module
// has none.
constexpr UINT IDS_LOCALE_VARIANT = 391;    // localeVariant, "0"
constexpr UINT IDS_PRINTER_LANGUAGE = 4227; // languageName, "ENGLISH"
constexpr UINT IDS_STAMP_FACE = 65280;      // date stamp face, "Arial"
inline constexpr char kDefaultPrinterLanguage[] = "ENGLISH";
inline constexpr WCHAR kDefaultStampFace[] = u"Arial";

// The four file names the record carries (FileList values, at most 15
// characters each).
struct FileListNames {
  WCHAR printProcessor[16];
  WCHAR languageResource[16];
  WCHAR modelResource[16];
  WCHAR optionInformation[16];
};

// The package's built-in names: "KLSPOOL.EXE", "KLLANG64.DLL",
// "KLMODL64.DLL", "QOK52E.INI".
FileListNames default_file_list_names();

struct DevmodeDefaultsInput {
  LPCWSTR deviceName;          // cut to 31 characters; NULL gives an empty name
  const ModelData* model;      // NULL: a model without any optional feature
  BOOL metric;                 // A4 and millimetres, else Letter and inches
  HANDLE printer;              // its file list and saved defaults; may be NULL
  const FileListNames* files;  // NULL: the built-in names
  HMODULE stringModule;        // string table for 391, 4227, 65280; NULL: built-in texts
  BOOL graphicsVariant;        // the graphics module's own defaults
};

// Fills `record` with the defaults for the given printer. Returns 1 (0 only
// for a NULL record).
int build_default_devmode(DriverDevmode* record, const DevmodeDefaultsInput& input);

// Same, with the model given as facts (see model_defaults.h); `input.model`
// is then only passed on to the overlay.
int build_default_devmode(DriverDevmode* record, const DevmodeDefaultsInput& input,
                          const ModelDefaults& model);

// The common form: built-in file names and texts, full variant.
int build_default_devmode(DriverDevmode* record, LPCWSTR deviceName, const ModelData* model,
                          BOOL metric, HANDLE printer);
