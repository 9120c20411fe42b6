// The "PORT" shared-memory record: at DOCUMENTEVENT_STARTDOC of a document
// that names an output (a file or port), the name is put where the
// graphics module reads it at DrvEndDoc. The record is named "%x" of the
// printer handle's low 32 bits followed by "PORT"; bytes 0..7 hold this
// module's mapping handle, then the name (wide, NUL-terminated); its size
// is 2 x the name's length + 10 bytes.
//
// This module keeps its handle, one per printer handle, until the document
// is over (ENDDOCPOST, ABORTDOC or DELETEDC); the graphics module closes
// only the handle it opened. A record of that name that exists already is
// not ours and is left alone.
#pragma once

#include "kernel/windef.h"

void port_record_create(HANDLE printer, const WCHAR* output);
void port_record_release(HANDLE printer);
