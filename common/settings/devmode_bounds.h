// Bringing a settings record within the model's choices: the one place
// that bounds what leaves the settings code.
//
// The saved-defaults overlay reads its values unchecked and a merged record
// carries whatever the caller's record held; both end here (the overlay as
// its last step, merge_devmode before the ProcessorBlock is derived), so
// every record handed on has, among others: orientation 1 or 2; copies
// 1..the model's limit; scale 1..1000; a print quality the model offers
// and the same vertical resolution; two-sided printing only on a model
// that can; pages per sheet one of the model's
// MultiplePage numbers (or a poster of 4, 9, 16 or 25 tiles); media, toner
// save, resolution enhancement and page protection among the model's
// option numbers; a user size within the model's custom page size limits.
//
// A value within its range is never changed; one outside takes the value
// the defaults would give (the model's default, or the field's fallback).
// Paper sources are left alone: a source the model does not list is
// resolved by the printer's form-to-tray table when the page is set up.
#pragma once

#include "common/settings/driver_devmode.h"

struct ModelData;

// A user-defined paper's limits in tenths of a millimetre.
struct UserSizeLimits {
  short minWidth, maxWidth, minLength, maxLength;
};

// The limits a user size in use must keep: the model's custom page size
// parameters when it declares them (in points), else the driver's own
// extents (699 x 1160 to 2159 x 4064).
UserSizeLimits user_size_limits(const ModelData* model);

// Brings every field of `record` that has a documented range or a set of
// model choices within it; `model` may be null (a model with none of the
// optional features).
void bound_devmode(DriverDevmode* record, const ModelData* model);
