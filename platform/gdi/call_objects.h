// The winddi objects of one drawing call, built as GDI builds them and
// freed together when the call is done: the CLIPOBJ (the DC's clip region
// cut to the band and to the call's bounds, in surface coordinates), the
// BRUSHOBJ of a logical brush, the source surface of a picture and the
// XLATEOBJ from its colours to the surface's palette.
#pragma once

#include <memory>

#include "engine/winddi.h"
#include "gdi/display_list.h"
#include "gdi/gdi_objects.h"

// A logical brush as a recorded call keeps it.
struct BrushSpec {
  UINT style = BS_NULL;
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  std::shared_ptr<const Dib> pattern;
  bool monochrome = false;
};
// The brush behind a handle (null brush for a bad one).
BrushSpec brush_spec_of(HBRUSH brush);

class CallObjects {
 public:
  explicit CallObjects(const DrawTarget& target) : target_(target) {}
  ~CallObjects();
  CallObjects(const CallObjects&) = delete;
  CallObjects& operator=(const CallObjects&) = delete;

  // The clip of a call covering `bounds` (device coordinates, ordered).
  // False with the last error; true with clip() null when nothing of the
  // call shows on this target.
  bool make_clip(const Region* clip_region, const RECTL& bounds);
  CLIPOBJ* clip() const { return clip_; }
  // The part of the call that shows, in surface coordinates.
  const RECTL& shown() const { return shown_; }

  // The brush; null for BS_NULL. `text` and `back` colour a hatch's lines
  // and gaps and a monochrome pattern's 0 and 1 pixels.
  bool make_brush(const BrushSpec& spec, COLORREF text, COLORREF back);
  BRUSHOBJ* brush() const { return brush_; }

  // The picture as a source surface, and the translation from its colours
  // to the target's (`back` is the background colour of a colour-to-mono
  // translation).
  bool make_source(const Dib& dib, COLORREF back);
  SURFOBJ* source() const { return src_so_; }
  XLATEOBJ* xlate() const { return xlate_; }

  // The surface's palette (the device's, or the usual one of its format).
  HPALETTE target_palette();
  // The target value nearest a colour.
  ULONG color_index(COLORREF color);

 private:
  const DrawTarget& target_;
  CLIPOBJ* clip_ = nullptr;
  RECTL shown_{0, 0, 0, 0};
  BRUSHOBJ* brush_ = nullptr;
  HBITMAP pattern_bitmap_ = nullptr;
  SURFOBJ* pattern_so_ = nullptr;
  XLATEOBJ* pattern_xlate_ = nullptr;
  HPALETTE pattern_palette_ = nullptr;
  HBITMAP src_bitmap_ = nullptr;
  SURFOBJ* src_so_ = nullptr;
  HPALETTE src_palette_ = nullptr;
  XLATEOBJ* xlate_ = nullptr;
  HPALETTE own_target_palette_ = nullptr;
};

// The engine palette of a picture's colours: indexed, or BGR for 24 and 32
// bits. Null with the last error.
HPALETTE dib_palette(const Dib& dib);
// The usual palette of a surface format; null for one without.
HPALETTE format_palette(ULONG format);
