// Colour translations: building an XLATEOBJ from two palettes, the
// XLATEOBJ_ services, and the colour arithmetic the drawing code shares.
//
// A translation keeps copies of both palettes, so it stays usable after
// the palettes are deleted. Source values of an indexed palette translate
// through the table; other values go through their colour: decoded with
// the source palette, encoded with the target's (nearest entry of an
// indexed target, or the colour-to-mono rule).
#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "engine/palette_query.h"
#include "engine/xlate_control.h"
#include "engine/xlate_private.h"
#include "kernel/errors.h"

namespace {

constexpr ULONG kRgbMask = 0x00FFFFFF;

// Snapshot of one palette, so the translation outlives the palette; `grey_ramp` lets target_value
// take the grey level instead of searching.
struct PaletteCopy {
  KlPaletteInfo info{};
  std::vector<ULONG> colours;  // indexed palettes, flags byte cleared
  bool grey_ramp = false;      // 256 entries, entry i grey level i
};

}  // namespace

// The record behind each XLATEOBJ handed out. Table-only translations leave has_palettes false;
// `table` backs xo.pulXlate once published, so it must not be resized afterwards.
struct KlXlateRecord {
  XLATEOBJ xo{};  // first, so the XLATEOBJ* is the record's address
  bool has_palettes = false;
  PaletteCopy src, dst;
  ULONG back_color = 0;
  std::vector<ULONG> table;
};

