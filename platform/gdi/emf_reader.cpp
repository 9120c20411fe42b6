// The checked EMF reader: the header, the record framing, and per record
// type the checks of every count, offset and size it carries. The rules are
// one table, indexed by record type: the name, the fixed part's size and
// the function that checks the rest and makes the view.
#include "gdi/emf_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace emf {

namespace {

// Copies sizeof(T) bytes starting at `at` into a T, so record fields at any alignment can be read.
// It does no bounds check, so every caller first proves the bytes lie inside `bytes`, either by
// the rule's fixed size or by a within() test.
template <class T>
T load(std::span<const BYTE> bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// Reads a DWORD in host byte order. As with load(), the four bytes must already be known to be
// present.
DWORD dword_at(std::span<const BYTE> bytes, std::size_t at) { return load<DWORD>(bytes, at); }

// True when `length` bytes at `offset` lie inside `size` bytes.
bool within(std::size_t size, std::uint64_t offset, std::uint64_t length) {
  // Testing offset against size first keeps size - offset from wrapping. With size 100, offset 96
  // and length 8, the second test (8 <= 4) fails; with offset 120 the first one does. A zero
  // length at offset == size passes.
  return offset <= size && length <= size - offset;
}

// What a record's checks see: its bytes, the object table's size, and
// where to put the reason a check fails.
struct Ctx {
  std::span<const BYTE> rec;
  // nHandles from the header, the object table's slot count that check_slot tests against.
  DWORD handles;
  // Points at a string owned by Reader::next, which turns it into the ReadError message when the
  // parse returns false.
  std::string* why;

  // Stores the reason and returns false, so each check can end with `return c.fail(...)`. A later
  // failure overwrites an earlier message.
  bool fail(std::string message) const {
    *why = std::move(message);
    return false;
  }
  std::size_t size() const { return rec.size(); }
};

std::string num(std::uint64_t v) { return std::to_string(v); }

// A creating record's object-table slot: 1 .. nHandles-1 (slot 0 is the
// metafile's own).
bool check_slot(const Ctx& c, DWORD slot) {
  // With nHandles 3 only slots 1 and 2 pass; 0 and 3 fail.
  if (slot == 0 || slot >= c.handles)
    return c.fail("object slot " + num(slot) + " outside the table of " + num(c.handles) + " slots");
  return true;
}

// An object named for use: a stock object or a slot of the table.
bool check_handle(const Ctx& c, DWORD handle) {
  // A handle with the ENHMETA_STOCK_OBJECT bit names no table slot, so it is accepted whatever its
  // low bits are.
  if (handle & ENHMETA_STOCK_OBJECT) return true;
  return check_slot(c, handle);
}

// Checks that `count` points lie at `at` and makes a view over exactly those bytes. Small points
// (16-bit POINTS) take 4 bytes each and POINTL 8. The product is 64-bit, so a DWORD count cannot
// wrap it. For example, 3 small points need 12 bytes.
bool check_points(const Ctx& c, std::uint64_t at, std::uint64_t count, bool small, Points* out) {
  const std::uint64_t bytes = count * (small ? 4 : 8);
  if (!within(c.size(), at, bytes))
    return c.fail(num(count) + " points at offset " + num(at) + " run past the record of " + num(c.size()) +
                  " bytes");
  out->bytes = c.rec.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(bytes));
  out->small = small;
  return true;
}

// The 16-bit point types from EMR_POLYBEZIER16 to EMR_POLYDRAW16 are numbered consecutively, so
// one range test picks them out. The shared poly parsers use it to choose the point width.
bool is_small(DWORD type) { return type >= EMR_POLYBEZIER16 && type <= EMR_POLYDRAW16; }

// Bitmaps ------------------------------------------------------------------

bool bit_count_fits(DWORD compression, WORD bits) {
  // Pairs each compression with the bit counts it allows. JPEG and PNG carry an embedded image, so
  // any bit count passes; unknown compressions fail.
  switch (compression) {
    case BI_RGB: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8: return bits == 8;
    case BI_RLE4: return bits == 4;
    case BI_BITFIELDS: return bits == 16 || bits == 32;
    case BI_JPEG:
    case BI_PNG: return true;
    default: return false;
  }
}

// Accepts the 40-byte BITMAPINFOHEADER, the 52- and 56-byte sizes, and the V4 and V5 headers. Any
// other biSize fails the bitmap.
bool header_size_known(DWORD size) {
  return size == sizeof(BITMAPINFOHEADER) || size == 52 || size == 56 || size == BITMAPV4HEADER_SIZE ||
         size == BITMAPV5HEADER_SIZE;
}

// The bitmap at offBmi/cbBmi, offBits/cbBits. `scans` is the rows the bits
// hold (0: the whole height). `what` names it in messages.
struct BitmapPlace {
  // usage is the record's colour usage (DIB_RGB_COLORS or DIB_PAL_COLORS). The offsets count from
  // the start of the record, and cb_bmi 0 means the record has no bitmap.
  DWORD usage, off_bmi, cb_bmi, off_bits, cb_bits;
};

// Checks only the header's own fields. Whether the header and its table fit in cbBmi, and whether
// the bits fit, is left to check_bitmap.
bool check_bitmap_header(const Ctx& c, const BITMAPINFOHEADER& h, const char* what) {
  const std::string w = what;
  if (!header_size_known(h.biSize)) return c.fail(w + " bitmap header of " + num(h.biSize) + " bytes is not one we read");
  // A negative height marks a top-down bitmap, so only 0 means an empty height. INT32_MIN is
  // refused as well, so every accepted height has a magnitude below 2^31.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    return c.fail(w + " bitmap of " + std::to_string(h.biWidth) + " x " + std::to_string(h.biHeight) +
                  " pixels has no area");
  if (h.biPlanes != 1) return c.fail(w + " bitmap with " + num(h.biPlanes) + " planes");
  if (!bit_count_fits(h.biCompression, h.biBitCount))
    return c.fail(w + " bitmap of " + num(h.biBitCount) + " bits per pixel with compression " +
                  num(h.biCompression));
  // Magnitude of the height, taken in 64 bits: -300 gives 300.
  const std::uint64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  // Width and height are each below 2^31, so the 64-bit product cannot wrap. For example, 100000 x
  // 100000 gives 10^10 pixels, which is compared with kMaxBitmapPixels.
  if (static_cast<std::uint64_t>(h.biWidth) * height > kMaxBitmapPixels)
    return c.fail(w + " bitmap of " + num(static_cast<std::uint64_t>(h.biWidth)) + " x " + num(height) +
                  " pixels is larger than the limit of " + num(kMaxBitmapPixels) + " pixels");
  return true;
}

