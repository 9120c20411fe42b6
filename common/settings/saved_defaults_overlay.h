// The saved-defaults overlay: the last step of build_default_devmode, which
// lays the section "Default Setting" of the model defaults file (FileList
// "ExDefaultInformation", beside the driver's data file) over a freshly
// built record.
//
// Keys are read in a fixed order (paper, orientation, collation, copies,
// media, pages per sheet and trays; resolution, toner save, default-set
// mark, font and grey flags; two-sided mode; watermark flags; scaling;
// job storage, quick print setup, sleep, status monitor, macro, page
// protection, date stamp, density, resolution enhancement and error page;
// accessories, tray papers, default source and RAM disk). A key whose value
// is missing reads as "__##NOUSE##__" and takes its own fallback; values
// are read unchecked, and the finished record is then brought within the
// model's choices (devmode_bounds.h), so a damaged or hostile file cannot
// hand out what the model does not offer. Numbers written "%d" are
// decimal, those written "x%04x" are read with read_saved_hex.
//
// A user-defined paper's size line ("width,height,unit", key = the size's
// name) is read from section "Default Paper", where it is saved, and from
// "Default Setting" when that section lacks it.
#pragma once

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

struct ModelData;

// Overlays the model's saved defaults on `record`. Does nothing when the
// printer's driver information or defaults file path cannot be had (the
// built-in and model defaults stay).
void overlay_saved_defaults(DriverDevmode* record, const ModelData* model, BOOL metric,
                            HANDLE printer);

// The same from a given defaults file; `printer` (may be NULL) supplies
// the printer-data fallbacks and the installed defaults file.
void overlay_saved_defaults_from(DriverDevmode* record, const ModelData* model, BOOL metric,
                                 HANDLE printer, LPCWSTR file);
