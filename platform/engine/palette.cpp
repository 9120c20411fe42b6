// EngCreatePalette and EngDeletePalette, and the host's read-back of a
// palette. Creation passes the Surface fault point of engine allocations,
// and the entries live in a kernel memory block behind the Memory point.
#include <cstring>

#include "engine/eng_palette.h"
#include "engine/object_table.h"
#include "engine/palette_query.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/memory.h"

namespace {

// Indexed palettes hold 1 to 256 entries; the other modes accept any count and ignore it.
constexpr ULONG kMaxIndexedEntries = 256;

// Held by shared_ptr in the table; the destructor frees the entries only when the last holder lets
// go, so a caller still holding the result of get() keeps reading valid entries after
// EngDeletePalette.
struct Palette {
  KlPaletteInfo info{};
  ULONG* colors = nullptr;  // GlobalAlloc block of info.cColors entries

  ~Palette() {
    if (colors) GlobalFree(colors);
  }
};

KlObjectTable<Palette>& palettes() {
  // Built on first use; handles start at 0x20000 and go up by 4.
  static KlObjectTable<Palette> table(0x20000);
  return table;
}

bool valid_request(ULONG mode, ULONG count) {
  switch (mode) {
    case PAL_INDEXED:
      return count >= 1 && count <= kMaxIndexedEntries;
    case PAL_BITFIELDS:
    case PAL_RGB:
    case PAL_BGR:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                     FLONG flGreen, FLONG flBlue) {
  if (!valid_request(iMode, cColors)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto palette = KlFaultHit(KlFault::Surface) ? nullptr : kl_engine_new_object<Palette>();
  if (!palette) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  palette->info.mode = iMode;
  if (iMode == PAL_INDEXED) {
    // GPTR zero-fills the block, so a null pulColors leaves every entry 0.
    palette->colors = static_cast<ULONG*>(GlobalAlloc(GPTR, cColors * sizeof(ULONG)));
    // Returning here releases the palette; its destructor sees colors still null and frees
    // nothing.
    if (!palette->colors) return nullptr;  // GlobalAlloc set the error
    if (pulColors) std::memcpy(palette->colors, pulColors, cColors * sizeof(ULONG));
    // cColors is set only once the block holds that many entries; non-indexed palettes keep 0, so
    // reading their colours yields nothing.
    palette->info.cColors = cColors;
  } else if (iMode == PAL_BITFIELDS) {
    palette->info.flRed = flRed;
    palette->info.flGreen = flGreen;
    palette->info.flBlue = flBlue;
  }
  ULONG_PTR value = palettes().add(std::move(palette));
  if (!value) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return kl_engine_handle<HPALETTE>(value);
}

extern "C" BOOL EngDeletePalette(HPALETTE hpal) {
  // An unknown or already deleted handle finds nothing and is refused.
  if (!palettes().remove(kl_engine_handle_value(hpal))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

bool kl_engine_palette_info(HPALETTE palette, KlPaletteInfo* info) {
  auto p = palettes().get(kl_engine_handle_value(palette));
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (info) *info = p->info;
  return true;
}

ULONG kl_engine_palette_colors(HPALETTE palette, ULONG start, ULONG count, ULONG* colors) {
  auto p = palettes().get(kl_engine_handle_value(palette));
  if (!p || !colors || start >= p->info.cColors) return 0;
  // Clamps the count to the entries left: with 16 entries, start 10 and count 10 copy 6.
  ULONG n = p->info.cColors - start < count ? p->info.cColors - start : count;
  std::memcpy(colors, p->colors + start, n * sizeof(ULONG));
  return n;
}
