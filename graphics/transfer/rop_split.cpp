// Splitting a ROP3 into a pass with the call's source and a pass with the
// pattern, so that an enlarged pattern can be drawn as a source bitmap.
// Bit (P << 2 | S << 1 | D) of a ROP3 is its result; the low nibble is the
// result where the pattern is 0 (f0), the high nibble where it is 1 (f1).
#include "transfer/enlarge_pattern.h"

namespace {

constexpr BYTE kNop = 0xAA;  // D
constexpr BYTE kSourceCopy = 0xCC;

bool uses_pattern(BYTE r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }
bool uses_source(BYTE r) { return ((r >> 2) & 0x33) != (r & 0x33); }
bool uses_destination(BYTE r) { return ((r >> 1) & 0x55) != (r & 0x55); }

// The ROP3 with the inputs at index bits a and b exchanged.
BYTE swap_inputs(BYTE rop, int a, int b) {
  BYTE out = 0;
  for (int i = 0; i < 8; ++i) {
    const int bitA = (i >> a) & 1;
    const int bitB = (i >> b) & 1;
    const int j = (i & ~((1 << a) | (1 << b))) | (bitA << b) | (bitB << a);
    if ((rop >> i) & 1) out |= static_cast<BYTE>(1 << j);
  }
  return out;
}

BYTE both_nibbles(BYTE f) { return static_cast<BYTE>(f | f << 4); }

}  // namespace

BYTE swap_pattern_source(BYTE rop3) { return swap_inputs(rop3, 2, 1); }

bool split_rop3(BYTE rop, RopSplit* out) {
  if (!uses_source(rop)) {
    *out = {kNop, rop};
  } else if (!uses_pattern(rop)) {
    *out = {rop, kNop};
  } else if (!uses_destination(rop)) {
    *out = {kSourceCopy, swap_inputs(rop, 1, 0)};
  } else {
    const BYTE f0 = rop & 0x0F;
    const BYTE f1 = rop >> 4;
    if (f1 == 0) {
      *out = {both_nibbles(f0), 0x0A};
    } else if (f0 == 0) {
      *out = {both_nibbles(f1), 0xA0};
    } else if (f1 == 0x0F) {
      *out = {both_nibbles(f0), 0xFA};
    } else if (f0 == 0x0F) {
      *out = {both_nibbles(f1), 0xAF};
    } else {
      return false;
    }
  }
  return true;
}

bool split_rop4(ROP4 rop4, ROP4* sourcePass, ROP4* patternPass) {
  const BYTE fore = static_cast<BYTE>(rop4 & 0xFF);
  const BYTE back = static_cast<BYTE>((rop4 >> 8) & 0xFF);
  if (!uses_pattern(fore) && !uses_pattern(back)) return false;
  RopSplit f{};
  RopSplit b{};
  if (!split_rop3(fore, &f) || !split_rop3(back, &b)) return false;
  *sourcePass = static_cast<ROP4>(f.sourcePass | b.sourcePass << 8);
  *patternPass = static_cast<ROP4>(f.patternPass | b.patternPass << 8);
  return true;
}
