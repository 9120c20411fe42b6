// Field tables of the settings record and the printer that walks them.
#include "devmode_fields.h"

#include <cstring>
#include <string>

#include "common/settings/driver_devmode.h"
#include "kernel/strings.h"

namespace {

// Says how a field's bytes are decoded and printed. The last four kinds are structures with their
// own multi-line printers.
enum class Kind {
  U8, U16, I16, U32, I32, Hex8, Hex16, Hex32,
  WText,      // `count` wide characters
  AText,      // `count` ANSI bytes
  Bytes,      // `count` bytes, shown in hex
  LogFont,    // a LOGFONTW
  ColorAdj,   // a COLORADJUSTMENT
  Halftone,   // a DEVHTINFO
  Trays,      // traysPaper
};

// One row of a field table. The offset is relative to the start of the structure that table
// describes, not to the whole record.
struct Field {
  const char* name;
  std::size_t offset;
  Kind kind;
  std::size_t count;  // characters or bytes for the text and byte kinds
};

// The number of bytes a field occupies. print_public_fields uses it to drop fields that run past
// the public size, and print_field uses it for the width of the unsigned kinds. For example, WText
// with count 32 is 64 bytes, and Trays is two LONGs for each tray.
std::size_t field_size(const Field& f) {
  switch (f.kind) {
    case Kind::U8: case Kind::Hex8: return 1;
    case Kind::U16: case Kind::I16: case Kind::Hex16: return 2;
    case Kind::U32: case Kind::I32: case Kind::Hex32: return 4;
    case Kind::WText: return 2 * f.count;
    case Kind::AText: case Kind::Bytes: return f.count;
    case Kind::LogFont: return sizeof(LOGFONTW);
    case Kind::ColorAdj: return sizeof(COLORADJUSTMENT);
    case Kind::Halftone: return sizeof(DEVHTINFO);
    case Kind::Trays: return sizeof(LONG) * 2 * kTrayCount;
  }
  // Reached only for a Kind value outside the switch.
  return 0;
}

// #name turns the member name into the printed label, and offsetof takes the offset from the
// structure's own layout, so the table follows that layout.
#define PUB(name, kind) {#name, offsetof(DEVMODEW, name), Kind::kind, 0}
#define PUBN(name, kind, n) {#name, offsetof(DEVMODEW, name), Kind::kind, n}
// Rows are printed in table order, which here follows DEVMODEW member order.
const Field kPublicFields[] = {
    PUBN(dmDeviceName, WText, 32), PUB(dmSpecVersion, Hex16), PUB(dmDriverVersion, Hex16),
    PUB(dmSize, U16), PUB(dmDriverExtra, U16), PUB(dmFields, Hex32),
    PUB(dmOrientation, I16), PUB(dmPaperSize, I16), PUB(dmPaperLength, I16),
    PUB(dmPaperWidth, I16), PUB(dmScale, I16), PUB(dmCopies, I16),
    PUB(dmDefaultSource, I16), PUB(dmPrintQuality, I16), PUB(dmColor, I16),
    PUB(dmDuplex, I16), PUB(dmYResolution, I16), PUB(dmTTOption, I16),
    PUB(dmCollate, I16), PUBN(dmFormName, WText, 32), PUB(dmLogPixels, U16),
    PUB(dmBitsPerPel, U32), PUB(dmPelsWidth, U32), PUB(dmPelsHeight, U32),
    PUB(dmNup, U32), PUB(dmDisplayFrequency, U32), PUB(dmICMMethod, U32),
    PUB(dmICMIntent, U32), PUB(dmMediaType, U32), PUB(dmDitherType, U32),
    PUB(dmReserved1, U32), PUB(dmReserved2, U32), PUB(dmPanningWidth, U32),
    PUB(dmPanningHeight, U32),
};
#undef PUB
#undef PUBN

#define PRV(name, kind) {#name, offsetof(PrivateSettings, name), Kind::kind, 0}
#define PRVN(name, kind, n) {#name, offsetof(PrivateSettings, name), Kind::kind, n}
// Offsets count from the start of PrivateSettings, which sits right after the public part. Its
// processor member is not a row here; print_private_fields prints it from kProcessorFields.
const Field kPrivateFields[] = {
    PRV(processorBlockOffset, U16), PRV(optionCount, U16), PRVN(signature, AText, 4),
    PRV(privFlags, Hex32), PRV(printerCaps, Hex32), PRV(deviceCaps, Hex32),
    PRV(trayCaps, Hex32), PRV(colorAdjustment, ColorAdj),
    PRVN(optionSelections, Bytes, kOptionSelectionCount), PRV(modelStamp, Hex16),
    PRV(sleepTime, U16), PRV(sleepMode, U16), PRV(autoSleepTime, Hex16), PRV(MultiPage, I16),
    PRV(Economy, U16), PRV(MediaType, U16), PRV(postcardMedia, U16), PRV(RET, U16),
    PRV(pgprotect, U16), PRV(ErrorPrint, U16), PRV(ResExt, U16), PRV(MDuplex, Hex16),
    PRV(MEdge, U16), PRV(watermarkIndex, I16), PRV(ScalingSize, U16), PRV(macroId, U32),
    PRVN(reserved148, Bytes, 4), PRV(deviceCollate, U8), PRV(macroMode, Hex8),
    PRV(macroOption, U8), PRV(biasVoltShown, U8), PRV(biasVolt, U8), PRV(printCardList, U8),
    PRV(defaultBiasVolt, U8), PRVN(customPaperName, WText, 17), PRV(customPaperUnit, U16),
    PRV(customPaperWidth, U16), PRV(customPaperHeight, U16), PRV(gmode, U16),
    PRV(localeVariant, U16), PRV(bandingMode, U16), PRV(extraFlags, Hex16),
    PRVN(reserved208, Bytes, 5), PRV(MBind, Hex8), PRV(QPS, U8), PRV(reserved215, U8),
    PRV(reserved216, U16), PRV(reserved218, U16), PRV(reserved220, I16),
    PRV(internalInfo, Hex16), PRV(biasMode, U16), PRV(biasValue, U16), PRV(paper, U16),
    PRV(FitPaperSize, U16), PRV(accessories, Hex16), PRV(accessories2, Hex16),
    PRV(RAMDISK, U16), PRV(RAMDISKSIZE, I16), PRV(RAM, U16), PRV(tray, U16),
    PRV(AnotherTray, U16), PRV(DefaultSource, U16), PRV(VxDPrinterStatus, U8),
    PRV(DefaultSet, U8), PRVN(reserved250, Bytes, 2), PRV(reserved252, U8),
    PRV(bImageProcess, Hex8), PRV(traySeparateMode, U8), PRV(Scaling, U8),
    PRV(posterMode, Hex8), PRV(reserved257, U8), PRV(Collate, U8), PRV(compMode1028, U8),
    PRV(serviceFlags, Hex8), PRVN(reserved261, Bytes, 3), PRV(jobInterval, U32),
    PRV(halftoneInfo, Halftone), PRVN(reserved400, Bytes, 24), PRV(mopyFlags, Hex16),
    PRV(mopyPin, I16), PRVN(MopyUser, WText, 128), PRVN(MopyJob, WText, 128),
    PRVN(printLogItem4, WText, 33), PRV(storageFlags, Hex8), PRV(processorCopies, U16),
    PRV(traysPaper, Trays), PRVN(languageName, AText, 16),
    PRVN(printProcessorFile, WText, 16), PRVN(languageResourceFile, WText, 16),
    PRVN(modelResourceFile, WText, 16), PRVN(optionInfoFile, WText, 16),
    PRVN(macroName, WText, 24), PRVN(reservedText, WText, 16),
};
#undef PRV
#undef PRVN

#define PB(name, kind) {#name, offsetof(ProcessorBlock, name), Kind::kind, 0}
#define PBN(name, kind, n) {#name, offsetof(ProcessorBlock, name), Kind::kind, n}
// Offsets count from the ProcessorBlock inside PrivateSettings, not from the start of the private
// part.
const Field kProcessorFields[] = {
    PBN(processorName, WText, 32), PB(blockVersion, U16), PB(blockSize, U16),
    PB(duplexMode, Hex16), PB(bindingOffset, U16), PB(pagesPerSheet, I32),
    PB(reserved76, U8), PB(reserved77, U8), PB(processorCollate, U8),
    PB(processorCopies, U8), PB(reserved80, U16), PB(reserved82, I16),
    PB(useProcessor, U8), PB(landscapeRotation, U16), PB(watermarkFlags, Hex32),
    PBN(watermarkText, AText, 32), PB(watermarkFont, LogFont), PB(watermarkDarkness, U32),
    PB(watermarkX, I32), PB(watermarkY, I32), PB(watermarkRop, Hex32),
    PB(watermarkOutline, U8), PB(watermarkZoom, U16), PB(watermarkPages, U32),
    PB(multiLine, U8), PB(pageFlags, Hex8), PB(stampFlags, Hex32), PB(stampFont, LogFont),
    PB(stampTextColor, Hex32), PB(stampBackColor, Hex32), PB(reserved428, U32),
    PBN(reserved548, Bytes, 10), PB(layoutCode, U8), PB(sheetByte257, U8),
    PB(reserved568, I16), PB(reserved570, U16), PB(reserved572, Hex8), PB(reserved573, U8),
    PB(reserved574, U8), PB(rotateFlag, U32), PB(rotateAngle, U32), PB(scalePaper, I16),
    PB(scaleFitPaper, I16), PB(scalePercent, U32), PB(reserved592, U32),
    PB(accessories, Hex32), PBN(printLogUser, WText, 64), PBN(storedJobName, WText, 128),
    PB(paperSource, U16), PB(reserved986, U16), PB(applicationFlags, Hex8),
    PB(reserved992, U32), PB(reserved996, U32), PB(reserved1000, U32),
    PBN(languageResource32, AText, 13), PB(paperFlags, Hex8), PB(reserved1025, U8),
    PB(reserved1026, U8), PBN(trailer, AText, 4),
};
#undef PB
#undef PBN

// Little-endian reads at any alignment.
unsigned long read_u(const unsigned char* p, std::size_t bytes) {
  // Builds the value low byte first, one byte at a time, so neither alignment nor host byte order
  // matters. For example, bytes 34 12 give 0x1234.
  unsigned long v = 0;
  for (std::size_t i = 0; i < bytes; ++i) v |= static_cast<unsigned long>(p[i]) << (8 * i);
  return v;
}
// The cast to a signed type sign-extends: 0xFFFF becomes -1 and 0x8000 becomes -32768.
long read_i16(const unsigned char* p) { return static_cast<std::int16_t>(read_u(p, 2)); }
long read_i32(const unsigned char* p) { return static_cast<std::int32_t>(read_u(p, 4)); }

// Text up to its first NUL or the end of the field, control characters
// escaped.
std::string quoted(const std::string& text) {
  // A quote or backslash gets a backslash before it, and control bytes and DEL become \xNN, so a
  // tab prints as \x09. Bytes from 0x80 up pass through unchanged, so the UTF-8 from wide_text
  // stays readable.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Reads at most `count` little-endian UTF-16 units and stops at the first zero unit, so it never
// reads past 2 * count bytes. The units are then converted to UTF-8 and quoted.
std::string wide_text(const unsigned char* p, std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t c = static_cast<char16_t>(read_u(p + 2 * i, 2));
    if (c == 0) break;
    text += c;
  }
  return quoted(kl_utf16_to_utf8(std::u16string_view(text)));
}

// Takes bytes up to the first NUL or `count`, whichever comes first, with no character-set
// conversion before quoting.
std::string ansi_text(const unsigned char* p, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && p[i] != 0; ++i) text += static_cast<char>(p[i]);
  return quoted(text);
}

