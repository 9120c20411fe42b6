// Reading watermark definitions from the shared watermark file KLWMARK.INI
// in the Windows directory: the list section ":kvwatermark:" ("0", "1",
// ... naming each definition's section), the definitions' keys, and the
// printer's section of custom pages ("1", "2", ... and "Other" giving a
// definition number per page, "Repeat" a cycle length).
//
// The file is shared by every user of the machine, so what it says is
// checked like any outside input: numbers are kept inside their ranges,
// texts are cut to their buffers, and a bitmap path only ever opens a file
// for reading.
#pragma once

#include <string>

#include "engine/wingdi.h"
#include "kernel/windef.h"
#include "watermark/bmp_load.h"

inline constexpr WCHAR kWatermarkIniName[] = u"KLWMARK.INI";
inline constexpr WCHAR kWatermarkListSection[] = u":kvwatermark:";

// One watermark as it is drawn.
struct WatermarkLook {
  char text[32];     // ANSI; empty: a bitmap watermark
  LOGFONTW font;     // lfHeight in points, lfEscapement in tenths of a degree
  LONG darkness;     // 0..100
  LONG x, y;         // -100..100
  bool transparent;  // SRCAND
  bool outline;
  LONG zoom;         // percent
  LoadedBitmap bitmap;
};

// C:\Windows\KLWMARK.INI; empty when the Windows directory is unknown.
std::u16string watermark_ini_path();

// The title of definition `number`; false when the list has none.
bool definition_title(LPCWSTR ini, LONG number, std::u16string* title);

// The definition's "TmpFile", then its "File"; false when neither loads.
bool load_definition_bitmap(LPCWSTR ini, const std::u16string& title, LoadedBitmap* out);

// The definition number for `page` from the printer's section; false when
// the page has none ("-1", no key and no "Other").
bool custom_page_definition(LPCWSTR ini, LPCWSTR printerName, DWORD page, LONG* number);

// Definition `number` over `look` (which holds the settings' block): the
// text, font, size, style, angle, darkness and position, or the bitmap
// with its zoom. False when it gives no watermark.
bool read_definition(LPCWSTR ini, LONG number, WatermarkLook* look);
