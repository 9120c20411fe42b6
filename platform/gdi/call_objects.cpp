// Building and freeing a call's winddi objects.
#include "gdi/call_objects.h"

#include <algorithm>
#include <vector>

#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/palette_query.h"
#include "engine/xlate_control.h"
#include "kernel/errors.h"

namespace {

// The overlap of two rectangles; when they do not overlap, the result is inverted, which empty()
// reports.
RECTL intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}
bool empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// The entries are copied into a local vector because EngCreatePalette takes a non-const pointer.
HPALETTE indexed(const std::vector<ULONG>& colours) {
  std::vector<ULONG> entries = colours;
  return EngCreatePalette(PAL_INDEXED, static_cast<ULONG>(entries.size()), entries.data(), 0, 0, 0);
}

// Squared distance in RGB space, reading both values with red in the low byte; black against
// 0xFF0000 gives 255 * 255 = 65025.
LONG distance(ULONG a, COLORREF b) {
  const LONG dr = LONG(a & 0xFF) - LONG(b & 0xFF), dg = LONG((a >> 8) & 0xFF) - LONG((b >> 8) & 0xFF),
             db = LONG((a >> 16) & 0xFF) - LONG((b >> 16) & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

BrushSpec brush_spec_of(HBRUSH handle) {
  BrushSpec s;
  const auto* b = gdi_lookup_as<BrushObject>(handle, GdiKind::Brush);
  // An unknown handle leaves the default style BS_NULL, so a transfer whose ROP reads the pattern
  // then draws nothing.
  if (!b) return s;
  s.style = b->logical.lbStyle;
  s.color = b->logical.lbColor;
  s.hatch = b->logical.lbHatch;
  s.pattern = b->pattern;
  s.monochrome = b->monochrome_pattern;
  return s;
}

HPALETTE dib_palette(const Dib& dib) {
  if (dib.format == BMF_24BPP || dib.format == BMF_32BPP) return EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  // Indexed formats need their colour table; an empty one fails with ERROR_INVALID_PARAMETER.
  if (dib.palette.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return indexed(dib.palette);
}

HPALETTE format_palette(ULONG format) {
  if (format == BMF_1BPP) return indexed({0x000000, 0xFFFFFF});
  if (format == BMF_8BPP) {
    // A grey ramp: i * 0x010101 repeats the index in all three bytes, so 0x80 becomes 0x808080.
    std::vector<ULONG> grey(256);
    for (ULONG i = 0; i < 256; ++i) grey[i] = i * 0x010101;
    return indexed(grey);
  }
  if (format == BMF_24BPP || format == BMF_32BPP) return EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  // Other formats, such as 4 and 16 bits, get no palette, so target_palette() can return null.
  return nullptr;
}

// Freed in the reverse order of building, brushes and translations before the surfaces they read;
// each is null-checked because a make_ call can stop partway and leave later members unset.
CallObjects::~CallObjects() {
  if (clip_) kl_engine_delete_clip(clip_);
  if (brush_) kl_engine_delete_brush(brush_);
  if (pattern_xlate_) kl_engine_delete_xlate(pattern_xlate_);
  if (pattern_palette_) EngDeletePalette(pattern_palette_);
  if (pattern_so_) EngUnlockSurface(pattern_so_);
  if (pattern_bitmap_) EngDeleteSurface(reinterpret_cast<HSURF>(pattern_bitmap_));
  if (xlate_) kl_engine_delete_xlate(xlate_);
  if (src_palette_) EngDeletePalette(src_palette_);
  if (src_so_) EngUnlockSurface(src_so_);
  if (src_bitmap_) EngDeleteSurface(reinterpret_cast<HSURF>(src_bitmap_));
  if (own_target_palette_) EngDeletePalette(own_target_palette_);
}

// The DC's clip region cut to the call and the target, moved to surface
// coordinates, becomes the engine's clip object through the region code.
bool CallObjects::make_clip(const Region* region, const RECTL& bounds) {
  // For a band, visible {0,1000,2400,2000}, bounds {100,900,300,1100} and origin {0,1000} give
  // area {100,1000,300,1100} and shown_ {100,0,300,100}.
  const RECTL area = intersect(target_.visible, bounds);
  // No overlap counts as success with clip_ left null, which draw() takes as nothing to paint on
  // this target.
  if (empty(area)) return true;
  const LONG ox = target_.origin.x, oy = target_.origin.y;
  const RECTL surface{0, 0, target_.so->sizlBitmap.cx, target_.so->sizlBitmap.cy};
  if (!region) {
    shown_ = RECTL{area.left - ox, area.top - oy, area.right - ox, area.bottom - oy};
    clip_ = kl_engine_create_clip(surface, &shown_);
    return clip_ != nullptr;
  }
  Region cut;
  // The area is cut by the region while both are in device coordinates, then moved; any failing
  // step is reported as out of memory.
  if (!cut.set_rect(area) || !cut.combine(cut, *region, KlCombineMode::intersect) || !cut.offset(-ox, -oy)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  if (cut.kind() == KlRegionKind::empty) return true;
  // shown_ is the bounding box of what remains, which can be smaller than area when the region
  // covers only part of it.
  shown_ = cut.bounds();
  clip_ = kl_region_create_clip(cut, surface);
  return clip_ != nullptr;
}

HPALETTE CallObjects::target_palette() {
  if (target_.palette) return target_.palette;
  // Built once and cached for the rest of the call, then freed by the destructor; the device's own
  // palette is never freed here.
  if (!own_target_palette_) own_target_palette_ = format_palette(target_.so->iBitmapFormat);
  return own_target_palette_;
}

ULONG CallObjects::color_index(COLORREF color) {
  color &= 0x00FFFFFF;
  HPALETTE pal = target_palette();
  KlPaletteInfo info{};
  // Without an indexed palette, the result is the colour with red and blue swapped:
  // RGB(0x12,0x34,0x56), stored as 0x563412, gives 0x123456.
  if (!pal || !kl_engine_palette_info(pal, &info) || info.mode != PAL_INDEXED) {
    // Blue, green, red in memory order: the value's bytes reversed.
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  }
  std::vector<ULONG> entries(info.cColors);
  kl_engine_palette_colors(pal, 0, info.cColors, entries.data());
  // Nearest entry by squared distance; the strict comparison keeps the lowest index on ties, and
  // an empty palette yields 0.
  ULONG best = 0;
  for (ULONG i = 1; i < entries.size(); ++i)
    if (distance(entries[i], color) < distance(entries[best], color)) best = i;
  return best;
}

bool CallObjects::make_brush(const BrushSpec& spec, COLORREF text, COLORREF back) {
  switch (spec.style) {
    case BS_NULL: return true;
    case BS_SOLID:
      // The solid brush gets both the target index and the plain RGB value.
      brush_ = kl_engine_create_solid_brush(color_index(spec.color), spec.color & 0x00FFFFFF);
      return brush_ != nullptr;
    case BS_HATCHED:
      brush_ = kl_engine_create_hatch_brush(target_.so, static_cast<ULONG>(spec.hatch), color_index(spec.color),
                                            color_index(back));
      return brush_ != nullptr;
    case BS_PATTERN:
    case BS_DIBPATTERNPT: {
      // A pattern style without a picture falls through to ERROR_INVALID_PARAMETER below.
      if (!spec.pattern) break;
      const Dib& p = *spec.pattern;
      pattern_bitmap_ = EngCreateBitmap(SIZEL{p.width, p.height}, p.stride, p.format, BMF_TOPDOWN,
                                        const_cast<BYTE*>(p.bits.data()));
      // Early returns leave whatever was already built in the members, for the destructor to free.
      if (!pattern_bitmap_) return false;
      pattern_so_ = EngLockSurface(reinterpret_cast<HSURF>(pattern_bitmap_));
      if (!pattern_so_) return false;
      if (spec.monochrome) {
        // Entry 0 of the table maps pattern bit 0 to the text colour, and entry 1 maps bit 1 to
        // the background.
        ULONG table[2] = {color_index(text), color_index(back)};
        pattern_xlate_ = kl_engine_create_table_xlate(table, 2);
      } else {
        pattern_palette_ = dib_palette(p);
        if (!pattern_palette_) return false;
        pattern_xlate_ = kl_engine_create_xlate(pattern_palette_, target_palette(), back);
      }
      if (!pattern_xlate_) return false;
      brush_ = kl_engine_create_pattern_brush(target_.so, pattern_so_, pattern_xlate_, HS_DDI_MAX);
      return brush_ != nullptr;
    }
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

bool CallObjects::make_source(const Dib& dib, COLORREF back) {
  src_bitmap_ = EngCreateBitmap(SIZEL{dib.width, dib.height}, dib.stride, dib.format, BMF_TOPDOWN,
                                const_cast<BYTE*>(dib.bits.data()));
  if (!src_bitmap_) return false;
  src_so_ = EngLockSurface(reinterpret_cast<HSURF>(src_bitmap_));
  if (!src_so_) return false;
  src_palette_ = dib_palette(dib);
  HPALETTE target = target_palette();
  // With no device palette and a format that has no usual one, there is nothing to translate to,
  // so the call fails with ERROR_INVALID_PARAMETER.
  if (!src_palette_ || !target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Only the RGB bytes of the background are passed; the high byte is dropped.
  xlate_ = kl_engine_create_xlate(src_palette_, target, back & 0x00FFFFFF);
  return xlate_ != nullptr;
}
