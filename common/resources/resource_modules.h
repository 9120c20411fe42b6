// The driver package's resource modules: the language module KLLANG64, the
// model module KLMODL64 and the 32-bit language module KLLANG32. They carry
// texts, dialog templates, pictures and small model records under fixed
// numbers; no function of theirs is ever called, so every one is loaded as
// a data file (no code of it runs), and only by a full path built here.
//
// Each loader answers null when the module cannot be loaded; the caller
// then takes its own resources (ResourceSource below) or does without, as
// its own rules say.
#pragma once

#include "kernel/windef.h"

// KLLANG64.DLL in the folder of `own` (KLUI64's module handle).
HMODULE load_language_module_beside(HMODULE own);

// The language module of the graphics driver: `fileName` (the settings
// record's languageResourceFile; "KLLANG64.DLL" when null or empty) in the
// folder of the driver's data file `dataFilePath`.
HMODULE load_language_module_for_data_file(LPCWSTR dataFilePath, LPCWSTR fileName);

// The model module: `fileName` (FileList "ModelResourcex64";
// "KLMODL64.DLL" when null or empty) in the folder of the ModelDescription
// file `modelDescriptionPath`.
HMODULE load_model_module(LPCWSTR modelDescriptionPath, LPCWSTR fileName);

// KLLANG32.DLL from subfolder 3, then subfolder 2, of the printer-driver
// folder `driverDirectory` (the one for "Windows NT x86").
HMODULE load_language32_module(LPCWSTR driverDirectory);

// Releases a module from the loaders above; null is ignored.
void free_resource_module(HMODULE module);

// Where resources come from: the outside module when it is loaded and has
// the resource, else the caller's own module.
struct ResourceSource {
  HMODULE outside;  // may be null
  HMODULE own;
};

struct FoundResource {
  HMODULE module;  // the module that holds it (dialogs load their pictures from it)
  const void* data;
  DWORD size;
};

// String `id` (LoadStringW rules with a positive cap): from the outside
// module when it has the string, else from the own module; 0 and an empty
// buffer when neither does.
int load_source_string(const ResourceSource& source, UINT id, LPWSTR buffer, int cap);

// Resource `name` of `type`, outside module first; false when neither has it.
bool find_source_resource(const ResourceSource& source, LPCWSTR type, LPCWSTR name,
                          FoundResource& out);
bool find_source_dialog(const ResourceSource& source, UINT id, FoundResource& out);
bool find_source_rcdata(const ResourceSource& source, UINT id, FoundResource& out);