void print_bytes(std::FILE* out, const unsigned char* p, std::size_t count) {
  // Prints two-digit hex bytes separated by single spaces, with no trailing space. A count of zero
  // prints nothing.
  for (std::size_t i = 0; i < count; ++i) std::fprintf(out, "%s%02x", i ? " " : "", p[i]);
}

// The first line shows the five 32-bit LOGFONTW members at offsets 0 to 16. The second line, with
// an empty label column so it lines up, shows the eight byte members at 20 to 27 and then the face
// name.
void print_logfont(std::FILE* out, const char* name, const unsigned char* p) {
  std::fprintf(out, "  %-22s height %ld width %ld escapement %ld orientation %ld weight %ld\n", name,
               read_i32(p), read_i32(p + 4), read_i32(p + 8), read_i32(p + 12), read_i32(p + 16));
  std::fprintf(out, "  %-22s italic %u underline %u strikeout %u charset %u out %u clip %u "
               "quality %u pitch 0x%02x face %s\n", "", p[20], p[21], p[22], p[23], p[24], p[25],
               p[26], p[27], wide_text(p + offsetof(LOGFONTW, lfFaceName), LF_FACESIZE).c_str());
}

// Reads twelve 16-bit COLORADJUSTMENT members in order. The first eight are shown unsigned and the
// last four signed, so a negative contrast or brightness prints with its sign.
void print_color_adjustment(std::FILE* out, const char* name, const unsigned char* p) {
  std::fprintf(out, "  %-22s size %lu flags 0x%04lx illuminant %lu gamma %lu %lu %lu "
               "black %lu white %lu contrast %ld brightness %ld colorfulness %ld tint %ld\n",
               name, read_u(p, 2), read_u(p + 2, 2), read_u(p + 4, 2), read_u(p + 6, 2),
               read_u(p + 8, 2), read_u(p + 10, 2), read_u(p + 12, 2), read_u(p + 14, 2),
               read_i16(p + 16), read_i16(p + 18), read_i16(p + 20), read_i16(p + 22));
}