// Checks a bitmap in this order: usage; that the info block holds at least a BITMAPINFOHEADER and
// lies in the record; the header itself; that the colour table fits in cbBmi; then that the bits
// lie in the record and are long enough for the rows. `out` is written only after every check
// passes, so a failure leaves it as it was.
bool check_bitmap(const Ctx& c, const BitmapPlace& p, DWORD scans, const char* what, Bitmap* out) {
  const std::string w = what;
  if (p.usage != DIB_RGB_COLORS && p.usage != DIB_PAL_COLORS)
    return c.fail(w + " bitmap colour usage " + num(p.usage) + " is neither RGB nor palette");
  if (p.cb_bmi < sizeof(BITMAPINFOHEADER))
    return c.fail(w + " bitmap info of " + num(p.cb_bmi) + " bytes is shorter than its header");
  if (!within(c.size(), p.off_bmi, p.cb_bmi))
    return c.fail(w + " bitmap info at offset " + num(p.off_bmi) + " (" + num(p.cb_bmi) +
                  " bytes) runs past the record of " + num(c.size()) + " bytes");
  // This load stays in bounds because cb_bmi is at least sizeof(BITMAPINFOHEADER) and the info
  // block lies inside the record.
  const BITMAPINFOHEADER h = load<BITMAPINFOHEADER>(c.rec, p.off_bmi);
  if (!check_bitmap_header(c, h, what)) return false;
  // A V4 or V5 header is longer than the 40 bytes loaded, so its full size must still fit in
  // cbBmi.
  if (h.biSize > p.cb_bmi) return c.fail(w + " bitmap header runs past its bitmap info");

  // For 1 to 8 bits per pixel, a biClrUsed of zero or too large means the full 2^bits table: 8
  // bits with biClrUsed 0 gives 256 entries. Above 8 bits, biClrUsed is taken as given.
  std::uint64_t colours = h.biClrUsed;
  if (h.biBitCount <= 8 && h.biBitCount > 0) {
    const std::uint64_t most = std::uint64_t{1} << h.biBitCount;
    if (colours == 0 || colours > most) colours = most;
  }
  // With BI_BITFIELDS and a plain 40-byte header, three DWORD colour masks (12 bytes) sit between
  // the header and the colour table. Larger headers hold the masks inside themselves.
  const std::uint64_t masks = h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
  // Palette-usage tables hold WORD indexes (2 bytes each); RGB tables hold RGBQUADs (4 bytes
  // each).
  const std::uint64_t entry = p.usage == DIB_PAL_COLORS ? 2 : 4;
  // Example: 8 bits, RGB usage and a 40-byte header give 40 + 0 + 256 * 4 = 1064 bytes, which
  // cbBmi must cover. Every term is 64-bit, so a large biClrUsed cannot wrap the sum.
  const std::uint64_t table = h.biSize + masks + colours * entry;
  if (table > p.cb_bmi)
    return c.fail(w + " bitmap colour table of " + num(colours) + " entries runs past its " + num(p.cb_bmi) +
                  "-byte bitmap info");

  if (!within(c.size(), p.off_bits, p.cb_bits))
    return c.fail(w + " bitmap bits at offset " + num(p.off_bits) + " (" + num(p.cb_bits) +
                  " bytes) run past the record of " + num(c.size()) + " bytes");
  // Compressed bits (RLE, JPEG, PNG) have no row size to derive from the header. They therefore
  // need only one byte and get stride 0.
  std::uint64_t need = 1;
  DWORD stride = 0;
  if (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) {
    // Rows are padded to whole DWORDs: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes.
    const std::uint64_t row = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const std::uint64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    // When the record gives a scan count (EMR_SETDIBITSTODEVICE), only that many rows must be
    // present; otherwise the whole height must be. Rows of 32 bytes with height 5 need 160 bytes.
    need = row * (scans ? scans : height);
    stride = static_cast<DWORD>(row);
  }
  if (p.cb_bits < need)
    return c.fail(w + " bitmap bits of " + num(p.cb_bits) + " bytes, the rows need " + num(need));

  out->header = h;
  out->usage = p.usage;
  out->info = c.rec.subspan(p.off_bmi, p.cb_bmi);
  // The colour table starts after the header and any masks. The table test above keeps it inside
  // info.
  out->colours = c.rec.subspan(p.off_bmi + h.biSize + masks, static_cast<std::size_t>(colours * entry));
  out->colour_count = static_cast<DWORD>(colours);
  // bits covers all cbBits bytes, which may be more than the rows need.
  out->bits = c.rec.subspan(p.off_bits, p.cb_bits);
  out->stride = stride;
  return true;
}

// A bitmap that may be left out (cbBmi 0).
bool optional_bitmap(const Ctx& c, const BitmapPlace& p, const char* what, Bitmap* out) {
  // cbBmi 0 means there is no bitmap. The call succeeds without reading the other fields and
  // without touching `out`.
  if (p.cb_bmi == 0) return true;
  return check_bitmap(c, p, 0, what, out);
}

bool required_bitmap(const Ctx& c, const BitmapPlace& p, DWORD scans, const char* what, Bitmap* out) {
  if (p.cb_bmi == 0) return c.fail(std::string("record without its ") + what + " bitmap");
  return check_bitmap(c, p, scans, what, out);
}

// Regions ------------------------------------------------------------------

bool check_region(const Ctx& c, std::uint64_t at, DWORD cb, Region* out) {
  // The header must fit before it is loaded. Then dwSize must be 32, the type must be rectangles,
  // and nCount RECTLs (16 bytes each) must fit after the header within cb. Example: nCount 2 needs
  // cb of at least 32 + 32 = 64.
  if (cb < sizeof(RGNDATAHEADER))
    return c.fail("region data of " + num(cb) + " bytes is shorter than its header");
  if (!within(c.size(), at, cb))
    return c.fail("region data at offset " + num(at) + " (" + num(cb) + " bytes) runs past the record of " +
                  num(c.size()) + " bytes");
  const RGNDATAHEADER h = load<RGNDATAHEADER>(c.rec, static_cast<std::size_t>(at));
  if (h.dwSize != sizeof(RGNDATAHEADER)) return c.fail("region header size " + num(h.dwSize) + ", not 32");
  if (h.iType != RDH_RECTANGLES) return c.fail("region data of type " + num(h.iType) + ", not rectangles");
  // The subtraction cannot wrap because cb is already known to be at least the header size, and
  // the product is 64-bit.
  if (std::uint64_t{h.nCount} * sizeof(RECTL) > cb - sizeof(RGNDATAHEADER))
    return c.fail("region of " + num(h.nCount) + " rectangles runs past its " + num(cb) + " bytes of data");
  out->header = h;
  // rects covers exactly nCount rectangles. Any bytes of cb beyond them are left out of the view.
  out->rects = c.rec.subspan(static_cast<std::size_t>(at) + sizeof(RGNDATAHEADER), h.nCount * sizeof(RECTL));
  out->present = true;
  return true;
}

// Text ---------------------------------------------------------------------

bool check_text(const Ctx& c, std::size_t base, bool wide, bool short_form_allowed, Text* out) {
  // `base` is the EMRTEXT's offset in the record; its string and spacing offsets count from the
  // record start. The short form leaves out rcl when ETO_NO_RECT is set, and it is allowed only
  // for a lone EMREXTTEXTOUT.
  if (!within(c.size(), base, EMRTEXT_NO_RECT_SIZE)) return c.fail("text runs past the record");
  EMRTEXT t{};
  // fOptions comes before rcl, so it sits at the same offset in both forms and can be read before
  // the form is known. The within() test above covers it.
  const DWORD options = dword_at(c.rec, base + offsetof(EMRTEXT, fOptions));
  // In the short form, offDx follows fOptions at byte 20 instead of coming after the rectangle.
  // rcl stays zero from t{}.
  if (short_form_allowed && (options & ETO_NO_RECT)) {
    t.ptlReference = load<POINTL>(c.rec, base);
    t.nChars = dword_at(c.rec, base + 8);
    t.offString = dword_at(c.rec, base + 12);
    t.fOptions = options;
    t.offDx = dword_at(c.rec, base + 20);
  } else {
    if (!within(c.size(), base, sizeof(EMRTEXT))) return c.fail("text runs past the record");
    t = load<EMRTEXT>(c.rec, base);
  }
  // Wide text takes 2 bytes per character and ANSI text 1.
  const std::uint64_t chars = std::uint64_t{t.nChars} * (wide ? 2 : 1);
  // With no characters the string offset is not checked, so an empty string may carry any
  // offString, and chars stays empty.
  if (t.nChars > 0 && !within(c.size(), t.offString, chars))
    return c.fail("string of " + num(t.nChars) + " characters at offset " + num(t.offString) +
                  " runs past the record of " + num(c.size()) + " bytes");
  out->text = t;
  out->wide = wide;
  out->chars = t.nChars ? c.rec.subspan(t.offString, static_cast<std::size_t>(chars)) : std::span<const BYTE>{};
  out->dx = {};
  if (t.offDx != 0 && t.nChars > 0) {
    // The array holds one LONG per character, or two (x and y) with ETO_PDY: 5 characters with
    // ETO_PDY need 40 bytes. offDx 0 means there is no spacing array, and dx stays empty.
    const std::uint64_t dx = std::uint64_t{t.nChars} * ((t.fOptions & ETO_PDY) ? 2 : 1) * 4;
    if (!within(c.size(), t.offDx, dx))
      return c.fail("character spacing of " + num(dx / 4) + " values at offset " + num(t.offDx) +
                    " runs past the record of " + num(c.size()) + " bytes");
    out->dx = c.rec.subspan(t.offDx, static_cast<std::size_t>(dx));
  }
  return true;
}

// Per-record checks ----------------------------------------------------------

