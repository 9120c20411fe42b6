// Colour translations GDI builds between two surfaces' palettes, for every
// pair of 1, 4, 8, 24 and 32 bits per pixel: which kind of translation
// results, and what known colours become. Expected values are worked out
// from the palettes below by nearest colour and the colour-to-mono rule.
#include <string>
#include <vector>

#include "engine/xlate_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;

class EngineXlate : public EngineTest {};

constexpr ULONG kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kRed = 0x0000FF;

// The standard 16-colour palette: black, dark red, green, yellow, blue,
// magenta, cyan, light grey, grey, then the bright ones, white last.
constexpr ULONG kVga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                            0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                            0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

struct Depth {
  int bits;
  HPALETTE palette;
  // The pixel value of each test colour, or -1 when the depth has none.
  long black, white, grey, red;
};

long value_of(const Depth& d, ULONG colour) {
  switch (colour) {
    case kBlack: return d.black;
    case kWhite: return d.white;
    case kGrey: return d.grey;
    default: return d.red;
  }
}

TEST_F(EngineXlate, EveryDepthPairTranslatesKnownColours) {
  ULONG mono[2] = {kBlack, kWhite};
  ULONG greys[256];
  for (ULONG i = 0; i < 256; ++i) greys[i] = i * 0x010101;
  std::vector<Depth> depths = {
      {1, EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0), 0, 1, -1, -1},
      {4, EngCreatePalette(PAL_INDEXED, 16, const_cast<ULONG*>(kVga), 0, 0, 0), 0, 15, 8, 9},
      {8, EngCreatePalette(PAL_INDEXED, 256, greys, 0, 0, 0), 0, 255, 128, -1},
      {24, EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0), 0, 0xFFFFFF, 0x808080, 0xFF0000},
      {32, EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0), 0, 0xFFFFFF, 0x808080, 0xFF0000},
  };
  for (const Depth& src : depths)
    for (const Depth& dst : depths) {
      XLATEOBJ* xlo = kl_engine_create_xlate(src.palette, dst.palette, kWhite);
      ASSERT_NE(xlo, nullptr);
      bool same = src.bits == dst.bits || (src.bits >= 24 && dst.bits >= 24);
      bool mono_target = dst.bits == 1 && src.bits != 1;
      std::string pair = std::to_string(src.bits) + " to " + std::to_string(dst.bits);
      EXPECT_EQ((xlo->flXlate & XO_TRIVIAL) != 0, same) << pair;
      EXPECT_EQ((xlo->flXlate & XO_TABLE) != 0, !same && src.bits <= 8) << pair;
      EXPECT_EQ((xlo->flXlate & XO_TO_MONO) != 0, mono_target) << pair;
      if (xlo->flXlate & XO_TABLE) {
        EXPECT_EQ(xlo->cEntries, 1u << src.bits) << pair;
        EXPECT_EQ(XLATEOBJ_piVector(xlo), xlo->pulXlate) << pair;
      }
      for (ULONG colour : {kBlack, kWhite, kGrey, kRed}) {
        long from = value_of(src, colour);
        if (from < 0) continue;
        // A two-colour target keeps only the background (white) as 1; a
        // colour the target lacks becomes its nearest: red among greys is
        // level 85, where (255 - g)^2 + 2 g^2 is least.
        long want = mono_target                  ? (colour == kWhite ? 1 : 0)
                    : value_of(dst, colour) >= 0 ? value_of(dst, colour)
                                                 : 85;
        EXPECT_EQ(XLATEOBJ_iXlate(xlo, static_cast<ULONG>(from)), static_cast<ULONG>(want))
            << pair << " colour " << std::hex << colour;
      }
      kl_engine_delete_xlate(xlo);
    }
  for (const Depth& d : depths) EngDeletePalette(d.palette);
}