// Prints the three 32-bit header values first. Then come the seven chromaticity entries of
// COLORINFO, 12 bytes apiece as x, y and Y, named by kNames in COLORINFO order. Last come the nine
// 32-bit values from RedGamma on: three gammas and six dye values.
void print_halftone(std::FILE* out, const char* name, const unsigned char* p) {
  static const char* const kNames[] = {"red", "green", "blue", "cyan", "magenta", "yellow", "white"};
  std::fprintf(out, "  %-22s flags 0x%lx pattern %lu dpi %lu\n", name, read_u(p, 4),
               read_u(p + 4, 4), read_u(p + 8, 4));
  const unsigned char* c = p + offsetof(DEVHTINFO, ColorInfo);
  for (int i = 0; i < 7; ++i)
    std::fprintf(out, "  %-22s %-8s x %ld y %ld Y %ld\n", "", kNames[i], read_i32(c + 12 * i),
                 read_i32(c + 12 * i + 4), read_i32(c + 12 * i + 8));
  const unsigned char* g = c + offsetof(COLORINFO, RedGamma);
  std::fprintf(out, "  %-22s gamma %ld %ld %ld dyes %ld %ld %ld %ld %ld %ld\n", "", read_i32(g),
               read_i32(g + 4), read_i32(g + 8), read_i32(g + 12), read_i32(g + 16),
               read_i32(g + 20), read_i32(g + 24), read_i32(g + 28), read_i32(g + 32));
}