template <class T>
bool parse_fixed(const Ctx& c, View* v) {
  *v = load<T>(c.rec, 0);
  return true;
}

// Types with no further checks get an empty OtherView. Only the framing and the rule's fixed size
// apply to them.
bool parse_other(const Ctx&, View* v) {
  *v = OtherView{};
  return true;
}

// nSizeLast is taken from the record's last DWORD rather than from the fixed struct, and the
// palette must end before that DWORD. The fixed size sizeof(EMREOF) keeps size - 4 from wrapping.
bool parse_eof(const Ctx& c, View* v) {
  EofView e;
  e.eof = load<EMREOF>(c.rec, 0);
  e.eof.nSizeLast = dword_at(c.rec, c.size() - 4);
  if (e.eof.nPalEntries > 0) {
    // Each PALETTEENTRY takes 4 bytes; the count is multiplied in 64 bits.
    const std::uint64_t bytes = std::uint64_t{e.eof.nPalEntries} * 4;
    if (!within(c.size() - 4, e.eof.offPalEntries, bytes))
      return c.fail("palette of " + num(e.eof.nPalEntries) + " entries at offset " + num(e.eof.offPalEntries) +
                    " runs past the record");
    e.palette = c.rec.subspan(e.eof.offPalEntries, static_cast<std::size_t>(bytes));
  }
  *v = e;
  return true;
}

// Shared by the five 32-bit and the five 16-bit single-polyline types. The cptl points follow the
// fixed EMRPOLYLINE part.
bool parse_poly(const Ctx& c, View* v) {
  PolyView p;
  p.poly = load<EMRPOLYLINE>(c.rec, 0);
  if (!check_points(c, sizeof(EMRPOLYLINE), p.poly.cptl, is_small(p.poly.emr.iType), &p.points)) return false;
  *v = p;
  return true;
}

// The layout is the fixed part, then nPolys DWORD counts, then cptl points. The counts are
// bounds-checked before they are summed, and they must add up to cptl exactly, so each polygon's
// points can be found by running totals. Example: counts 3 and 4 require cptl 7.
bool parse_polypoly(const Ctx& c, View* v) {
  PolyPolyView p;
  p.poly = load<EMRPOLYPOLYLINE>(c.rec, 0);
  const std::uint64_t counts = std::uint64_t{p.poly.nPolys} * 4;
  if (!within(c.size(), sizeof(EMRPOLYPOLYLINE), counts))
    return c.fail(num(p.poly.nPolys) + " polygon counts run past the record of " + num(c.size()) + " bytes");
  p.counts = c.rec.subspan(sizeof(EMRPOLYPOLYLINE), static_cast<std::size_t>(counts));
  // The sum is 64-bit, so adding DWORD counts cannot wrap it.
  std::uint64_t sum = 0;
  for (DWORD i = 0; i < p.poly.nPolys; ++i) sum += p.count(i);
  if (sum != p.poly.cptl)
    return c.fail("polygon counts add up to " + num(sum) + " points, the record has " + num(p.poly.cptl));
  if (!check_points(c, sizeof(EMRPOLYPOLYLINE) + counts, p.poly.cptl, is_small(p.poly.emr.iType), &p.points))
    return false;
  *v = p;
  return true;
}

// cptl points come first, then one type byte per point right after them. For example, 3 small
// points put the types at sizeof(EMRPOLYDRAW) + 12.
bool parse_polydraw(const Ctx& c, View* v) {
  PolyDrawView p;
  p.poly = load<EMRPOLYDRAW>(c.rec, 0);
  const bool small = is_small(p.poly.emr.iType);
  if (!check_points(c, sizeof(EMRPOLYDRAW), p.poly.cptl, small, &p.points)) return false;
  const std::size_t at = sizeof(EMRPOLYDRAW) + p.points.bytes.size();
  if (!within(c.size(), at, p.poly.cptl))
    return c.fail(num(p.poly.cptl) + " point types at offset " + num(at) + " run past the record");
  p.types = c.rec.subspan(at, p.poly.cptl);
  *v = p;
  return true;
}

// Used for both EMR_SELECTOBJECT and EMR_DELETEOBJECT, which share the EMRSELECTOBJECT layout. The
// handle may be a stock object.
bool parse_select(const Ctx& c, View* v) {
  const EMRSELECTOBJECT s = load<EMRSELECTOBJECT>(c.rec, 0);
  if (!check_handle(c, s.ihObject)) return false;
  *v = s;
  return true;
}

bool parse_select_palette(const Ctx& c, View* v) {
  const EMRSELECTPALETTE s = load<EMRSELECTPALETTE>(c.rec, 0);
  if (!check_handle(c, s.ihPal)) return false;
  *v = s;
  return true;
}

// Creating records go through check_slot, which has no stock-object case, so they must name a
// table slot from 1 to nHandles-1.
bool parse_create_pen(const Ctx& c, View* v) {
  const EMRCREATEPEN p = load<EMRCREATEPEN>(c.rec, 0);
  if (!check_slot(c, p.ihPen)) return false;
  *v = p;
  return true;
}

bool parse_create_brush(const Ctx& c, View* v) {
  const EMRCREATEBRUSHINDIRECT b = load<EMRCREATEBRUSHINDIRECT>(c.rec, 0);
  if (!check_slot(c, b.ihBrush)) return false;
  *v = b;
  return true;
}

// Brush styles for which elpColor holds a DIB colour usage instead of a colour.
constexpr UINT kBrushDibPattern = 5;    // BS_DIBPATTERN
constexpr UINT kBrushDibPatternPt = 6;  // BS_DIBPATTERNPT

bool parse_ext_pen(const Ctx& c, View* v) {
  ExtPenView p;
  p.pen = load<EMREXTCREATEPEN>(c.rec, 0);
  if (!check_slot(c, p.pen.ihPen)) return false;
  // elpNumEntries DWORD style entries follow the fixed EMREXTCREATEPEN part. The pattern bitmap,
  // if any, is found by its own offsets.
  const std::uint64_t style = std::uint64_t{p.pen.elp.elpNumEntries} * 4;
  if (!within(c.size(), sizeof(EMREXTCREATEPEN), style))
    return c.fail(num(p.pen.elp.elpNumEntries) + " pen style entries run past the record of " + num(c.size()) +
                  " bytes");
  p.style = c.rec.subspan(sizeof(EMREXTCREATEPEN), static_cast<std::size_t>(style));
  // For DIB pattern pens, elpColor carries the colour usage; any other pen's pattern is checked as
  // RGB.
  const bool dib = p.pen.elp.elpBrushStyle == kBrushDibPattern || p.pen.elp.elpBrushStyle == kBrushDibPatternPt;
  const BitmapPlace place{dib ? p.pen.elp.elpColor : DIB_RGB_COLORS, p.pen.offBmi, p.pen.cbBmi, p.pen.offBits,
                          p.pen.cbBits};
  if (!optional_bitmap(c, place, "pen pattern", &p.pattern)) return false;
  *v = p;
  return true;
}

// Shared by EMR_CREATEMONOBRUSH and EMR_CREATEDIBPATTERNBRUSHPT, which both must carry their
// pattern bitmap.
bool parse_dib_brush(const Ctx& c, View* v) {
  DibBrushView b;
  b.brush = load<EMRCREATEDIBPATTERNBRUSHPT>(c.rec, 0);
  if (!check_slot(c, b.brush.ihBrush)) return false;
  const BitmapPlace place{b.brush.iUsage, b.brush.offBmi, b.brush.cbBmi, b.brush.offBits, b.brush.cbBits};
  if (!required_bitmap(c, place, 0, "brush pattern", &b.pattern)) return false;
  *v = b;
  return true;
}

bool parse_font(const Ctx& c, View* v) {
  FontView f;
  f.font = load<EMREXTCREATEFONTINDIRECTW>(c.rec, 0);
  if (!check_slot(c, f.font.ihFont)) return false;
  // Every byte after the fixed part, possibly none, is kept unchecked as the font's extension.
  f.extension = c.rec.subspan(sizeof(EMREXTCREATEFONTINDIRECTW));
  *v = f;
  return true;
}

