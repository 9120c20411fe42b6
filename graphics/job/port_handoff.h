// The hand-off with the interface module through named shared memory. The
// names are the printer handle's low 32 bits in lower-case hexadecimal
// followed by "PORT" or "FILE_NAME". Each record is an 8-byte handle (the
// creator's own mapping handle, meaningful only to the creator) followed
// by a NUL-terminated wide string.
//
// The interface module creates "PORT" at the start of a document that
// names an output; this module reads it at the end of the document and
// closes only the handle it opened. At the end of a manual-duplex
// document this module creates "FILE_NAME" with the temp file's path and
// keeps its handle (JobState) until the next document or the surface's
// end, so the interface module can open it by name meanwhile.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

inline constexpr std::size_t kHandoffNameChars = 32;
inline constexpr std::size_t kPortNameChars = 260;

// The mapping name for `suffix` (u"PORT", u"FILE_NAME").
void handoff_mapping_name(HANDLE printer, const WCHAR* suffix, WCHAR* out, std::size_t cap);

// The port name of the "PORT" record into `port` (always terminated);
// false when there is no record. The string is read no further than the
// record's memory reaches.
bool read_port_mapping(HANDLE printer, WCHAR* port, std::size_t cap);

// Creates the "FILE_NAME" record holding `path`; the mapping handle, or
// null (also when a record of that name exists already). The caller owns
// the handle.
HANDLE create_file_name_mapping(HANDLE printer, const WCHAR* path);