namespace {

using Xlate = KlXlateRecord;

std::mutex g_xlate_mutex;
std::unordered_set<const Xlate*> g_xlates;
// Each published translation gets the next iUniq, starting at 1.
std::atomic<ULONG> g_xlate_uniq{1};

// Takes g_xlate_mutex itself; null is never filed, so it yields nullptr.
const Xlate* record_of(const XLATEOBJ* xlate) {
  std::lock_guard<std::mutex> lock(g_xlate_mutex);
  auto* record = reinterpret_cast<const Xlate*>(xlate);
  return g_xlates.count(record) ? record : nullptr;
}

// Shift of the mask's lowest set bit, or 0 for an empty mask; e.g. 0x03E0 gives 5.
int lowest_bit(ULONG mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Scales a channel field to 0..255, truncating: for mask 0x7C00 (shift 10, top 31), a field of 16
// gives 16 * 255 / 31 = 131.
ULONG field_to_byte(ULONG value, ULONG mask) {
  if (!mask) return 0;
  int shift = lowest_bit(mask);
  ULONG top = mask >> shift;
  return ((value & mask) >> shift) * 255 / top;
}

// The inverse, rounded to nearest: byte 131 with mask 0x7C00 gives (131 * 31 + 127) / 255 = 16,
// shifted back to bit 10.
ULONG byte_to_field(ULONG byte, ULONG mask) {
  if (!mask) return 0;
  int shift = lowest_bit(mask);
  ULONG top = mask >> shift;
  return ((byte * top + 127) / 255) << shift;
}

ULONG swap_red_blue(ULONG c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Uses squared distance over the three channels; the strict comparison keeps the lowest index on
// ties, an exact match ends the search, and an empty palette answers 0.
ULONG nearest_entry(const std::vector<ULONG>& colours, ULONG colour) {
  ULONG best = 0;
  long best_distance = -1;
  for (size_t i = 0; i < colours.size(); ++i) {
    long dr = static_cast<long>(colours[i] & 0xFF) - static_cast<long>(colour & 0xFF);
    long dg = static_cast<long>((colours[i] >> 8) & 0xFF) - static_cast<long>((colour >> 8) & 0xFF);
    long db = static_cast<long>((colours[i] >> 16) & 0xFF) - static_cast<long>((colour >> 16) & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<ULONG>(i);
    }
    if (d == 0) break;
  }
  return best;
}

// Decodes a pixel value to 0x00BBGGRR; an index past the palette reads as black, and any mode
// other than indexed, RGB and BGR decodes through the channel masks.
ULONG palette_colour(const PaletteCopy& p, ULONG value) {
  switch (p.info.mode) {
    case PAL_INDEXED: return value < p.colours.size() ? p.colours[value] : 0;
    case PAL_RGB: return value & kRgbMask;
    case PAL_BGR: return swap_red_blue(value);
    default:
      return field_to_byte(value, p.info.flRed) | field_to_byte(value, p.info.flGreen) << 8 |
             field_to_byte(value, p.info.flBlue) << 16;
  }
}

ULONG palette_value(const PaletteCopy& p, ULONG colour) {
  colour &= kRgbMask;
  switch (p.info.mode) {
    case PAL_INDEXED: return nearest_entry(p.colours, colour);
    case PAL_RGB: return colour;
    case PAL_BGR: return swap_red_blue(colour);
    default:
      return byte_to_field(colour & 0xFF, p.info.flRed) |
             byte_to_field((colour >> 8) & 0xFF, p.info.flGreen) |
             byte_to_field((colour >> 16) & 0xFF, p.info.flBlue);
  }
}

// The flags byte is cleared before the grey test, so only the colours count: entry 7 must be
// 0x070707.
bool copy_palette(HPALETTE palette, PaletteCopy* out) {
  if (!kl_engine_palette_info(palette, &out->info)) return false;
  try {
    out->colours.resize(out->info.cColors);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  kl_engine_palette_colors(palette, 0, out->info.cColors, out->colours.data());
  for (ULONG& c : out->colours) c &= kRgbMask;
  out->grey_ramp = out->colours.size() == 256;
  for (size_t i = 0; out->grey_ramp && i < 256; ++i)
    out->grey_ramp = out->colours[i] == i * 0x010101;
  return true;
}

// Bitfield palettes compare only their masks; other modes compare their copied entries.
bool same_palette(const PaletteCopy& a, const PaletteCopy& b) {
  if (a.info.mode != b.info.mode) return false;
  if (a.info.mode == PAL_BITFIELDS)
    return a.info.flRed == b.info.flRed && a.info.flGreen == b.info.flGreen &&
           a.info.flBlue == b.info.flBlue;
  return a.colours == b.colours;
}

// A two-colour indexed source takes the nearest-entry table instead of the mono rule.
bool to_mono(const Xlate& x) {
  return x.dst.info.mode == PAL_INDEXED && x.dst.info.cColors == 2 &&
         (x.src.info.mode != PAL_INDEXED || x.src.info.cColors > 2);
}

// The target value of a colour under the translation's own rules.
ULONG translate_colour(const Xlate& x, ULONG colour) {
  if (x.xo.flXlate & XO_TO_MONO) return (colour & kRgbMask) == (x.back_color & kRgbMask) ? 1 : 0;
  return palette_value(x.dst, colour);
}

// Files the record and hands out its XLATEOBJ.
XLATEOBJ* publish(Xlate* record) {
  // iUniq is taken before filing, and an empty table leaves cEntries 0 and pulXlate null. If
  // filing fails, the record is freed, so after a null return there is nothing to delete.
  record->xo.iUniq = g_xlate_uniq.fetch_add(1);
  if (!record->table.empty()) {
    record->xo.cEntries = static_cast<ULONG>(record->table.size());
    record->xo.pulXlate = record->table.data();
  }
  std::lock_guard<std::mutex> lock(g_xlate_mutex);
  try {
    g_xlates.insert(record);
  } catch (const std::bad_alloc&) {
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &record->xo;
}

}  // namespace

// Both palettes are copied first, and equal palettes give XO_TRIVIAL at once. Otherwise the mono
// flag is decided before an indexed source's table is built, so the table entries follow the mono
// rule and XLATEOBJ_iXlate becomes a lookup; other sources keep no table and translate each value
// through the record.
XLATEOBJ* kl_engine_create_xlate(HPALETTE src, HPALETTE dst, ULONG back_color) {
  auto* record = new (std::nothrow) Xlate;
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!copy_palette(src, &record->src) || !copy_palette(dst, &record->dst)) {
    delete record;
    return nullptr;
  }
  Xlate& x = *record;
  x.has_palettes = true;
  x.back_color = back_color;
  x.xo.iSrcType = static_cast<USHORT>(x.src.info.mode);
  x.xo.iDstType = static_cast<USHORT>(x.dst.info.mode);
  if (same_palette(x.src, x.dst)) {
    x.xo.flXlate = XO_TRIVIAL;
    return publish(record);
  }
  if (to_mono(x)) x.xo.flXlate |= XO_TO_MONO;
  if (x.src.info.mode == PAL_INDEXED) {
    try {
      x.table.resize(x.src.colours.size());
    } catch (const std::bad_alloc&) {
      delete record;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    for (size_t i = 0; i < x.table.size(); ++i) x.table[i] = translate_colour(x, x.src.colours[i]);
    x.xo.flXlate |= XO_TABLE;
  }
  return publish(record);
}

// Copies the caller's table and keeps no palettes; iDstType stays 0, and XLATEOBJ_cGetPalette
// refuses such a translation.
XLATEOBJ* kl_engine_create_table_xlate(const ULONG* table, ULONG count) {
  if (!table || count == 0 || count > 256) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* record = new (std::nothrow) Xlate;
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  try {
    record->table.assign(table, table + count);
  } catch (const std::bad_alloc&) {
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  record->xo.flXlate = XO_TABLE;
  record->xo.iSrcType = static_cast<USHORT>(PAL_INDEXED);
  return publish(record);
}

void kl_engine_delete_xlate(XLATEOBJ* xlate) {
  std::lock_guard<std::mutex> lock(g_xlate_mutex);
  auto* record = reinterpret_cast<Xlate*>(xlate);
  // erase returns 0 for a pointer never filed or already deleted, and that pointer is then
  // ignored.
  if (!g_xlates.erase(record)) return;
  delete record;
}

extern "C" ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  // The trivial and table cases read only the object's fields, so they need no registry lookup,
  // even for an object the engine did not build.
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  if (pxlo->flXlate & XO_TABLE)
    return pxlo->pulXlate && iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
  const Xlate* x = record_of(pxlo);
  // A foreign object or a table-only record passes values through unchanged here.
  if (!x || !x->has_palettes) return iColor;
  return translate_colour(*x, palette_colour(x->src, iColor));
}

extern "C" ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo) {
  return pxlo && (pxlo->flXlate & XO_TABLE) ? pxlo->pulXlate : nullptr;
}

extern "C" ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  const Xlate* x = record_of(pxlo);
  // XO_DESTDCPALETTE (3) falls in the known range and counts as the target palette, not as
  // bitfields.
  bool source = iPal == XO_SRCPALETTE || iPal == XO_SRCBITFIELDS;
  bool fields = iPal == XO_SRCBITFIELDS || iPal == XO_DESTBITFIELDS;
  const PaletteCopy* p = x && x->has_palettes ? (source ? &x->src : &x->dst) : nullptr;
  bool known = iPal >= XO_SRCPALETTE && iPal <= XO_DESTBITFIELDS;
  // Masks are given only for a PAL_BITFIELDS palette, and entries only for an indexed one.
  if (!p || !known || (fields != (p->info.mode == PAL_BITFIELDS)) ||
      (!fields && p->info.mode != PAL_INDEXED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ULONG masks[3] = {p->info.flRed, p->info.flGreen, p->info.flBlue};
  const ULONG* from = fields ? masks : p->colours.data();
  auto total = static_cast<ULONG>(fields ? 3 : p->colours.size());
  if (!pPal) return total;
  // E.g. 256 entries with cPal 16: 16 are copied and 16 returned.
  ULONG n = std::min(total, cPal);
  std::copy(from, from + n, pPal);
  return n;
}

// E.g. at 4 bits, value 0xA is grey 170, colour 0xAAAAAA; 16 bits takes red from bits 10-14, green
// from 5-9 and blue from 0-4; any other depth swaps red and blue.
ULONG kl_default_colour(ULONG value, ULONG bits) {
  ULONG grey = 0;
  switch (bits) {
    case 1: grey = (value & 1) ? 255 : 0; break;
    case 4: grey = (value & 0xF) * 17; break;
    case 8: grey = value & 0xFF; break;
    case 16:
      return field_to_byte(value, 0x7C00) | field_to_byte(value, 0x03E0) << 8 |
             field_to_byte(value, 0x001F) << 16;
    default: return swap_red_blue(value & kRgbMask);
  }
  return grey * 0x010101;
}

ULONG kl_default_value(ULONG colour, ULONG bits) {
  ULONG grey = kl_grey_level(colour);
  switch (bits) {
    case 1: return grey >= 128 ? 1 : 0;
    // (grey + 8) / 17 rounds to the nearest of 16 levels: grey 170 gives 10.
    case 4: return (grey + 8) / 17;
    case 8: return grey;
    case 16:
      return byte_to_field(colour & 0xFF, 0x7C00) | byte_to_field((colour >> 8) & 0xFF, 0x03E0) |
             byte_to_field((colour >> 16) & 0xFF, 0x001F);
    default: return swap_red_blue(colour & kRgbMask);
  }
}

KlTranslation::KlTranslation(const XLATEOBJ* xlate, ULONG src_bits, ULONG dst_bits)
    : xo_(xlate), record_(record_of(xlate)), src_bits_(src_bits), dst_bits_(dst_bits) {
  // A table-only record counts as no record, so source_colour and target_value use the default
  // formats.
  if (record_ && !record_->has_palettes) record_ = nullptr;
}

bool KlTranslation::trivial() const { return !xo_ || (xo_->flXlate & XO_TRIVIAL); }

ULONG KlTranslation::value(ULONG v) const {
  // E.g. dst_bits 1 gives mask 1; 32 or more keeps the whole value.
  ULONG mask = dst_bits_ >= 32 ? 0xFFFFFFFF : (1u << dst_bits_) - 1;
  if (trivial()) return v & mask;
  if (xo_->flXlate & XO_TABLE)
    return (xo_->pulXlate && v < xo_->cEntries ? xo_->pulXlate[v] : 0) & mask;
  if (!record_) return v & mask;
  // A run of equal values skips the hash. A new value looks up its slot, and a collision just
  // overwrites that slot.
  if (!cached_ || v != cached_in_) {
    // All ones marks an empty slot, so that value is never remembered.
    const size_t slot = (v * 2654435761u) >> 24;
    if (value_key_[slot] != v || v == 0xFFFFFFFF) {
      value_key_[slot] = v;
      value_out_[slot] = translate_colour(*record_, palette_colour(record_->src, v));
    }
    cached_in_ = v;
    cached_out_ = value_out_[slot];
    cached_ = true;
  }
  return cached_out_ & mask;
}

ULONG KlTranslation::source_colour(ULONG v) const {
  return record_ ? palette_colour(record_->src, v) : kl_default_colour(v, src_bits_);
}

ULONG KlTranslation::target_value(ULONG colour) const {
  if (!record_) return kl_default_value(colour, dst_bits_);
  const PaletteCopy& dst = record_->dst;
  // A non-indexed target encodes directly, so there is no search to remember.
  if (dst.info.mode != PAL_INDEXED) return palette_value(dst, colour);
  // A grey device takes the colour's brightness; other indexed targets
  // search their entries, remembered per colour since images repeat them.
  if (dst.grey_ramp) return kl_grey_level(colour);
  // Masking clears the top byte, so no colour equals the all-ones initial key, and an empty slot
  // never matches.
  colour &= kRgbMask;
  size_t slot = (colour * 2654435761u) >> 24;
  if (nearest_key_[slot] != colour) {
    nearest_key_[slot] = colour;
    nearest_value_[slot] = nearest_entry(dst.colours, colour);
  }
  return nearest_value_[slot];
}