// Each entry takes 4 bytes, and count is 64-bit so the product cannot wrap.
bool palette_entries(const Ctx& c, std::size_t at, std::uint64_t count, std::span<const BYTE>* out) {
  if (!within(c.size(), at, count * 4))
    return c.fail(num(count) + " palette entries run past the record of " + num(c.size()) + " bytes");
  *out = c.rec.subspan(at, static_cast<std::size_t>(count * 4));
  return true;
}

bool parse_create_palette(const Ctx& c, View* v) {
  PaletteView p;
  p.palette = load<EMRCREATEPALETTE>(c.rec, 0);
  if (!check_slot(c, p.palette.ihPal)) return false;
  if (!palette_entries(c, sizeof(EMRCREATEPALETTE), p.palette.palNumEntries, &p.entries)) return false;
  *v = p;
  return true;
}

bool parse_palette_entries(const Ctx& c, View* v) {
  PaletteEntriesView p;
  p.set = load<EMRSETPALETTEENTRIES>(c.rec, 0);
  // Setting entries names a palette for use, so a stock palette passes here, unlike creation
  // through check_slot.
  if (!check_handle(c, p.set.ihPal)) return false;
  if (!palette_entries(c, sizeof(EMRSETPALETTEENTRIES), p.set.cEntries, &p.entries)) return false;
  *v = p;
  return true;
}

bool parse_resize_palette(const Ctx& c, View* v) {
  const EMRRESIZEPALETTE r = load<EMRRESIZEPALETTE>(c.rec, 0);
  if (!check_handle(c, r.ihPal)) return false;
  *v = r;
  return true;
}

// cbData bytes must follow the fixed part. When the data has at least four bytes, its first DWORD
// sorts the comment: EMF+, spool, public GDI comment, or otherwise private. Shorter data stays
// Private.
bool parse_comment(const Ctx& c, View* v) {
  CommentView m;
  m.comment = load<EMRGDICOMMENT>(c.rec, 0);
  if (!within(c.size(), sizeof(EMRGDICOMMENT), m.comment.cbData))
    return c.fail("comment of " + num(m.comment.cbData) + " bytes runs past the record of " + num(c.size()) +
                  " bytes");
  m.data = c.rec.subspan(sizeof(EMRGDICOMMENT), m.comment.cbData);
  m.kind = CommentKind::Private;
  if (m.data.size() >= 4) {
    const DWORD id = dword_at(m.data, 0);
    if (id == EMR_COMMENT_EMFPLUS) m.kind = CommentKind::EmfPlus;
    else if (id == EMR_COMMENT_EMFSPOOL) m.kind = CommentKind::EmfSpool;
    else if (id == GDICOMMENT_IDENTIFIER) m.kind = CommentKind::Public;
  }
  *v = m;
  return true;
}

// Needs a usable brush handle and a region placed right after the fixed part. The bounds and brush
// go into the view before the checks, but *v is written only if both checks pass.
bool parse_fill_rgn(const Ctx& c, View* v) {
  const EMRFILLRGN f = load<EMRFILLRGN>(c.rec, 0);
  RegionView r;
  r.bounds = f.rclBounds;
  r.brush = f.ihBrush;
  // The || order means the brush is checked first; the region is not looked at when the brush
  // fails.
  if (!check_handle(c, f.ihBrush) || !check_region(c, sizeof(EMRFILLRGN), f.cbRgnData, &r.region)) return false;
  *v = r;
  return true;
}

bool parse_frame_rgn(const Ctx& c, View* v) {
  const EMRFRAMERGN f = load<EMRFRAMERGN>(c.rec, 0);
  RegionView r;
  r.bounds = f.rclBounds;
  r.brush = f.ihBrush;
  r.stroke = f.szlStroke;
  if (!check_handle(c, f.ihBrush) || !check_region(c, sizeof(EMRFRAMERGN), f.cbRgnData, &r.region)) return false;
  *v = r;
  return true;
}

// Used for EMR_INVERTRGN and EMR_PAINTRGN, which share one layout and carry no brush.
bool parse_paint_rgn(const Ctx& c, View* v) {
  const EMRINVERTRGN f = load<EMRINVERTRGN>(c.rec, 0);
  RegionView r;
  r.bounds = f.rclBounds;
  if (!check_region(c, sizeof(EMRINVERTRGN), f.cbRgnData, &r.region)) return false;
  *v = r;
  return true;
}

bool parse_clip_rgn(const Ctx& c, View* v) {
  const EMREXTSELECTCLIPRGN f = load<EMREXTSELECTCLIPRGN>(c.rec, 0);
  RegionView r;
  r.mode = f.iMode;
  // Modes RGN_AND through RGN_COPY pass. With no region data only RGN_COPY passes, and
  // check_region is not called, so r.region keeps its default value.
  if (f.iMode < RGN_AND || f.iMode > RGN_COPY) return c.fail("clip region mode " + num(f.iMode));
  if (f.cbRgnData == 0) {
    if (f.iMode != RGN_COPY) return c.fail("clip region mode " + num(f.iMode) + " without a region");
  } else if (!check_region(c, sizeof(EMREXTSELECTCLIPRGN), f.cbRgnData, &r.region)) {
    return false;
  }
  *v = r;
  return true;
}

// Picks a record's source bitmap fields by their names, so one template serves every blt record
// type that has them.
template <class T>
BitmapPlace source_of(const T& b) {
  return {b.iUsageSrc, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc, b.cbBitsSrc};
}
// The same for the mask fields, which only the mask and parallelogram blt records carry.
template <class T>
BitmapPlace mask_of(const T& b) {
  return {b.iUsageMask, b.offBmiMask, b.cbBmiMask, b.offBitsMask, b.cbBitsMask};
}

// A BitBlt may come without a source bitmap (cbBmiSrc 0).
bool parse_bitblt(const Ctx& c, View* v) {
  BltView<EMRBITBLT> b;
  b.blt = load<EMRBITBLT>(c.rec, 0);
  if (!optional_bitmap(c, source_of(b.blt), "source", &b.source)) return false;
  *v = b;
  return true;
}

// EMR_STRETCHBLT, and EMR_ALPHABLEND / EMR_TRANSPARENTBLT (which need
// their source).
bool parse_stretchblt(const Ctx& c, View* v) {
  BltView<EMRSTRETCHBLT> b;
  b.blt = load<EMRSTRETCHBLT>(c.rec, 0);
  // EMR_ALPHABLEND and EMR_TRANSPARENTBLT are read through the EMRSTRETCHBLT layout, which their
  // table entries also use as the fixed size. Every type except EMR_STRETCHBLT must carry its
  // source.
  const bool needs_source = b.blt.emr.iType != EMR_STRETCHBLT;
  const bool ok = needs_source ? required_bitmap(c, source_of(b.blt), 0, "source", &b.source)
                               : optional_bitmap(c, source_of(b.blt), "source", &b.source);
  if (!ok) return false;
  *v = b;
  return true;
}

// The source and the mask are each optional and are checked one after the other.
bool parse_maskblt(const Ctx& c, View* v) {
  BltView<EMRMASKBLT> b;
  b.blt = load<EMRMASKBLT>(c.rec, 0);
  if (!optional_bitmap(c, source_of(b.blt), "source", &b.source)) return false;
  if (!optional_bitmap(c, mask_of(b.blt), "mask", &b.mask)) return false;
  *v = b;
  return true;
}

bool parse_plgblt(const Ctx& c, View* v) {
  BltView<EMRPLGBLT> b;
  b.blt = load<EMRPLGBLT>(c.rec, 0);
  // A parallelogram blt must have its source; its mask may be left out.
  if (!required_bitmap(c, source_of(b.blt), 0, "source", &b.source)) return false;
  if (!optional_bitmap(c, mask_of(b.blt), "mask", &b.mask)) return false;
  *v = b;
  return true;
}

bool parse_set_dibits(const Ctx& c, View* v) {
  BltView<EMRSETDIBITSTODEVICE> b;
  b.blt = load<EMRSETDIBITSTODEVICE>(c.rec, 0);
  // cScans 0 fails before the bitmap is looked at. The bitmap check then needs only cScans rows of
  // bits.
  if (b.blt.cScans == 0) return c.fail("no scan lines to set");
  if (!required_bitmap(c, source_of(b.blt), b.blt.cScans, "source", &b.source)) return false;
  const BITMAPINFOHEADER& h = b.source.header;
  const std::uint64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  // The sum is taken in 64 bits so the DWORD fields cannot wrap. Example: height 100 with
  // iStartScan 90 and cScans 20 gives 110 and fails.
  if (std::uint64_t{b.blt.iStartScan} + b.blt.cScans > height)
    return c.fail("scan lines " + num(b.blt.iStartScan) + " + " + num(b.blt.cScans) + " pass the bitmap's " +
                  num(height) + " rows");
  *v = b;
  return true;
}

