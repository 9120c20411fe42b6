// Colour adjustment curves and the 16 x 16 ordered dither of the halftone
// stretch. The dither matrix is the recursive Bayer matrix: each threshold
// 0..255 appears once, so level L whitens about L of the 256 cell dots.
#include "engine/halftone.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds each threshold by interleaving the bits of x and y, with the lowest coordinate bits going
// into the highest two-bit digit: the top-left 2 x 2 corner reads 0, 128 on its first row and 192,
// 64 on the second.
constexpr std::array<BYTE, 256> bayer16() {
  std::array<BYTE, 256> m{};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int v = 0;
      for (int bit = 0; bit < 4; ++bit) {
        int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        v |= (((xb ^ yb) << 1) | yb) << (2 * (3 - bit));
      }
      m[y * 16 + x] = static_cast<BYTE>(v);
    }
  return m;
}
constexpr std::array<BYTE, 256> kBayer = bayer16();

// A value outside its range falls back to the neutral value rather than being clamped to the
// nearest limit.
int in_range(int v, int lo, int hi, int neutral) { return v < lo || v > hi ? neutral : v; }

}  // namespace

KlColourAdjust::KlColourAdjust(const COLORADJUSTMENT* ca) {
  COLORADJUSTMENT none{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  const COLORADJUSTMENT& a = ca && ca->caSize == sizeof(COLORADJUSTMENT) ? *ca : none;
  int gammas[3] = {a.caRedGamma, a.caGreenGamma, a.caBlueGamma};
  // Reference black and white are scaled to 0..255: black 2000 and white 8000 give 51 and 204, so
  // input 51 maps to 0 and input 204 to full intensity before gamma.
  double black = in_range(a.caReferenceBlack, 0, 4000, 0) * 255.0 / 10000.0;
  double white = in_range(a.caReferenceWhite, 6000, 10000, 10000) * 255.0 / 10000.0;
  int contrast = in_range(a.caContrast, -100, 100, 0);
  int brightness = in_range(a.caBrightness, -100, 100, 0);
  for (int c = 0; c < 3; ++c) {
    double gamma = in_range(gammas[c], 2500, 65000, 10000) / 10000.0;
    for (int v = 0; v < 256; ++v) {
      double x = std::clamp((v - black) / (white - black), 0.0, 1.0);
      x = std::pow(x, 1.0 / gamma) * 255.0;
      // Contrast stretches the value around 128 and brightness shifts it by up to 255: contrast 50
      // turns 200 into 236.
      x = (x - 128.0) * (100 + contrast) / 100.0 + 128.0 + brightness * 255.0 / 100.0;
      int out = static_cast<int>(std::lround(std::clamp(x, 0.0, 255.0)));
      if (a.caFlags & CA_NEGATIVE) out = 255 - out;
      curve_[c][v] = static_cast<BYTE>(out);
    }
  }
}

// Red is the low byte and blue the third; the top byte of the input is dropped.
ULONG KlColourAdjust::apply(ULONG colour) const {
  return curve_[0][colour & 0xFF] | static_cast<ULONG>(curve_[1][(colour >> 8) & 0xFF]) << 8 |
         static_cast<ULONG>(curve_[2][(colour >> 16) & 0xFF]) << 16;
}

bool kl_dither_white(ULONG level, LONG x, LONG y) {
  // Level 128 scales to 129, so 129 of the 256 cell dots turn white; level 255 scales to 256,
  // which is above every threshold.
  ULONG scaled = (level * 256 + 128) / 255;  // 0..256
  // Masking keeps negative coordinates inside the cell as well: x = -1 gives column 15.
  return scaled > kBayer[static_cast<size_t>((y & 15) * 16 + (x & 15))];
}
