// The saved-defaults overlay: the last step of build_default_devmode, which
// lays the section "Default Setting" of the model defaults file (FileList
// "ExDefaultInformation") over a freshly built record.
#pragma once

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

struct ModelData;

// Overlays the model's saved defaults on `record`. Not built yet: the
// record keeps the built-in and model defaults unchanged. When it is, it
// reads the driver information of `printer`, the file list and the
// defaults file, and replaces field by field what the file names, each
// absent key taking its own fallback.
void overlay_saved_defaults(DriverDevmode* record, const ModelData* model, BOOL metric,
                            HANDLE printer);