bool parse_stretch_dibits(const Ctx& c, View* v) {
  BltView<EMRSTRETCHDIBITS> b;
  b.blt = load<EMRSTRETCHDIBITS>(c.rec, 0);
  if (!optional_bitmap(c, source_of(b.blt), "source", &b.source)) return false;
  *v = b;
  return true;
}

// A short-form record is smaller than EMREXTTEXTOUTW, so only the part before emrtext is copied.
// The rule's fixed size covers exactly that part plus the short EMRTEXT. The checked EMRTEXT is
// then written back, so record holds a full struct either way.
bool parse_text(const Ctx& c, View* v) {
  TextView t;
  // The part before the text; the text itself may be the short form.
  std::memcpy(&t.record, c.rec.data(), offsetof(EMREXTTEXTOUTW, emrtext));
  // Only EMR_EXTTEXTOUTW is wide; EMR_EXTTEXTOUTA reads one byte per character.
  const bool wide = t.record.emr.iType == EMR_EXTTEXTOUTW;
  if (!check_text(c, offsetof(EMREXTTEXTOUTW, emrtext), wide, true, &t.text)) return false;
  t.record.emrtext = t.text.text;
  *v = t;
  return true;
}

bool parse_poly_text(const Ctx& c, View* v) {
  PolyTextView t;
  t.record = load<EMRPOLYTEXTOUTW>(c.rec, 0);
  const bool wide = t.record.emr.iType == EMR_POLYTEXTOUTW;
  // cStrings is signed, so a negative count fails. The whole array of cStrings full-size EMRTEXT
  // structs must fit after the fixed part before any entry is read.
  if (t.record.cStrings < 0 ||
      !within(c.size(), sizeof(EMRPOLYTEXTOUTW), std::uint64_t(t.record.cStrings) * sizeof(EMRTEXT)))
    return c.fail(std::to_string(t.record.cStrings) + " strings run past the record of " + num(c.size()) +
                  " bytes");
  t.texts.resize(static_cast<std::size_t>(t.record.cStrings));
  // The entries sit at a fixed stride of sizeof(EMRTEXT), so the short form is not allowed. The
  // first failing entry ends the parse with that entry's message.
  for (std::size_t i = 0; i < t.texts.size(); ++i)
    if (!check_text(c, sizeof(EMRPOLYTEXTOUTW) + i * sizeof(EMRTEXT), wide, false, &t.texts[i])) return false;
  *v = std::move(t);
  return true;
}

bool parse_gradient(const Ctx& c, View* v) {
  GradientView g;
  g.fill = load<EMRGRADIENTFILL>(c.rec, 0);
  // Modes 0 through GRADIENT_FILL_TRIANGLE pass: the two rectangle modes and triangles.
  if (g.fill.ulMode > GRADIENT_FILL_TRIANGLE) return c.fail("gradient mode " + num(g.fill.ulMode));
  const std::uint64_t vertices = std::uint64_t{g.fill.nVer} * sizeof(TRIVERTEX);
  // Triangles take three DWORD vertex indexes (12 bytes) and rectangles two (8 bytes). nVer
  // TRIVERTEXes come first, then nTri shapes.
  const std::uint64_t per_shape = g.fill.ulMode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
  const std::uint64_t shapes = std::uint64_t{g.fill.nTri} * per_shape;
  if (!within(c.size(), sizeof(EMRGRADIENTFILL), vertices) ||
      !within(c.size(), sizeof(EMRGRADIENTFILL) + vertices, shapes))
    return c.fail(num(g.fill.nVer) + " vertices and " + num(g.fill.nTri) + " shapes run past the record of " +
                  num(c.size()) + " bytes");
  g.vertices = c.rec.subspan(sizeof(EMRGRADIENTFILL), static_cast<std::size_t>(vertices));
  g.shapes = c.rec.subspan(sizeof(EMRGRADIENTFILL) + static_cast<std::size_t>(vertices),
                           static_cast<std::size_t>(shapes));
  // Every DWORD of the shapes is a vertex index and must be below nVer: with nVer 3, index 3
  // fails.
  for (std::size_t i = 0; i < g.shapes.size(); i += 4)
    if (dword_at(g.shapes, i) >= g.fill.nVer)
      return c.fail("gradient shape names vertex " + num(dword_at(g.shapes, i)) + " of " + num(g.fill.nVer));
  *v = g;
  return true;
}

// The rules --------------------------------------------------------------------

using Parse = bool (*)(const Ctx&, View*);

// One entry per known record type, found through rule_for.
struct Rule {
  DWORD type;
  const char* name;
  DWORD fixed;  // the least size a record of the type can have
  // Runs only after the record has passed the fixed-size test. It fills the View or sets the
  // reason through Ctx.
  Parse parse;
};

