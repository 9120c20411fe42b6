// GDI's logical objects as the handle table holds them: pens, brushes,
// fonts, bitmaps and regions, and the picture record (Dib) that bitmaps,
// pattern brushes and recorded transfers keep their pixels in.
#pragma once

#include <memory>
#include <vector>

#include "engine/ddi_types.h"
#include "engine/wingdi.h"
#include "gdi/gdi_types.h"
#include "gdi/handle_table.h"
#include "gdi/region_set.h"

// Pixels at one of the engine's formats, rows top-down and padded to 32
// bits, with the colours of an indexed picture (0x00BBGGRR each); none for
// 24 and 32 bits, whose bytes are blue, green, red (and one unused).
struct Dib {
  LONG width = 0;
  LONG height = 0;
  LONG stride = 0;
  ULONG format = BMF_1BPP;
  std::vector<BYTE> bits;
  std::vector<ULONG> palette;
};

// Bits per pixel of an engine format this GDI keeps pictures in; 0 else.
ULONG dib_format_bits(ULONG format);
// The engine format for a bit count (1, 8, 24, 32); 0 for another.
ULONG dib_format_of(int bit_count);
// A zeroed picture; false with ERROR_NOT_ENOUGH_MEMORY above the picture
// limit, ERROR_INVALID_PARAMETER for an empty size or another format.
bool dib_reset(Dib* dib, LONG width, LONG height, ULONG format);
// A DIB as an application hands it over: the header, its colour table and
// its rows (`rows` of them when not 0, in place of the header's height,
// in the header's direction); rows are copied whole. False with the last
// error set.
bool dib_from_packed(const BITMAPINFO* bmi, UINT usage, const void* bits, Dib* out, LONG rows = 0);

struct PenObject : GdiObject {
  PenObject() : GdiObject(GdiKind::Pen) {}
  bool extended = false;  // made by ExtCreatePen
  DWORD style = PS_SOLID;  // PS_ style, cap, join and type bits
  DWORD width = 0;
  COLORREF color = 0;
  UINT brush_style = BS_SOLID;
  ULONG_PTR hatch = 0;
  std::vector<DWORD> user_style;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(GdiKind::Brush) {}
  LOGBRUSH logical{BS_SOLID, 0, 0};
  std::shared_ptr<const Dib> pattern;  // BS_PATTERN, BS_DIBPATTERNPT
  bool monochrome_pattern = false;     // a 1-bit bitmap: text and back colours
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::Font) {}
  LOGFONTW logical{};
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(GdiKind::Bitmap) {}
  ~BitmapObject() override;
  Dib pixels;  // rows bottom-up in memory when `bottom_up`
  bool dib_section = false;
  bool bottom_up = false;  // a DIB section made from a bottom-up header
  HSURF surface = nullptr;  // engine bitmap over pixels.bits
  HDC selected_into = nullptr;
  // Makes the engine surface over the pixels; false with the last error.
  bool make_surface();
  // The pixels with rows top-down, as recorded calls keep them.
  Dib top_down() const;
};

// GDI keeps its regions, clip regions included, as banded region values.
using Region = KlRegion;

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(GdiKind::Region) {}
  Region region;
};

// The complexity code of a region.
int region_complexity(const Region& r);
