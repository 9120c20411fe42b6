// merge_devmode: validates an incoming settings record and merges it over
// the printer's default record, repairing or ignoring what does not fit
// the model, then derives the ProcessorBlock (processor_block.h).
//
// Nothing of the incoming record is trusted: a foreign record gives only
// its public fields; an own record's private part is copied, then every
// text field is terminated within its size, option selections and counts
// that do not fit the model are replaced by the model's defaults, the
// fields with a documented range or a set of model choices are brought
// within them (devmode_bounds.h), and the structural
// fields (the ProcessorBlock's offset, version, size and trailer) are
// restored. The capabilities always come from the model (the defaults).
#pragma once

#include "common/model/model_data.h"
#include "common/settings/driver_devmode.h"
#include "common/settings/processor_block.h"
#include "kernel/windef.h"

// Merges `incoming` (may be NULL: the defaults stay) over `defaults`,
// which holds the result. `incoming` must be readable for its dmSize +
// dmDriverExtra bytes (check stored bytes with inspect_devmode_bytes
// first). Returns 1, or 0 when memory runs out or the incoming public part
// cannot be copied (defaults then unchanged).
int merge_devmode(DriverDevmode* defaults, const DEVMODEW* incoming, const ModelData* model,
                  HANDLE printer, SyncVariant variant = SyncVariant::Interface);

// Terminates every text field of the record within its size.
void terminate_devmode_strings(DriverDevmode* record);