// Types that share a layout also share a parse function and fixed size; for example, the viewport
// setters use the window setters' structs. Types listed with 8 get framing checks only. next()
// builds the EMR_HEADER view itself, so that entry here serves only record_name.
constexpr Rule kRules[] = {
    {EMR_HEADER, "EMR_HEADER", ENHMETAHEADER_BASE_SIZE, parse_other},
    {EMR_POLYBEZIER, "EMR_POLYBEZIER", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYGON, "EMR_POLYGON", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYLINE, "EMR_POLYLINE", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYBEZIERTO, "EMR_POLYBEZIERTO", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYLINETO, "EMR_POLYLINETO", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYPOLYLINE, "EMR_POLYPOLYLINE", sizeof(EMRPOLYPOLYLINE), parse_polypoly},
    {EMR_POLYPOLYGON, "EMR_POLYPOLYGON", sizeof(EMRPOLYPOLYLINE), parse_polypoly},
    {EMR_SETWINDOWEXTEX, "EMR_SETWINDOWEXTEX", sizeof(EMRSETWINDOWEXTEX), parse_fixed<EMRSETWINDOWEXTEX>},
    {EMR_SETWINDOWORGEX, "EMR_SETWINDOWORGEX", sizeof(EMRSETWINDOWORGEX), parse_fixed<EMRSETWINDOWORGEX>},
    {EMR_SETVIEWPORTEXTEX, "EMR_SETVIEWPORTEXTEX", sizeof(EMRSETWINDOWEXTEX), parse_fixed<EMRSETWINDOWEXTEX>},
    {EMR_SETVIEWPORTORGEX, "EMR_SETVIEWPORTORGEX", sizeof(EMRSETWINDOWORGEX), parse_fixed<EMRSETWINDOWORGEX>},
    {EMR_SETBRUSHORGEX, "EMR_SETBRUSHORGEX", sizeof(EMRSETWINDOWORGEX), parse_fixed<EMRSETWINDOWORGEX>},
    {EMR_EOF, "EMR_EOF", sizeof(EMREOF), parse_eof},
    {EMR_SETPIXELV, "EMR_SETPIXELV", sizeof(EMRSETPIXELV), parse_fixed<EMRSETPIXELV>},
    {EMR_SETMAPPERFLAGS, "EMR_SETMAPPERFLAGS", sizeof(EMRSETMAPPERFLAGS), parse_fixed<EMRSETMAPPERFLAGS>},
    {EMR_SETMAPMODE, "EMR_SETMAPMODE", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_SETBKMODE, "EMR_SETBKMODE", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_SETPOLYFILLMODE, "EMR_SETPOLYFILLMODE", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_SETROP2, "EMR_SETROP2", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_SETSTRETCHBLTMODE, "EMR_SETSTRETCHBLTMODE", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_SETTEXTALIGN, "EMR_SETTEXTALIGN", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_SETCOLORADJUSTMENT, "EMR_SETCOLORADJUSTMENT", sizeof(EMRSETCOLORADJUSTMENT),
     parse_fixed<EMRSETCOLORADJUSTMENT>},
    {EMR_SETTEXTCOLOR, "EMR_SETTEXTCOLOR", sizeof(EMRSETTEXTCOLOR), parse_fixed<EMRSETTEXTCOLOR>},
    {EMR_SETBKCOLOR, "EMR_SETBKCOLOR", sizeof(EMRSETTEXTCOLOR), parse_fixed<EMRSETTEXTCOLOR>},
    {EMR_OFFSETCLIPRGN, "EMR_OFFSETCLIPRGN", sizeof(EMROFFSETCLIPRGN), parse_fixed<EMROFFSETCLIPRGN>},
    {EMR_MOVETOEX, "EMR_MOVETOEX", sizeof(EMRMOVETOEX), parse_fixed<EMRMOVETOEX>},
    {EMR_SETMETARGN, "EMR_SETMETARGN", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_EXCLUDECLIPRECT, "EMR_EXCLUDECLIPRECT", sizeof(EMREXCLUDECLIPRECT), parse_fixed<EMREXCLUDECLIPRECT>},
    {EMR_INTERSECTCLIPRECT, "EMR_INTERSECTCLIPRECT", sizeof(EMREXCLUDECLIPRECT), parse_fixed<EMREXCLUDECLIPRECT>},
    {EMR_SCALEVIEWPORTEXTEX, "EMR_SCALEVIEWPORTEXTEX", sizeof(EMRSCALEVIEWPORTEXTEX),
     parse_fixed<EMRSCALEVIEWPORTEXTEX>},
    {EMR_SCALEWINDOWEXTEX, "EMR_SCALEWINDOWEXTEX", sizeof(EMRSCALEVIEWPORTEXTEX),
     parse_fixed<EMRSCALEVIEWPORTEXTEX>},
    {EMR_SAVEDC, "EMR_SAVEDC", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_RESTOREDC, "EMR_RESTOREDC", sizeof(EMRRESTOREDC), parse_fixed<EMRRESTOREDC>},
    {EMR_SETWORLDTRANSFORM, "EMR_SETWORLDTRANSFORM", sizeof(EMRSETWORLDTRANSFORM),
     parse_fixed<EMRSETWORLDTRANSFORM>},
    {EMR_MODIFYWORLDTRANSFORM, "EMR_MODIFYWORLDTRANSFORM", sizeof(EMRMODIFYWORLDTRANSFORM),
     parse_fixed<EMRMODIFYWORLDTRANSFORM>},
    {EMR_SELECTOBJECT, "EMR_SELECTOBJECT", sizeof(EMRSELECTOBJECT), parse_select},
    {EMR_CREATEPEN, "EMR_CREATEPEN", sizeof(EMRCREATEPEN), parse_create_pen},
    {EMR_CREATEBRUSHINDIRECT, "EMR_CREATEBRUSHINDIRECT", sizeof(EMRCREATEBRUSHINDIRECT), parse_create_brush},
    {EMR_DELETEOBJECT, "EMR_DELETEOBJECT", sizeof(EMRSELECTOBJECT), parse_select},
    {EMR_ANGLEARC, "EMR_ANGLEARC", sizeof(EMRANGLEARC), parse_fixed<EMRANGLEARC>},
    {EMR_ELLIPSE, "EMR_ELLIPSE", sizeof(EMRELLIPSE), parse_fixed<EMRELLIPSE>},
    {EMR_RECTANGLE, "EMR_RECTANGLE", sizeof(EMRELLIPSE), parse_fixed<EMRELLIPSE>},
    {EMR_ROUNDRECT, "EMR_ROUNDRECT", sizeof(EMRROUNDRECT), parse_fixed<EMRROUNDRECT>},
    {EMR_ARC, "EMR_ARC", sizeof(EMRARC), parse_fixed<EMRARC>},
    {EMR_CHORD, "EMR_CHORD", sizeof(EMRARC), parse_fixed<EMRARC>},
    {EMR_PIE, "EMR_PIE", sizeof(EMRARC), parse_fixed<EMRARC>},
    {EMR_SELECTPALETTE, "EMR_SELECTPALETTE", sizeof(EMRSELECTPALETTE), parse_select_palette},
    {EMR_CREATEPALETTE, "EMR_CREATEPALETTE", sizeof(EMRCREATEPALETTE), parse_create_palette},
    {EMR_SETPALETTEENTRIES, "EMR_SETPALETTEENTRIES", sizeof(EMRSETPALETTEENTRIES), parse_palette_entries},
    {EMR_RESIZEPALETTE, "EMR_RESIZEPALETTE", sizeof(EMRRESIZEPALETTE), parse_resize_palette},
    {EMR_REALIZEPALETTE, "EMR_REALIZEPALETTE", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_EXTFLOODFILL, "EMR_EXTFLOODFILL", sizeof(EMREXTFLOODFILL), parse_fixed<EMREXTFLOODFILL>},
    {EMR_LINETO, "EMR_LINETO", sizeof(EMRMOVETOEX), parse_fixed<EMRMOVETOEX>},
    {EMR_ARCTO, "EMR_ARCTO", sizeof(EMRARC), parse_fixed<EMRARC>},
    {EMR_POLYDRAW, "EMR_POLYDRAW", sizeof(EMRPOLYDRAW), parse_polydraw},
    {EMR_SETARCDIRECTION, "EMR_SETARCDIRECTION", sizeof(EMRSETARCDIRECTION), parse_fixed<EMRSETARCDIRECTION>},
    {EMR_SETMITERLIMIT, "EMR_SETMITERLIMIT", sizeof(EMRSETMITERLIMIT), parse_fixed<EMRSETMITERLIMIT>},
    {EMR_BEGINPATH, "EMR_BEGINPATH", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_ENDPATH, "EMR_ENDPATH", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_CLOSEFIGURE, "EMR_CLOSEFIGURE", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_FILLPATH, "EMR_FILLPATH", sizeof(EMRFILLPATH), parse_fixed<EMRFILLPATH>},
    {EMR_STROKEANDFILLPATH, "EMR_STROKEANDFILLPATH", sizeof(EMRFILLPATH), parse_fixed<EMRFILLPATH>},
    {EMR_STROKEPATH, "EMR_STROKEPATH", sizeof(EMRFILLPATH), parse_fixed<EMRFILLPATH>},
    {EMR_FLATTENPATH, "EMR_FLATTENPATH", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_WIDENPATH, "EMR_WIDENPATH", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_SELECTCLIPPATH, "EMR_SELECTCLIPPATH", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_ABORTPATH, "EMR_ABORTPATH", sizeof(EMRABORTPATH), parse_fixed<EMRABORTPATH>},
    {EMR_GDICOMMENT, "EMR_GDICOMMENT", sizeof(EMRGDICOMMENT), parse_comment},
    {EMR_FILLRGN, "EMR_FILLRGN", sizeof(EMRFILLRGN), parse_fill_rgn},
    {EMR_FRAMERGN, "EMR_FRAMERGN", sizeof(EMRFRAMERGN), parse_frame_rgn},
    {EMR_INVERTRGN, "EMR_INVERTRGN", sizeof(EMRINVERTRGN), parse_paint_rgn},
    {EMR_PAINTRGN, "EMR_PAINTRGN", sizeof(EMRINVERTRGN), parse_paint_rgn},
    {EMR_EXTSELECTCLIPRGN, "EMR_EXTSELECTCLIPRGN", sizeof(EMREXTSELECTCLIPRGN), parse_clip_rgn},
    {EMR_BITBLT, "EMR_BITBLT", sizeof(EMRBITBLT), parse_bitblt},
    {EMR_STRETCHBLT, "EMR_STRETCHBLT", sizeof(EMRSTRETCHBLT), parse_stretchblt},
    {EMR_MASKBLT, "EMR_MASKBLT", sizeof(EMRMASKBLT), parse_maskblt},
    {EMR_PLGBLT, "EMR_PLGBLT", sizeof(EMRPLGBLT), parse_plgblt},
    {EMR_SETDIBITSTODEVICE, "EMR_SETDIBITSTODEVICE", sizeof(EMRSETDIBITSTODEVICE), parse_set_dibits},
    {EMR_STRETCHDIBITS, "EMR_STRETCHDIBITS", sizeof(EMRSTRETCHDIBITS), parse_stretch_dibits},
    {EMR_EXTCREATEFONTINDIRECTW, "EMR_EXTCREATEFONTINDIRECTW", sizeof(EMREXTCREATEFONTINDIRECTW), parse_font},
    {EMR_EXTTEXTOUTA, "EMR_EXTTEXTOUTA", offsetof(EMREXTTEXTOUTW, emrtext) + EMRTEXT_NO_RECT_SIZE, parse_text},
    {EMR_EXTTEXTOUTW, "EMR_EXTTEXTOUTW", offsetof(EMREXTTEXTOUTW, emrtext) + EMRTEXT_NO_RECT_SIZE, parse_text},
    {EMR_POLYBEZIER16, "EMR_POLYBEZIER16", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYGON16, "EMR_POLYGON16", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYLINE16, "EMR_POLYLINE16", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYBEZIERTO16, "EMR_POLYBEZIERTO16", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYLINETO16, "EMR_POLYLINETO16", sizeof(EMRPOLYLINE), parse_poly},
    {EMR_POLYPOLYLINE16, "EMR_POLYPOLYLINE16", sizeof(EMRPOLYPOLYLINE), parse_polypoly},
    {EMR_POLYPOLYGON16, "EMR_POLYPOLYGON16", sizeof(EMRPOLYPOLYLINE), parse_polypoly},
    {EMR_POLYDRAW16, "EMR_POLYDRAW16", sizeof(EMRPOLYDRAW), parse_polydraw},
    {EMR_CREATEMONOBRUSH, "EMR_CREATEMONOBRUSH", sizeof(EMRCREATEDIBPATTERNBRUSHPT), parse_dib_brush},
    {EMR_CREATEDIBPATTERNBRUSHPT, "EMR_CREATEDIBPATTERNBRUSHPT", sizeof(EMRCREATEDIBPATTERNBRUSHPT),
     parse_dib_brush},
    {EMR_EXTCREATEPEN, "EMR_EXTCREATEPEN", sizeof(EMREXTCREATEPEN), parse_ext_pen},
    {EMR_POLYTEXTOUTA, "EMR_POLYTEXTOUTA", sizeof(EMRPOLYTEXTOUTW), parse_poly_text},
    {EMR_POLYTEXTOUTW, "EMR_POLYTEXTOUTW", sizeof(EMRPOLYTEXTOUTW), parse_poly_text},
    {EMR_SETICMMODE, "EMR_SETICMMODE", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_CREATECOLORSPACE, "EMR_CREATECOLORSPACE", 8, parse_other},
    {EMR_SETCOLORSPACE, "EMR_SETCOLORSPACE", 8, parse_other},
    {EMR_DELETECOLORSPACE, "EMR_DELETECOLORSPACE", 8, parse_other},
    {EMR_GLSRECORD, "EMR_GLSRECORD", 8, parse_other},
    {EMR_GLSBOUNDEDRECORD, "EMR_GLSBOUNDEDRECORD", 8, parse_other},
    {EMR_PIXELFORMAT, "EMR_PIXELFORMAT", 8, parse_other},
    {EMR_DRAWESCAPE, "EMR_DRAWESCAPE", 8, parse_other},
    {EMR_EXTESCAPE, "EMR_EXTESCAPE", 8, parse_other},
    {EMR_SMALLTEXTOUT, "EMR_SMALLTEXTOUT", 8, parse_other},
    {EMR_FORCEUFIMAPPING, "EMR_FORCEUFIMAPPING", 8, parse_other},
    {EMR_NAMEDESCAPE, "EMR_NAMEDESCAPE", 8, parse_other},
    {EMR_COLORCORRECTPALETTE, "EMR_COLORCORRECTPALETTE", 8, parse_other},
    {EMR_SETICMPROFILEA, "EMR_SETICMPROFILEA", 8, parse_other},
    {EMR_SETICMPROFILEW, "EMR_SETICMPROFILEW", 8, parse_other},
    {EMR_ALPHABLEND, "EMR_ALPHABLEND", sizeof(EMRSTRETCHBLT), parse_stretchblt},
    {EMR_SETLAYOUT, "EMR_SETLAYOUT", sizeof(EMRSETMAPMODE), parse_fixed<EMRSETMAPMODE>},
    {EMR_TRANSPARENTBLT, "EMR_TRANSPARENTBLT", sizeof(EMRSTRETCHBLT), parse_stretchblt},
    {EMR_GRADIENTFILL, "EMR_GRADIENTFILL", sizeof(EMRGRADIENTFILL), parse_gradient},
    {EMR_SETLINKEDUFIS, "EMR_SETLINKEDUFIS", 8, parse_other},
    {EMR_SETTEXTJUSTIFICATION, "EMR_SETTEXTJUSTIFICATION", sizeof(EMRSETTEXTJUSTIFICATION),
     parse_fixed<EMRSETTEXTJUSTIFICATION>},
    {EMR_COLORMATCHTOTARGETW, "EMR_COLORMATCHTOTARGETW", 8, parse_other},
    {EMR_CREATECOLORSPACEW, "EMR_CREATECOLORSPACEW", 8, parse_other},
};

