// One playback of a metafile onto a device context, shared by the
// playback driver (metafile_play.cpp) and the record players
// (metafile_record_*.cpp).
//
// The metafile's own page mapping and world transform are kept here, not
// in the DC: the DC's world transform is set to
//   metafile world, then metafile page (window to viewport, measured on the
//   reference device), then `frame` (reference device to the DC's logical
//   units), then the DC's world transform from before playback,
// and the DC's own page mapping stays as the caller left it. Saved states
// of the metafile (EMR_SAVEDC) pair with SaveDC on the DC.
#pragma once

#include <string>
#include <vector>

#include "gdi/emf_reader.h"
#include "gdi/metafile.h"
#include "gdi/transform.h"

struct MetafileMapping {
  int map_mode = MM_TEXT;
  double window_org_x = 0, window_org_y = 0;
  double window_ext_x = 1, window_ext_y = 1;
  double viewport_org_x = 0, viewport_org_y = 0;
  double viewport_ext_x = 1, viewport_ext_y = 1;
  Transform world;
};

struct Playback {
  HDC hdc = nullptr;
  emf::ENHMETAHEADER header{};
  HGDIOBJ* objects = nullptr;  // the handle table, `object_count` slots
  UINT object_count = 0;
  Transform frame;      // reference device to the DC's logical units
  Transform outer;      // frame, then the DC's world transform before playback
  Transform to_device;  // reference device to the DC's device pixels
  double ref_dpi_x = 96, ref_dpi_y = 96;
  HRGN start_clip = nullptr;  // the DC's clip before playback; null: none
  MetafileMapping mapping;
  std::vector<MetafileMapping> saved;
  std::vector<HGDIOBJ> deferred;  // deleted while selected: freed at the end
  emf::PlayReport* report = nullptr;
  const emf::Record* current = nullptr;
};

// How a record went: played, or its GDI call failed (last error set).
enum class Played { Done, Failed };

// Plays one checked record.
Played play_record(Playback& pb, const emf::Record& record);
// The record players by area; each returns false from `handles` when the
// record's type is not one of its own.
bool play_object_record(Playback& pb, const emf::Record& record, Played* result);
bool play_state_record(Playback& pb, const emf::Record& record, Played* result);
bool play_draw_record(Playback& pb, const emf::Record& record, Played* result);
bool play_bitmap_record(Playback& pb, const emf::Record& record, Played* result);
bool play_text_record(Playback& pb, const emf::Record& record, Played* result);

// Sets the DC's world transform from the metafile's mapping; false with the
// last error.
bool playback_apply_transform(Playback& pb);
// A line for the report's notes about the current record.
void playback_note(Playback& pb, const emf::Record& record, const std::string& what);

inline Played played(bool ok) { return ok ? Played::Done : Played::Failed; }

// A record's bitmap rebuilt in the form GDI's DIB calls read from memory:
// a 40-byte header, a colour table of exactly the entries the header's
// depth and biClrUsed name (those the record lacks are black), and whole
// rows for the full height (missing bytes zero). The record's own layout is
// never trusted beyond its checked spans.
struct PackedDib {
  std::vector<DWORD> storage;
  std::size_t bits_offset = 0;  // bytes
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(storage.data()); }
  const BYTE* bits() const { return reinterpret_cast<const BYTE*>(storage.data()) + bits_offset; }
};

// False (ERROR_INVALID_PARAMETER) for bitmaps GDI's DIB calls do not take:
// compressed, palette-indexed colour tables, or an unknown depth.
bool pack_dib(const emf::Bitmap& bitmap, PackedDib* out);
