// Enhanced metafiles as an application uses them: handles over a
// metafile's bytes (from a file or from memory), its header and bytes
// handed back, and playback onto a device context, whole or record by
// record through an enumeration callback. Each function behaves as its
// Windows namesake: the same return values and last errors.
//
// Playback maps the metafile's frame (rclFrame, hundredths of a
// millimetre, measured on its reference device) onto the rectangle given,
// in the DC's logical units, through the DC's own transform; the
// metafile's mapping and world transform records are relative to that
// playback transform. The DC's state is saved before and restored after.
// The records are read by gdi/emf_reader.h. Recording: CreateEnhMetaFileW
// gives a DC whose calls become records (gdi/emf_recorder.h), measured
// against the reference DC given (or a 96-dpi screen of 1920 x 1080);
// CloseEnhMetaFile ends it.
#pragma once

#include <string>
#include <vector>

#include "gdi/emf_format.h"
#include "gdi/gdi.h"

using HENHMETAFILE = struct HENHMETAFILE__*;
using ENHMETAHEADER = emf::ENHMETAHEADER;

struct ENHMETARECORD {
  DWORD iType;
  DWORD nSize;
  DWORD dParm[1];
};

// The object table of a playback: slot 0 is the metafile itself, slots
// 1 .. nHandles-1 the objects its records made.
struct HANDLETABLE {
  HGDIOBJ objectHandle[1];
};

using ENHMFENUMPROC = int (*)(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int objects, LPARAM data);

extern "C" {
HENHMETAFILE GetEnhMetaFileW(LPCWSTR path);
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits);
UINT GetEnhMetaFileBits(HENHMETAFILE mf, UINT size, BYTE* bits);
UINT GetEnhMetaFileHeader(HENHMETAFILE mf, UINT size, ENHMETAHEADER* header);
BOOL DeleteEnhMetaFile(HENHMETAFILE mf);
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE mf, const RECT* rect);
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE mf, ENHMFENUMPROC proc, LPVOID data, const RECT* rect);
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, UINT objects);
HDC CreateEnhMetaFileW(HDC ref, LPCWSTR path, const RECT* frame, LPCWSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE mf, LPCWSTR path);
}

namespace emf {

// What a playback did, for callers that report more than a BOOL.
struct PlayReport {
  // A damaged record or a device failure stopped the playback: what, and
  // for a damaged record where (describe() of the reader's error).
  bool aborted = false;
  std::string error;
  DWORD error_code = 0;  // the last error behind `error`
  // Records whose GDI call failed and were skipped, as Windows skips them.
  DWORD skipped = 0;
  // Records played only in part or not at all on purpose, one line each
  // ("EMR_ALPHABLEND at offset 0x1c0: drawn as an opaque copy").
  std::vector<std::string> notes;
};

// PlayEnhMetaFile with its report; true when nothing aborted it.
[[nodiscard]] bool play_metafile(HDC hdc, HENHMETAFILE mf, const RECT* rect, PlayReport* report);

}  // namespace emf
