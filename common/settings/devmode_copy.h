// Copying between settings records whose public and private sizes differ:
// what DrvConvertDevMode and the merge of an incoming record do first.
//
// A record is a buffer of dmSize + dmDriverExtra bytes: its public part
// (DEVMODEW, 188, 212, 220 or some other size) and its private part right
// after it. Both functions trust those two fields to describe the buffers,
// as every DEVMODE consumer does; bytes from outside are checked first with
// inspect_devmode_bytes (devmode_check.h).
#pragma once

#include "engine/wingdi.h"
#include "kernel/windef.h"

// Copies `src` into `dst`, which keeps its own dmSize, dmDriverExtra and
// dmDriverVersion and gets the dmSpecVersion of its size (0x0320 for 188,
// 0x0400 for 212, 0x0401 for 220, its own for any other). The first
// min(dmSize) public bytes and the first min(dmDriverExtra) private bytes
// are copied. Returns the number of bytes copied, or -1 when `src` has a
// public size that is not accepted (not 188/212/220 and dmSpecVersion 0),
// `dst` has another size with dmSpecVersion 0, or either record's public
// part is too small to hold its own header.
int copy_devmode(const DEVMODEW* src, DEVMODEW* dst);

// The template form. Without `tmpl`, `src` is copied whole (dmSize +
// dmDriverExtra bytes). With it, `dst` takes dmSpecVersion and dmSize from
// whichever of `tmpl` and `src` has the smaller dmSize, dmDriverVersion and
// dmDriverExtra from whichever has the smaller dmDriverExtra (the template
// on a tie), and the copy above follows; `dst` must have room for the
// template's size. Returns TRUE when bytes were copied, else FALSE.
BOOL copy_devmode(const DEVMODEW* src, DEVMODEW* dst, const DEVMODEW* tmpl);