const Rule* rule_for(DWORD type) {
  // Built once, on first use. It has one slot per type up to EMR_MAX, null where kRules has no
  // entry; a type listed twice would keep its last entry.
  static const std::array<const Rule*, EMR_MAX + 1> index = [] {
    std::array<const Rule*, EMR_MAX + 1> table{};
    for (const Rule& r : kRules) table[r.type] = &r;
    return table;
  }();
  // Types above EMR_MAX get no rule instead of indexing past the array.
  return type <= EMR_MAX ? index[type] : nullptr;
}

std::string hex(std::size_t v) {
  char buf[32];
  // Prints 0x followed by lowercase hex digits, so 255 becomes 0xff.
  std::snprintf(buf, sizeof buf, "0x%zx", v);
  return buf;
}

// Fills the error in place and returns false, for use as `return fail_at(...)`. Type 0 marks a
// problem with the metafile as a whole rather than with one record.
bool fail_at(ReadError* e, std::size_t offset, DWORD type, std::string message) {
  e->offset = offset;
  e->type = type;
  e->message = std::move(message);
  return false;
}

}  // namespace

// i must be below the point count the view was checked for. 16-bit coordinates are sign-extended
// to LONG.
POINTL Points::operator[](DWORD i) const {
  if (small) {
    const POINTS p = load<POINTS>(bytes, std::size_t{i} * 4);
    return {p.x, p.y};
  }
  return load<POINTL>(bytes, std::size_t{i} * 8);
}

// i must be below the region's nCount.
RECTL Region::operator[](DWORD i) const { return load<RECTL>(rects, std::size_t{i} * sizeof(RECTL)); }

WCHAR Text::char_at(DWORD i) const {
  // ANSI characters are widened byte by byte with no code-page conversion, so byte 0xE9 becomes
  // U+00E9.
  return wide ? load<WCHAR>(chars, std::size_t{i} * 2) : static_cast<WCHAR>(chars[i]);
}

// With ETO_PDY the array holds x,y pairs, so i may run up to twice nChars.
LONG Text::dx_at(DWORD i) const { return load<LONG>(dx, std::size_t{i} * 4); }

// i must be below nPolys. The style, palette and vertex accessors below follow the same rule for
// their own counts.
DWORD PolyPolyView::count(DWORD i) const { return dword_at(counts, std::size_t{i} * 4); }
DWORD ExtPenView::style_entry(DWORD i) const { return dword_at(style, std::size_t{i} * 4); }
PALETTEENTRY PaletteView::entry(DWORD i) const { return load<PALETTEENTRY>(entries, std::size_t{i} * 4); }
PALETTEENTRY PaletteEntriesView::entry(DWORD i) const {
  return load<PALETTEENTRY>(entries, std::size_t{i} * 4);
}
TRIVERTEX GradientView::vertex(DWORD i) const {
  return load<TRIVERTEX>(vertices, std::size_t{i} * sizeof(TRIVERTEX));
}

// Null for types without a rule, including the unknown types that the reader passes on as
// OtherView.
const char* record_name(DWORD type) {
  const Rule* r = rule_for(type);
  return r ? r->name : nullptr;
}

