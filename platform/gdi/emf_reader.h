// A checked reader over the bytes of an enhanced metafile. It walks the
// records in order and hands each out as a typed view whose every part has
// been checked against the record first: the header against the bytes
// (signature, sizes, record count), each record's size (a multiple of 4, at
// least 8, within the file), and for each record type its fixed part, the
// counts, offsets and sizes it gives (points, bitmaps, strings, spacing,
// region data, palettes, style entries) and the object slots it names. A
// view's spans lie inside its record; values are copied out, so the bytes
// need no alignment. Nothing is read past a record.
//
// The reader does not draw: GDI plays the views onto a device context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "gdi/emf_format.h"

namespace emf {

// Largest bitmap a record may carry, in pixels: beyond any page at 1200 dpi.
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t{1} << 28;
// Largest metafile read from a file.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

// What went wrong, and where: the record's offset in the file and its type
// (0 before a type could be read).
struct ReadError {
  std::size_t offset = 0;
  DWORD type = 0;
  std::string message;
};

// "EMR_POLYLINE (4) at offset 0x1c: <message>".
std::string describe(const ReadError& error);

// The record type's name ("EMR_POLYLINE"), or nullptr for a number no
// record has.
const char* record_name(DWORD type);

// The points of a poly record: POINTL, or POINTS in the 16-bit forms.
struct Points {
  std::span<const BYTE> bytes;
  bool small = false;
  DWORD size() const { return static_cast<DWORD>(bytes.size() / (small ? 4 : 8)); }
  POINTL operator[](DWORD i) const;
};

// A device-independent bitmap inside a record. `info` is the whole
// BITMAPINFO (header, masks, colour table); `colours` the colour table
// alone, entries of 4 bytes (DIB_RGB_COLORS) or 2 (DIB_PAL_COLORS); `bits`
// as many bytes as the rows need (at least; compressed bits as given).
struct Bitmap {
  BITMAPINFOHEADER header{};
  DWORD usage = DIB_RGB_COLORS;
  std::span<const BYTE> info;
  std::span<const BYTE> colours;
  DWORD colour_count = 0;
  std::span<const BYTE> bits;
  DWORD stride = 0;  // bytes per row when uncompressed, else 0
  bool present() const { return !info.empty(); }
};

// RGNDATA: its header and nCount rectangles.
struct Region {
  RGNDATAHEADER header{};
  std::span<const BYTE> rects;
  bool present = false;  // false: no region (EMR_EXTSELECTCLIPRGN reset)
  DWORD size() const { return static_cast<DWORD>(rects.size() / sizeof(RECTL)); }
  RECTL operator[](DWORD i) const;
};

// One string of a text record, in the full EMRTEXT layout.
struct Text {
  EMRTEXT text{};
  bool wide = true;            // WCHARs; false: bytes (the A records)
  std::span<const BYTE> chars; // nChars characters
  std::span<const BYTE> dx;    // nChars LONGs, twice as many with ETO_PDY; empty: none
  WCHAR char_at(DWORD i) const;
  LONG dx_at(DWORD i) const;
  DWORD dx_count() const { return static_cast<DWORD>(dx.size() / 4); }
};

// The views, one per record shape. Fixed-size records are their own view
// (the record copied out); the rest carry their checked parts.
struct HeaderView {
  ENHMETAHEADER header{};           // fields past nSize read as zero
  std::span<const BYTE> description;  // nDescription WCHARs
  std::span<const BYTE> pixel_format;
};
struct EofView {
  EMREOF eof{};
  std::span<const BYTE> palette;  // nPalEntries PALETTEENTRYs
};
struct PolyView {  // poly lines, polygons, Béziers (+To), 32- and 16-bit
  EMRPOLYLINE poly{};
  Points points;
};
struct PolyPolyView {  // EMR_POLYPOLYLINE/POLYGON (+16): counts sum to cptl
  EMRPOLYPOLYLINE poly{};
  std::span<const BYTE> counts;
  Points points;
  DWORD count(DWORD i) const;
};
struct PolyDrawView {
  EMRPOLYDRAW poly{};
  Points points;
  std::span<const BYTE> types;  // one per point
};
struct ExtPenView {
  EMREXTCREATEPEN pen{};
  std::span<const BYTE> style;  // elpNumEntries DWORDs
  Bitmap pattern;
  DWORD style_entry(DWORD i) const;
};
struct DibBrushView {  // EMR_CREATEDIBPATTERNBRUSHPT and EMR_CREATEMONOBRUSH
  EMRCREATEDIBPATTERNBRUSHPT brush{};
  Bitmap pattern;
};
struct FontView {
  EMREXTCREATEFONTINDIRECTW font{};
  std::span<const BYTE> extension;  // what follows the LOGFONTW
};
struct PaletteView {
  EMRCREATEPALETTE palette{};
  std::span<const BYTE> entries;
  PALETTEENTRY entry(DWORD i) const;
};
struct PaletteEntriesView {
  EMRSETPALETTEENTRIES set{};
  std::span<const BYTE> entries;
  PALETTEENTRY entry(DWORD i) const;
};
enum class CommentKind { EmfPlus, EmfSpool, Public, Private };
struct CommentView {
  EMRGDICOMMENT comment{};
  CommentKind kind = CommentKind::Private;
  std::span<const BYTE> data;  // cbData bytes
};
// EMR_FILLRGN, _FRAMERGN, _INVERTRGN, _PAINTRGN, _EXTSELECTCLIPRGN; the
// fields a type does not have are zero.
struct RegionView {
  RECTL bounds{};
  DWORD brush = 0;
  SIZEL stroke{};
  DWORD mode = 0;
  Region region;
};
template <class Fixed>
struct BltView {
  Fixed blt{};
  Bitmap source;  // may be absent for EMR_BITBLT and EMR_STRETCHBLT
  Bitmap mask;    // EMR_MASKBLT and EMR_PLGBLT, may be absent
};
struct TextView {  // EMR_EXTTEXTOUTW/A
  EMREXTTEXTOUTW record{};  // emrtext in its full layout
  Text text;
};
struct PolyTextView {  // EMR_POLYTEXTOUTW/A
  EMRPOLYTEXTOUTW record{};
  std::vector<Text> texts;
};
struct GradientView {
  EMRGRADIENTFILL fill{};
  std::span<const BYTE> vertices;  // nVer TRIVERTEXs
  std::span<const BYTE> shapes;    // nTri triangles (12 bytes) or rectangles (8)
  TRIVERTEX vertex(DWORD i) const;
};
// Records played as nothing, and types no record has: their bytes only.
struct OtherView {};

using View = std::variant<
    OtherView, HeaderView, EofView, PolyView, PolyPolyView, PolyDrawView, ExtPenView, DibBrushView, FontView,
    PaletteView, PaletteEntriesView, CommentView, RegionView, BltView<EMRBITBLT>, BltView<EMRSTRETCHBLT>,
    BltView<EMRMASKBLT>, BltView<EMRPLGBLT>, BltView<EMRSETDIBITSTODEVICE>, BltView<EMRSTRETCHDIBITS>, TextView,
    PolyTextView, GradientView, EMRSETWINDOWEXTEX, EMRSETWINDOWORGEX, EMRMOVETOEX, EMRSETMAPMODE,
    EMRSETARCDIRECTION, EMRSETMAPPERFLAGS, EMRSETTEXTCOLOR, EMRSELECTOBJECT, EMRSELECTPALETTE, EMRRESTOREDC,
    EMRABORTPATH, EMRFILLPATH, EMRSETWORLDTRANSFORM, EMRMODIFYWORLDTRANSFORM, EMRSETMITERLIMIT,
    EMROFFSETCLIPRGN, EMREXCLUDECLIPRECT, EMRSCALEVIEWPORTEXTEX, EMRSETCOLORADJUSTMENT, EMRSETPIXELV,
    EMREXTFLOODFILL, EMRSETTEXTJUSTIFICATION, EMRELLIPSE, EMRROUNDRECT, EMRARC, EMRANGLEARC, EMRCREATEPEN,
    EMRCREATEBRUSHINDIRECT, EMRRESIZEPALETTE>;

struct Record {
  std::size_t offset = 0;
  DWORD type = 0;
  std::span<const BYTE> bytes;  // the whole record, nSize bytes
  View view;
};

// Walks one metafile. open() checks the header; next() hands out the
// records in order, the header first and EMR_EOF last (records after it
// are not read), each checked before it is handed out.
class Reader {
 public:
  // False, with the error, when `bytes` is not a metafile this reader
  // accepts. The bytes must outlive the reader and its views.
  [[nodiscard]] bool open(std::span<const BYTE> bytes, ReadError* error);

  const ENHMETAHEADER& header() const { return header_; }

  // True with the next record; false at the end (error->message empty) or
  // on a damaged record (the error names it). After an error the reader
  // stays at the end.
  [[nodiscard]] bool next(Record* record, ReadError* error);

 private:
  std::span<const BYTE> file_;  // nBytes long
  ENHMETAHEADER header_{};
  std::size_t pos_ = 0;
  DWORD count_ = 0;
  bool done_ = true;
};

// Checks the whole metafile; on success `types` (when given) holds the
// type of every record in order.
[[nodiscard]] bool check_metafile(std::span<const BYTE> bytes, ReadError* error,
                                  std::vector<DWORD>* types = nullptr);

// Reads the regular file at the POSIX path `path` (at most kMaxFileBytes).
// False with a message naming the file.
[[nodiscard]] bool read_file(const std::string& path, std::vector<BYTE>* bytes, std::string* error);

}  // namespace emf