TEST_F(EngineXlate, ToMonoFollowsTheBackgroundAndPalettesReadBack) {
  ULONG mono[2] = {kBlack, kWhite};
  HPALETTE vga = EngCreatePalette(PAL_INDEXED, 16, const_cast<ULONG*>(kVga), 0, 0, 0);
  HPALETTE bw = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  HPALETTE rgb = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  XLATEOBJ* on_red = kl_engine_create_xlate(vga, bw, kRed);
  EXPECT_EQ(XLATEOBJ_iXlate(on_red, 9), 1u);   // red: the background
  EXPECT_EQ(XLATEOBJ_iXlate(on_red, 15), 0u);  // white is ink now
  XLATEOBJ* rgb_on_red = kl_engine_create_xlate(rgb, bw, kRed);
  EXPECT_EQ(XLATEOBJ_iXlate(rgb_on_red, 0xFF0000), 1u);
  EXPECT_EQ(XLATEOBJ_iXlate(rgb_on_red, 0xFFFFFF), 0u);

  ULONG colours[16] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(on_red, XO_SRCPALETTE, 0, nullptr), 16u);
  EXPECT_EQ(XLATEOBJ_cGetPalette(on_red, XO_SRCPALETTE, 16, colours), 16u);
  EXPECT_EQ(colours[9], kRed);
  EXPECT_EQ(XLATEOBJ_cGetPalette(on_red, XO_DESTPALETTE, 16, colours), 2u);
  EXPECT_EQ(colours[1], kWhite);
  SetLastError(kJunkError);
  EXPECT_EQ(XLATEOBJ_cGetPalette(rgb_on_red, XO_SRCPALETTE, 16, colours), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Without a translation, or with a trivial one, values pass unchanged.
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 77), 77u);
  EXPECT_EQ(XLATEOBJ_piVector(nullptr), nullptr);
  SetLastError(kJunkError);
  EXPECT_EQ(kl_engine_create_xlate(vga, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  kl_engine_delete_xlate(on_red);
  kl_engine_delete_xlate(rgb_on_red);
  EngDeletePalette(vga);
  EngDeletePalette(bw);
  EngDeletePalette(rgb);
}

// 16-bit 5-5-5 pixels to and from 24-bit ones: each 5-bit channel scales
// to 8 bits (31 -> 255) and back (255 -> 31, 128 -> 16).
TEST_F(EngineXlate, BitfieldPalettesScaleTheirChannels) {
  HPALETTE fields = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
  HPALETTE rgb = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  XLATEOBJ* up = kl_engine_create_xlate(fields, rgb, 0);
  XLATEOBJ* down = kl_engine_create_xlate(rgb, fields, 0);
  EXPECT_EQ(up->flXlate & (XO_TRIVIAL | XO_TABLE), 0u);
  EXPECT_EQ(XLATEOBJ_iXlate(up, 0x7C00), 0xFF0000u);  // red
  EXPECT_EQ(XLATEOBJ_iXlate(up, 0x001F), 0x0000FFu);  // blue
  EXPECT_EQ(XLATEOBJ_iXlate(down, 0x00FF00), 0x03E0u);
  EXPECT_EQ(XLATEOBJ_iXlate(down, 0x808080), 0x4210u);
  ULONG masks[3] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(up, XO_SRCBITFIELDS, 3, masks), 3u);
  EXPECT_EQ(masks[0], 0x7C00u);
  kl_engine_delete_xlate(up);
  kl_engine_delete_xlate(down);
  EngDeletePalette(fields);
  EngDeletePalette(rgb);
}

TEST_F(EngineXlate, CopiesAcrossFormatsGoThroughTheTranslation) {
  ULONG greys[256];
  for (ULONG i = 0; i < 256; ++i) greys[i] = i * 0x010101;
  HPALETTE grey = EngCreatePalette(PAL_INDEXED, 256, greys, 0, 0, 0);
  HPALETTE rgb = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  XLATEOBJ* xlo = kl_engine_create_xlate(grey, rgb, 0);
  HSURF src = reinterpret_cast<HSURF>(EngCreateBitmap({4, 1}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr));
  HSURF dst = reinterpret_cast<HSURF>(EngCreateBitmap({4, 1}, 0, BMF_32BPP, 0, nullptr));
  SURFOBJ* s = EngLockSurface(src);
  SURFOBJ* d = EngLockSurface(dst);
  BYTE* row = static_cast<BYTE*>(s->pvScan0);
  row[0] = 0, row[1] = 0x40, row[2] = 0x80, row[3] = 0xFF;
  RECTL rect{0, 0, 4, 1};
  POINTL at{0, 0};
  ASSERT_TRUE(EngCopyBits(d, s, nullptr, xlo, &rect, &at));
  const ULONG* out = static_cast<const ULONG*>(d->pvScan0);
  EXPECT_EQ(out[0], 0x000000u);
  EXPECT_EQ(out[1], 0x404040u);
  EXPECT_EQ(out[2], 0x808080u);
  EXPECT_EQ(out[3], 0xFFFFFFu);
  EngUnlockSurface(s);
  EngUnlockSurface(d);
  EngDeleteSurface(src);
  EngDeleteSurface(dst);
  kl_engine_delete_xlate(xlo);
  EngDeletePalette(grey);
  EngDeletePalette(rgb);
}

}  // namespace
