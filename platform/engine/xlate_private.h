// Private to the engine: how drawing code turns pixel values into colours
// and back through a translation. A null or foreign XLATEOBJ falls back on
// what its fields say (a table, else unchanged values) and on the default
// colours of the surface formats.
#pragma once

#include <array>

#include "engine/xlateobj.h"
#include "kernel/windef.h"

// The colour (0x00BBGGRR) of a pixel value with no palette known: 1 bit
// black/white, 4 and 8 bits grey levels, 16 bits 5-5-5, 24 and 32 bits
// blue in the low byte.
ULONG kl_default_colour(ULONG value, ULONG bits);
// The pixel value of a colour with no palette known (the inverse).
ULONG kl_default_value(ULONG colour, ULONG bits);
struct KlXlateRecord;

constexpr std::array<ULONG, 256> kl_no_colours() {
  std::array<ULONG, 256> a{};
  a.fill(0xFFFFFFFF);
  return a;
}

// A translation resolved once for a drawing call from `src_bits`-deep to
// `dst_bits`-deep pixels.
class KlTranslation {
 public:
  KlTranslation(const XLATEOBJ* xlate, ULONG src_bits, ULONG dst_bits);
  bool trivial() const;
  // The target value of a source value (XLATEOBJ_iXlate), cut to the
  // target's depth.
  ULONG value(ULONG v) const;
  // The colour of a source value.
  ULONG source_colour(ULONG v) const;
  // The target value of a colour for halftoning: the colour-to-mono rule
  // does not apply (halftoning reaches grey levels, not matches), and a
  // 256-level grey palette takes the colour's grey level.
  ULONG target_value(ULONG colour) const;

 private:
  const XLATEOBJ* xo_;
  const KlXlateRecord* record_;
  ULONG src_bits_, dst_bits_;
  mutable bool cached_ = false;  // last colour translated, for runs
  mutable ULONG cached_in_ = 0, cached_out_ = 0;
  // Nearest entries found, by a hash of the colour; keys start out as no
  // colour at all.
  mutable std::array<ULONG, 256> nearest_key_ = kl_no_colours();
  mutable std::array<ULONG, 256> nearest_value_{};
  // Source values translated by the translation's own rules, by a hash
  // of the value: pictures repeat their colours, and an indexed target
  // searches its whole palette for each new one.
  mutable std::array<ULONG, 256> value_key_ = kl_no_colours();
  mutable std::array<ULONG, 256> value_out_{};
};

// Grey level 0..255 of a colour.
inline ULONG kl_grey_level(ULONG colour) {
  ULONG r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return (g * 59 + b * 11 + r * 30) / 100;
}
