// For the host, which plays GDI: building the XLATEOBJ of a transfer from
// the source surface's palette to the target's. Not part of the driver
// interface.
#pragma once

#include "engine/xlateobj.h"
#include "kernel/windef.h"

// The translation from palette `src` to palette `dst` (engine palettes).
// Equal palettes translate trivially; an indexed source gets a table;
// colours reach an indexed target as its nearest entry, or, when the
// target has two entries and the source more colours, by the colour-to-mono
// rule with `back_color` (0x00BBGGRR) as the background colour. Null with
// ERROR_INVALID_HANDLE for a palette that is not live, or
// ERROR_NOT_ENOUGH_MEMORY.
XLATEOBJ* kl_engine_create_xlate(HPALETTE src, HPALETTE dst, ULONG back_color);
// A table translation of `count` (1 to 256) source indices, as GDI makes
// for a hatch brush or a two-colour source. Null with
// ERROR_INVALID_PARAMETER or ERROR_NOT_ENOUGH_MEMORY.
XLATEOBJ* kl_engine_create_table_xlate(const ULONG* table, ULONG count);
void kl_engine_delete_xlate(XLATEOBJ* xlate);
