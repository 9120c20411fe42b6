// Telling the driver's own settings record from a foreign one, and checking
// a stored record (bytes from a file, a registry value or a spool record)
// before any of its fields is used.
#pragma once

#include <cstddef>

#include "engine/wingdi.h"
#include "kernel/windef.h"

// The smallest public part that still holds the header fields up to
// dmFields; a record whose dmSize is smaller has its own header outside its
// public part and is refused.
constexpr WORD kDevmodeMinPublicSize = 76;

// TRUE when `dm` is the driver's own record: dmSpecVersion 0x0401,
// dmDriverVersion 0x0319, dmSize 220, dmDriverExtra 2364 and the bytes
// "PRIV" at private offset 4. The private part is read only after the sizes
// have matched, so `dm` needs only its header to be readable otherwise.
BOOL is_driver_devmode(const DEVMODEW* dm);

// TRUE when copy_devmode accepts `dm` as a source: a public size of 188,
// 212 or 220, or any other size with a non-zero dmSpecVersion.
BOOL devmode_public_size_accepted(const DEVMODEW* dm);

enum class DevmodeBytesKind {
  Own,            // the driver's own record, all 2584 bytes present
  Foreign,        // a well-formed record of another driver or version
  TooShort,       // fewer bytes than the header or than dmSize + dmDriverExtra
  TooLong,        // more bytes than dmSize + dmDriverExtra
  BadPublicSize,  // dmSize smaller than the header, or not accepted (see above)
};

struct DevmodeBytesInfo {
  DevmodeBytesKind kind;
  WORD publicSize;     // dmSize (0 when the header is cut off)
  WORD privateSize;    // dmDriverExtra
  size_t recordSize;   // publicSize + privateSize
};

// Checks `size` bytes at `data` as one stored record. Reads nothing beyond
// `size`; the bytes need no particular alignment.
DevmodeBytesInfo inspect_devmode_bytes(const void* data, size_t size);

// Short English text for a kind, for messages.
const char* devmode_bytes_kind_text(DevmodeBytesKind kind);
