// The test's view of GDI's stand-in driver (gdi_fake_driver.cpp): its
// set-up and what it records. Every DDI call is logged by name; the
// drawing calls it hooks are recorded with the objects GDI built for
// them, then drawn by the engine (or refused as not built); finished bands
// are copied onto a page canvas at their origin.
#pragma once

#include <string>
#include <vector>

#include "engine/winddi.h"

struct GdiFakeConfig {
  LONG page_width = 64;
  LONG page_height = 40;
  LONG dpi = 300;
  bool banding = true;
  LONG band_rows = 16;
  FLONG hooks = 0;
  bool refuse = false;  // hooked calls answer ERROR_CALL_NOT_IMPLEMENTED
  bool decline = false;  // hooked path calls answer FALSE with no error logged
  bool escape = true;   // has DrvEscape
  // Offers one device face, "Fake Mono": em 1000, ascent 800, descent
  // 200, every character 600 wide, character codes as glyph handles.
  bool device_face = false;
};

struct GdiFakeCall {
  std::string name;     // "CopyBits", "BitBlt", "StretchBlt"
  ROP4 rop = 0;
  ULONG mode = 0;
  BYTE clip = 0xFF;     // iDComplexity, 0xFF without a clip
  RECTL clip_bounds{};
  ULONG clip_rects = 0; // rectangles enumerated from a complex clip
  ULONG brush = 0xFFFFFFFE;  // iSolidColor; 0xFFFFFFFE without a brush
  FLONG xlate = 0;
  ULONG src_format = 0;
  RECTL dest{};
  RECTL src{};
  POINTL src_point{};
  POINTL origin{};     // the band's
  // Path calls.
  MIX mix = 0;
  FLONG fill_mode = 0;
  ULONG pen = 0xFFFFFFFE;              // the stroke brush's iSolidColor
  std::vector<POINTFIX> points;        // every point of the path in order
  std::vector<FLONG> runs;             // each PATHDATA run's flags
  bool has_attrs = false;
  LINEATTRS attrs{};                   // pstyle cleared; its entries in style
  std::vector<FLOAT_LONG> style;
  bool has_xform = false;
  XFORML xform{};
  // Text.
  std::vector<POINTL> glyphs;  // each glyph's origin
  std::vector<RECTL> extra;    // underline and strike-out
  bool has_opaque = false;
  RECTL opaque{};
  ULONG back = 0xFFFFFFFE;     // the opaque brush's iSolidColor
  MIX text_mix = 0;
  FLONG font_type = 0;          // the FONTOBJ's
  ULONG face = 0;               // its iFace
  ULONG uniq = 0;               // its iUniq
  std::vector<HGLYPH> handles;  // each glyph's
};

struct GdiFakeState {
  std::vector<std::string> log;
  std::vector<GdiFakeCall> calls;
  std::vector<std::vector<bool>> page;  // black pixels of the last page
  std::string escape_input;              // what DrvEscape was given
};

using GdiFakeConfigureFn = void (*)(const GdiFakeConfig*);
using GdiFakeRecordFn = GdiFakeState* (*)();