// Builds messages such as "EMR_POLYLINE (4) at offset 0x58: ...". A type of 0 names the metafile,
// since fail_at uses 0 for file-level errors.
std::string describe(const ReadError& e) {
  std::string what;
  if (e.type == 0) what = "metafile";
  else if (const char* name = record_name(e.type)) what = std::string(name) + " (" + std::to_string(e.type) + ")";
  else what = "record type " + std::to_string(e.type);
  return what + " at offset " + hex(e.offset) + ": " + e.message;
}

// Checks the header record and frames the file; it must succeed before next() is called. done_ is
// set first, so after any failure next() returns false at once. On success file_ is cut to nBytes,
// and any input after the metafile is never read.
bool Reader::open(std::span<const BYTE> bytes, ReadError* error) {
  done_ = true;
  *error = ReadError{};
  if (bytes.size() < ENHMETAHEADER_BASE_SIZE)
    return fail_at(error, 0, 0, "file of " + num(bytes.size()) + " bytes is too short for an EMF header");
  const DWORD type = dword_at(bytes, 0);
  const DWORD size = dword_at(bytes, 4);
  if (type != EMR_HEADER) return fail_at(error, 0, 0, "not an enhanced metafile (no EMR_HEADER first)");
  // The header record must be at least the base size, DWORD aligned, and inside the input.
  if (size < ENHMETAHEADER_BASE_SIZE || size % 4 != 0 || size > bytes.size())
    return fail_at(error, 0, type, "header record size " + num(size) + " is not a multiple of 4 between 88 and " +
                                       num(bytes.size()));
  header_ = ENHMETAHEADER{};
  // Copies at most the header record's size, so fields past a short header stay zero.
  std::memcpy(&header_, bytes.data(), std::min<std::size_t>(size, sizeof header_));
  const ENHMETAHEADER& h = header_;
  if (h.dSignature != ENHMETA_SIGNATURE)
    return fail_at(error, 0, type, "signature " + hex(h.dSignature) + " is not \" EMF\"");
  // nBytes must cover the header record, be DWORD aligned, and not exceed the input; a longer
  // input is allowed.
  if (h.nBytes < size || h.nBytes % 4 != 0 || h.nBytes > bytes.size())
    return fail_at(error, 0, type, "the header gives " + num(h.nBytes) + " bytes, the file has " +
                                       num(bytes.size()));
  // A metafile needs at least the header and EMR_EOF, and no more records than 8-byte minimum
  // records could fill: nBytes 200 allows at most 25.
  if (h.nRecords < 2 || h.nRecords > h.nBytes / 8)
    return fail_at(error, 0, type, "record count " + num(h.nRecords) + " does not fit " + num(h.nBytes) + " bytes");
  // With nHandles 1 the header still passes, but every creating record will then fail check_slot.
  if (h.nHandles == 0) return fail_at(error, 0, type, "object table of 0 slots");
  // The description lies in the header record at 2 bytes per WCHAR. next() relies on this check
  // for its subspan.
  if (h.nDescription > 0 && !within(size, h.offDescription, std::uint64_t{h.nDescription} * 2))
    return fail_at(error, 0, type, "description of " + num(h.nDescription) + " characters at offset " +
                                       num(h.offDescription) + " runs past the header");
  // Only headers of at least ENHMETAHEADER_EXT1_SIZE bytes carry the pixel-format fields.
  if (size >= ENHMETAHEADER_EXT1_SIZE && h.cbPixelFormat > 0 && !within(size, h.offPixelFormat, h.cbPixelFormat))
    return fail_at(error, 0, type, "pixel format at offset " + num(h.offPixelFormat) + " runs past the header");
  file_ = bytes.first(h.nBytes);
  pos_ = 0;
  count_ = 0;
  done_ = false;
  return true;
}

// Returns one checked record per call and advances by its size. It returns false with the reason
// on the first bad record, and false with an empty error once EMR_EOF has been returned or open()
// has failed; every call after that also returns false with an empty error. The record's spans
// point into the input given to open(), which must stay alive while they are used.
bool Reader::next(Record* record, ReadError* error) {
  *error = ReadError{};
  if (done_) return false;
  done_ = true;  // until this record checks
  // pos_ never passes file_.size(), because it only grows by sizes already checked to fit.
  const std::size_t left = file_.size() - pos_;
  // Running out of bytes without an EMR_EOF is reported at the end offset.
  if (left == 0) return fail_at(error, pos_, 0, "the metafile ends without EMR_EOF");
  if (left < sizeof(EMR)) return fail_at(error, pos_, 0, "record header cut off by the end of the metafile");
  const DWORD type = dword_at(file_, pos_);
  const DWORD size = dword_at(file_, pos_ + 4);
  if (size < sizeof(EMR) || size % 4 != 0)
    return fail_at(error, pos_, type, "record size " + num(size) + " is not a multiple of 4 of at least 8");
  if (size > left)
    return fail_at(error, pos_, type, "record of " + num(size) + " bytes runs past the end of the metafile (" +
                                          num(left) + " bytes left)");
  // count_ includes this record and is bumped before the type is looked at, so nRecords bounds
  // every record read, known or not.
  if (++count_ > header_.nRecords)
    return fail_at(error, pos_, type, "more records than the header's " + num(header_.nRecords));
  // Only offset 0 may hold EMR_HEADER, and open() has already checked that one.
  if (type == EMR_HEADER && pos_ != 0) return fail_at(error, pos_, type, "a second EMR_HEADER");

  const std::span<const BYTE> rec = file_.subspan(pos_, size);
  record->offset = pos_;
  record->type = type;
  record->bytes = rec;
  // The header's view comes from the copy open() made. Its description and pixel format were
  // bounded there, so these subspans stay inside rec.
  if (type == EMR_HEADER) {
    HeaderView hv;
    hv.header = header_;
    if (header_.nDescription > 0)
      hv.description = rec.subspan(header_.offDescription, std::size_t{header_.nDescription} * 2);
    if (size >= ENHMETAHEADER_EXT1_SIZE && header_.cbPixelFormat > 0)
      hv.pixel_format = rec.subspan(header_.offPixelFormat, header_.cbPixelFormat);
    record->view = hv;
  } else if (const Rule* rule = rule_for(type)) {
    // Every parse reads its fixed part without its own bounds check, so this size test must come
    // first.
    if (size < rule->fixed)
      return fail_at(error, pos_, type, "record of " + num(size) + " bytes is shorter than its fixed part of " +
                                            num(rule->fixed));
    std::string why;
    const Ctx ctx{rec, header_.nHandles, &why};
    if (!rule->parse(ctx, &record->view)) return fail_at(error, pos_, type, why);
  } else {
    record->view = OtherView{};
  }
  // EMR_EOF must be exactly the last record the header counts: with nRecords 10, it must be the
  // tenth.
  if (type == EMR_EOF && count_ != header_.nRecords)
    return fail_at(error, pos_, type, "EMR_EOF is record " + num(count_) + ", the header counts " +
                                          num(header_.nRecords));
  // The reader advances only on success. Once done_ is set on EMR_EOF, any bytes after it within
  // nBytes are never read.
  pos_ += size;
  done_ = type == EMR_EOF;
  return true;
}

// Walks the whole metafile and collects each record type when `types` is given. next() ends either
// with no message at the clean end after EMR_EOF or with a message on an error, so the message
// decides the result. Types read before a failure stay in `types`.
bool check_metafile(std::span<const BYTE> bytes, ReadError* error, std::vector<DWORD>* types) {
  Reader reader;
  if (!reader.open(bytes, error)) return false;
  Record record;
  while (reader.next(&record, error))
    if (types) types->push_back(record.type);
  return error->message.empty();
}

bool read_file(const std::string& path, std::vector<BYTE>* bytes, std::string* error) {
  std::error_code ec;
  // Only regular files are read. The error_code overloads report filesystem errors instead of
  // throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = path + ": not a readable file";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  // Files over kMaxFileBytes are refused before the buffer is sized.
  if (ec || size > kMaxFileBytes) {
    *error = path + (ec ? ": cannot read its size" : ": file too large");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes->resize(static_cast<std::size_t>(size));
  // A short read fails too, and the buffer is cleared so no partial data is left in it.
  if (!in || !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) {
    bytes->clear();
    *error = path + ": cannot read";
    return false;
  }
  return true;
}

}  // namespace emf
