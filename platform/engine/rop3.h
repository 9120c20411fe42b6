// Private to the engine: ROP3 codes as boolean functions of the pattern P,
// the source S and the target D. Bit (P << 2 | S << 1 | D) of a code is its
// result for those input bits; wider values combine bit by bit.
#pragma once

#include "kernel/windef.h"

inline bool kl_rop3_uses_pattern(BYTE rop) { return ((rop >> 4) ^ rop) & 0x0F; }
inline bool kl_rop3_uses_source(BYTE rop) { return ((rop >> 2) ^ rop) & 0x33; }
inline bool kl_rop3_uses_target(BYTE rop) { return ((rop >> 1) ^ rop) & 0x55; }

inline ULONG kl_rop3(BYTE rop, ULONG p, ULONG s, ULONG d) {
  ULONG r = 0;
  for (int i = 0; i < 8; ++i)
    if (rop & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}