// Prints kTrayCount pairs on one line, each pair 8 bytes shown as first/second. For example,
// values 1 and 9 print as " 1/9".
void print_trays(std::FILE* out, const char* name, const unsigned char* p) {
  std::fprintf(out, "  %-22s", name);
  for (int i = 0; i < kTrayCount; ++i)
    std::fprintf(out, " %ld/%ld", read_i32(p + 8 * i), read_i32(p + 8 * i + 4));
  std::fprintf(out, "\n");
}

// Locates the field at base + offset and prints it according to its kind. There is no bounds
// check, so the caller must make sure every byte of the field exists.
void print_field(std::FILE* out, const Field& f, const unsigned char* base) {
  const unsigned char* p = base + f.offset;
  switch (f.kind) {
    // The three unsigned widths share one case because field_size gives the byte count to read.
    case Kind::U8: case Kind::U16: case Kind::U32:
      std::fprintf(out, "  %-22s %lu\n", f.name, read_u(p, field_size(f)));
      return;
    case Kind::I16: std::fprintf(out, "  %-22s %ld\n", f.name, read_i16(p)); return;
    case Kind::I32: std::fprintf(out, "  %-22s %ld\n", f.name, read_i32(p)); return;
    case Kind::Hex8: std::fprintf(out, "  %-22s 0x%02lx\n", f.name, read_u(p, 1)); return;
    case Kind::Hex16: std::fprintf(out, "  %-22s 0x%04lx\n", f.name, read_u(p, 2)); return;
    case Kind::Hex32: std::fprintf(out, "  %-22s 0x%08lx\n", f.name, read_u(p, 4)); return;
    case Kind::WText: std::fprintf(out, "  %-22s %s\n", f.name, wide_text(p, f.count).c_str()); return;
    case Kind::AText: std::fprintf(out, "  %-22s %s\n", f.name, ansi_text(p, f.count).c_str()); return;
    case Kind::Bytes:
      std::fprintf(out, "  %-22s ", f.name);
      print_bytes(out, p, f.count);
      std::fprintf(out, "\n");
      return;
    case Kind::LogFont: print_logfont(out, f.name, p); return;
    case Kind::ColorAdj: print_color_adjustment(out, f.name, p); return;
    case Kind::Halftone: print_halftone(out, f.name, p); return;
    case Kind::Trays: print_trays(out, f.name, p); return;
  }
}

}  // namespace

// Skips each field whose end passes `size`. For example, dmFields covers bytes 72 to 75, so a size
// of 76 prints the rows through dmFields, and dmOrientation, which needs 78, is left out.
void print_public_fields(std::FILE* out, const unsigned char* record, std::size_t size) {
  for (const Field& f : kPublicFields)
    if (f.offset + field_size(f) <= size) print_field(out, f, record);
}

// Walks both tables with no size check. In show it is called only for the driver's own record.
void print_private_fields(std::FILE* out, const unsigned char* priv) {
  std::fprintf(out, "PrivateSettings\n");
  for (const Field& f : kPrivateFields) print_field(out, f, priv);
  std::fprintf(out, "ProcessorBlock\n");
  // The ProcessorBlock lies inside PrivateSettings at its processor member, so its rows are read
  // from that address.
  const unsigned char* block = priv + offsetof(PrivateSettings, processor);
  for (const Field& f : kProcessorFields) print_field(out, f, block);
}
