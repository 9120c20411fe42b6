// The 80 font-metric records as both drivers carry them, checked field by
// field against the catalogue of the resident fonts; the resident-font
// table; and the check a damaged record fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/model/resident_fonts.h"
#include "engine/eng_modules.h"
#include "font/font_resource.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/resources.h"
#include "temp_system_root.h"

namespace {

// Kind picks the expected flInfo and the width rules; Symbol also means charset 2, and Bitmap
// means font_is_bitmap is true and the break character is 0.
enum Kind { Scalable, FixedPitch, Symbol, Bitmap };

// One catalogue entry: the values that the IFIMETRICS of the record with that resource number must
// hold.
struct Face {
  const char* name;
  USHORT weight;
  FSHORT selection;
  BYTE pitchAndFamily;
  FWORD em;
  Kind kind;
};

// Expected fsSelection values; BI is B | I, so the upright test below counts it as italic and
// expects no simulation for it.
constexpr FSHORT R = 0x40, B = 0x20, I = 0x1, BI = 0x21;

// The catalogue, resources 1..80 in order.
const Face kCatalogue[80] = {
    {"PC Brussels", 250, R, 0x12, 8782, Scalable}, {"PC Brussels", 700, B, 0x12, 8782, Scalable},
    {"PC Brussels", 250, I, 0x12, 8782, Scalable}, {"PC Brussels", 700, BI, 0x12, 8782, Scalable},
    {"PC Tennessee", 400, R, 0x12, 8782, Scalable}, {"PC Tennessee", 700, B, 0x12, 8782, Scalable},
    {"PC Tennessee", 400, I, 0x12, 8782, Scalable}, {"PC Tennessee", 700, BI, 0x12, 8782, Scalable},
    {"Utah", 400, R, 0x22, 8782, Scalable}, {"Utah", 700, B, 0x22, 8782, Scalable},
    {"Utah", 400, I, 0x22, 8782, Scalable}, {"Utah", 700, BI, 0x22, 8782, Scalable},
    {"Brougham", 400, R, 0x31, 8782, FixedPitch}, {"Brougham", 700, B, 0x31, 8782, FixedPitch},
    {"Brougham", 400, I, 0x31, 8782, FixedPitch}, {"Brougham", 700, BI, 0x31, 8782, FixedPitch},
    {"Atlanta", 400, R, 0x22, 1000, Scalable}, {"Atlanta", 700, B, 0x22, 1000, Scalable},
    {"Atlanta", 400, I, 0x22, 1000, Scalable}, {"Atlanta", 700, BI, 0x22, 1000, Scalable},
    {"Calgary", 400, I, 0x42, 1000, Scalable},
    {"Copenhagen", 400, R, 0x12, 1000, Scalable}, {"Copenhagen", 700, B, 0x12, 1000, Scalable},
    {"Copenhagen", 400, I, 0x12, 1000, Scalable}, {"Copenhagen", 700, BI, 0x12, 1000, Scalable},
    {"Portugal", 400, R, 0x12, 1000, Scalable}, {"Portugal", 700, B, 0x12, 1000, Scalable},
    {"Portugal", 400, I, 0x12, 1000, Scalable}, {"Portugal", 700, BI, 0x12, 1000, Scalable},
    {"Alaska", 500, B, 0x22, 8782, Scalable},
    {"Alaska Extrabold", 750, B, 0x22, 8782, Scalable},
    {"Antique Oakland", 400, R, 0x22, 8782, Scalable},
    {"Antique Oakland", 700, B, 0x22, 8782, Scalable},
    {"Antique Oakland", 400, I, 0x22, 8782, Scalable},
    {"Cleveland Condensed", 700, B, 0x12, 8782, Scalable},
    {"Connecticut", 400, I, 0x42, 8782, Scalable},
    {"Guatemala", 400, R, 0x12, 8782, Scalable}, {"Guatemala", 700, B, 0x12, 8782, Scalable},
    {"Guatemala", 400, I, 0x12, 8782, Scalable}, {"Guatemala", 700, BI, 0x12, 8782, Scalable},
    {"Letter Gothic", 400, R, 0x31, 8782, FixedPitch},
    {"Letter Gothic", 700, B, 0x31, 8782, FixedPitch},
    {"Letter Gothic", 400, I, 0x31, 8782, FixedPitch},
    {"Maryland", 400, R, 0x42, 8782, Scalable},
    {"Oklahoma", 400, R, 0x22, 8782, Scalable}, {"Oklahoma", 700, B, 0x22, 8782, Scalable},
    {"Oklahoma", 400, I, 0x22, 8782, Scalable}, {"Oklahoma", 700, BI, 0x22, 8782, Scalable},
    {"Utah Condensed", 400, R, 0x22, 8782, Scalable},
    {"Utah Condensed", 700, B, 0x22, 8782, Scalable},
    {"Utah Condensed", 400, I, 0x22, 8782, Scalable},
    {"Utah Condensed", 700, BI, 0x22, 8782, Scalable},
    {"Helsinki", 400, R, 0x22, 2048, Scalable}, {"Helsinki", 700, B, 0x22, 2048, Scalable},
    {"Helsinki", 400, I, 0x22, 2048, Scalable}, {"Helsinki", 700, BI, 0x22, 2048, Scalable},
    {"Tennessee", 400, R, 0x12, 2048, Scalable}, {"Tennessee", 700, B, 0x12, 2048, Scalable},
    {"Tennessee", 400, I, 0x12, 2048, Scalable}, {"Tennessee", 700, BI, 0x12, 2048, Scalable},
    {"KV Symbol", 400, 0xF0, 0x12, 2048, Symbol},
    {"W Dingbats", 400, 0xF0, 0x22, 2048, Symbol},
    {"OCR-A", 400, R, 0x31, 50, Bitmap},
    {"OCR-B", 400, R, 0x31, 50, Bitmap},
    {"Bermuda Script", 700, B, 0x42, 1000, Scalable},
    {"Germany", 700, B, 0x42, 1000, Scalable},
    {"San Diego", 900, B, 0x32, 1000, Scalable},
    {"US", 400, R, 0x02, 1000, Scalable},
    {"LetterGoth16.6", 400, R, 0x21, 35, Bitmap}, {"LetterGoth16.6", 400, I, 0x21, 35, Bitmap},
    {"LetterGoth16.6", 700, B, 0x21, 35, Bitmap}, {"LetterGoth16.6", 700, BI, 0x21, 35, Bitmap},
    {"Brougham10", 400, R, 0x31, 41, Bitmap}, {"Brougham10", 400, I, 0x31, 41, Bitmap},
    {"Brougham10", 700, B, 0x31, 41, Bitmap}, {"Brougham10", 700, BI, 0x31, 41, Bitmap},
    {"Brougham12", 400, R, 0x31, 50, Bitmap}, {"Brougham12", 400, I, 0x31, 50, Bitmap},
    {"Brougham12", 700, B, 0x31, 50, Bitmap}, {"Brougham12", 700, BI, 0x31, 50, Bitmap},
};

// Expected flInfo per kind: Symbol shares the Scalable value, and only FixedPitch and Bitmap
// differ from it.
FLONG flinfo_of(Kind k) {
  return k == FixedPitch ? 0x1483022 : k == Bitmap ? 0x483822 : 0x1082022;
}

// Expected etmPointSize by resource number: 5000 for 1 through 62, 240 for 63 through 68, and 0
// from 69 on.
SHORT point_size_of(int number) { return number <= 62 ? 5000 : number <= 68 ? 240 : 0; }

// Widens byte by byte, so it is correct only for ASCII; every catalogue name is ASCII.
std::u16string wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// Reads a NUL-terminated UTF-16 string that need not be aligned: each code unit is copied out with
// memcpy instead of being read through a char16_t pointer.
std::u16string wide_at(const BYTE* p) {
  std::u16string out;
  for (char16_t c; std::memcpy(&c, p, 2), c != 0; p += 2) out += c;
  return out;
}

// Both drivers loaded as data files, their records read by number.
class FontResources : public ::testing::Test {
 protected:
  // Both drivers are loaded as data files, so no driver code runs; a failed load stops the test
  // here, and TearDown frees whichever handle was obtained.
  void SetUp() override {
    graphics_ = LoadLibraryExW(kl_windows_path_of(KLGR64_PATH).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
    ui_ = LoadLibraryExW(kl_windows_path_of(KLUI64_PATH).c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(graphics_, nullptr);
    ASSERT_NE(ui_, nullptr);
  }
  void TearDown() override {
    if (graphics_) FreeLibrary(graphics_);
    if (ui_) FreeLibrary(ui_);
  }
  // Copies out the font-metric resource with that number in language 1033. An empty vector means
  // the record is absent, which is how the tests detect a missing record.
  static std::vector<BYTE> record(HMODULE m, int number) {
    HRSRC r = FindResourceExW(m, MAKEINTRESOURCEW(kFontMetricResourceType),
                              MAKEINTRESOURCEW(number), 1033);
    if (!r) return {};
    const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
    return std::vector<BYTE>(p, p + SizeofResource(m, r));
  }
  TempSystemRoot root_;
  HMODULE graphics_ = nullptr;
  HMODULE ui_ = nullptr;
};

// Records 1 to 80 must exist in the graphics driver and match the UI driver's byte for byte; 81
// must be absent, so the set ends at 80.
TEST_F(FontResources, BothDriversCarryTheSameEightyRecords) {
  for (int n = 1; n <= 80; ++n) {
    const std::vector<BYTE> g = record(graphics_, n);
    ASSERT_FALSE(g.empty()) << "resource " << n;
    EXPECT_EQ(g, record(ui_, n)) << "resource " << n;
  }
  EXPECT_TRUE(record(graphics_, 81).empty());
}

TEST_F(FontResources, EachRecordHasTheFixedLayoutAndTheCataloguesValues) {
  for (int n = 1; n <= 80; ++n) {
    SCOPED_TRACE("resource " + std::to_string(n));
    const Face& want = kCatalogue[n - 1];
    std::vector<BYTE> bytes = record(graphics_, n);
    ASSERT_GE(bytes.size(), sizeof(FontMetricHeader));
    std::vector<ULONGLONG> storage((bytes.size() + 7) / 8);  // aligned for typed reads
    std::memcpy(storage.data(), bytes.data(), bytes.size());
    auto* base = reinterpret_cast<BYTE*>(storage.data());
    // The validity check must accept every shipped record, on the aligned copy, before any field
    // is read from it.
    ASSERT_TRUE(font_resource_valid(base, static_cast<ULONG>(bytes.size())));

    FontMetricHeader h;
    std::memcpy(&h, base, sizeof h);
    EXPECT_EQ(h.version, 0x00010000u);
    EXPECT_EQ(h.size, bytes.size());
    EXPECT_EQ(h.nameOffset, 592u);
    // Read as a byte string at 592, which the validity check has already found terminated inside
    // the record. For "Utah" the metrics offset is (592 + 4 + 1 + 7) / 8 * 8 = 600.
    const std::string name(reinterpret_cast<const char*>(base + 592));
    EXPECT_EQ(name, want.name);
    // The IFIMETRICS starts on the first multiple of 8 after the name.
    EXPECT_EQ(h.metricsOffset, (592 + name.size() + 1 + 7) / 8 * 8);
    EXPECT_EQ(h.kerningPairCount, 0u);
    EXPECT_EQ(h.kerningPairOffset, 0u);
    EXPECT_EQ(h.reserved, 0u);
    EXPECT_EQ(h.extTextMetric.etmSize, 52);
    EXPECT_EQ(h.extTextMetric.etmPointSize, point_size_of(n));

    const IFIMETRICS& ifi = *font_metrics(base);
    const bool upright = !(want.selection & FM_SEL_ITALIC);
    // nameEnd is the size of the IFIMETRICS plus the name in UTF-16 with its terminator; "Utah"
    // adds 2 * 5 = 10 bytes.
    const ULONG nameEnd = sizeof(IFIMETRICS) + 2 * static_cast<ULONG>(name.size() + 1);
    EXPECT_EQ(h.metricsOffset + ifi.cjThis, h.size);
    // Upright records go on past the name, which is rounded up to a multiple of 4, by 12 and then
    // 20 more bytes holding the simulation data checked below; italic records end right at the
    // name.
    EXPECT_EQ(ifi.cjThis, upright ? (nameEnd + 3) / 4 * 4 + 12 + 20 : nameEnd);
    // The family and face names share one string at 192. The style and unique names both point at
    // nameEnd - 2, the name's terminator, so they read as the empty string.
    EXPECT_EQ(ifi.dpwszFamilyName, 192);
    EXPECT_EQ(ifi.dpwszFaceName, 192);
    EXPECT_EQ(ifi.dpwszStyleName, static_cast<PTRDIFF>(nameEnd - 2));
    EXPECT_EQ(ifi.dpwszUniqueName, static_cast<PTRDIFF>(nameEnd - 2));
    const BYTE* ifiBytes = base + h.metricsOffset;
    EXPECT_EQ(wide_at(ifiBytes + ifi.dpwszFamilyName), wide(want.name));
    EXPECT_EQ(wide_at(ifiBytes + ifi.dpwszStyleName), u"");

    EXPECT_EQ(ifi.usWinWeight, want.weight);
    EXPECT_EQ(ifi.fsSelection, want.selection);
    EXPECT_EQ(ifi.jWinPitchAndFamily, want.pitchAndFamily);
    EXPECT_EQ(ifi.fwdUnitsPerEm, want.em);
    EXPECT_EQ(ifi.flInfo, flinfo_of(want.kind));
    EXPECT_EQ(font_is_bitmap(&ifi), want.kind == Bitmap);
    EXPECT_EQ(ifi.jWinCharSet, want.kind == Symbol ? 2 : 0);
    EXPECT_EQ(ifi.ptlAspect.x, 300);
    EXPECT_EQ(ifi.ptlAspect.y, 300);
    EXPECT_EQ(std::memcmp(ifi.achVendId, "Unkn", 4), 0);
    // Resources 63 and 64 are the OCR faces, the only ones whose first character is 32.
    const bool ocr = n == 63 || n == 64;
    EXPECT_EQ(ifi.chFirstChar, ocr ? 32 : 0);
    EXPECT_EQ(ifi.chLastChar, 255);
    EXPECT_EQ(ifi.chDefaultChar, 149);
    EXPECT_EQ(ifi.chBreakChar, want.kind == Bitmap ? 0 : 32);
    EXPECT_EQ(ifi.wcFirstChar, 0);
    EXPECT_EQ(ifi.wcLastChar, 8482);
    EXPECT_EQ(ifi.cKerningPairs, 0u);

    // Upright faces offer an italic simulation; dpItalic counts from the
    // IFIMETRICS, so it is dpFontSim + 12.
    if (upright) {
      // An ASSERT, because the simulation offsets below are read only when a simulation exists.
      ASSERT_NE(ifi.dpFontSim, 0);
      FONTSIM sim;
      // Copied with memcpy, since nothing guarantees that ifiBytes + dpFontSim is aligned for
      // FONTSIM.
      std::memcpy(&sim, ifiBytes + ifi.dpFontSim, sizeof sim);
      EXPECT_EQ(sim.dpBold, 0);
      EXPECT_EQ(sim.dpItalic, ifi.dpFontSim + 12);
      EXPECT_EQ(sim.dpBoldItalic, 0);
      FONTDIFF diff;
      std::memcpy(&diff, ifiBytes + sim.dpItalic, sizeof diff);
      // The italic simulation keeps the face's weight and both widths, and only adds the italic
      // bit.
      EXPECT_EQ(diff.usWinWeight, want.weight);
      EXPECT_TRUE(diff.fsSelection & FM_SEL_ITALIC);
      EXPECT_EQ(diff.fwdAveCharWidth, ifi.fwdAveCharWidth);
      EXPECT_EQ(diff.fwdMaxCharInc, ifi.fwdMaxCharInc);
    } else {
      EXPECT_EQ(ifi.dpFontSim, 0);
    }

    // Widths: OCR faces have none below 32; fixed-pitch and bitmap faces
    // one width for every character they have; the widest is the maximum.
    WORD widest = 0;
    // A zero width marks a code the face lacks, so the one-width rule skips it, and 'A' must never
    // be zero.
    for (int c = 0; c < 256; ++c) {
      const WORD w = h.widths[c];
      widest = std::max(widest, w);
      if (ocr && c < 32) {
        EXPECT_EQ(w, 0) << "code " << c;
      }
      if ((want.kind == FixedPitch || want.kind == Bitmap) && w) {
        EXPECT_EQ(w, ifi.fwdAveCharWidth) << "code " << c;
      }
    }
    EXPECT_EQ(widest, ifi.fwdMaxCharInc);
    EXPECT_NE(h.widths['A'], 0);
  }
}

// The pitches are 300 divided by the characters per inch: 300 / 10 = 30, 300 / 12 = 25, and 300 /
// 16.6 = 18.07, stored as 18. 'H' and space must carry the same pitch.
TEST_F(FontResources, BitmapFacesAreStatedInDotsAt300Dpi) {
  struct Case {
    int number;
    WORD pitch;  // dots at 300 dpi
  };
  // 10, 12 and 16.6 characters per inch.
  const Case cases[] = {{63, 30}, {64, 30}, {69, 18}, {73, 25}, {77, 30}};
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = record(graphics_, c.number);
    ASSERT_GE(bytes.size(), sizeof(FontMetricHeader)) << c.number;
    FontMetricHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    EXPECT_EQ(h.widths['H'], c.pitch) << c.number;
    EXPECT_EQ(h.widths[' '], c.pitch) << c.number;
  }
}

// Table names differ from the records' family names: "Arial" gives 53, whose catalogue record is
// named Helsinki. A name not in the table gives 0.
TEST(ResidentFonts, NamesGiveTheirResourceNumbers) {
  struct Case {
    const char* name;
    int number;
  };
  const Case cases[] = {
      {"PC-Brussels", 1}, {"Utah-Bold", 10}, {"Brougham", 13}, {"Calgary", 21},
      {"Antique-Oakland-italic", 34}, {"Arial", 53}, {"Times-New-Roman-BoldItalic", 60},
      {"Symbol", 61}, {"Wingdings", 62}, {"OCR-B", 64}, {"US-Roman", 68},
      {"Letter-Goth16.6-Bold", 71}, {"Brougham10-Bold", 75}, {"Brougham10-Italic", 74},
      {"Brougham12-Bold", 79}, {"Brougham12-BoldItalic", 80},
      // Names are matched exactly.
      {"Antique-Oakland-Italic", 0}, {"arial", 0}, {"Brougham ", 0}, {"", 0}, {"Courier", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(resident_font_number(c.name), c.number) << c.name;
}

// A record the driver builds on, then damaged one way at a time.
TEST(FontResourceCheck, DamagedRecordsAreRefused) {
  // Each case damages either the record itself or the size passed to the check, one way at a time.
  struct Damage {
    const char* what;
    void (*apply)(std::vector<ULONGLONG>&, ULONG&);
  };
  const Damage cases[] = {
      {"intact", [](std::vector<ULONGLONG>&, ULONG&) {}},
      {"version", [](std::vector<ULONGLONG>& s, ULONG&) {
         reinterpret_cast<FontMetricHeader*>(s.data())->version = 0x20000; }},
      {"size beyond the resource", [](std::vector<ULONGLONG>&, ULONG& size) { size -= 8; }},
      {"name not terminated", [](std::vector<ULONGLONG>& s, ULONG&) {
         auto* h = reinterpret_cast<FontMetricHeader*>(s.data());
         // The name now begins on the record's last byte, which is overwritten with 'x', so no
         // terminator lies inside the record.
         h->nameOffset = h->size - 1;
         reinterpret_cast<BYTE*>(s.data())[h->size - 1] = 'x'; }},
      {"metrics not 8-aligned", [](std::vector<ULONGLONG>& s, ULONG&) {
         // 608 + 4 = 612 breaks the 8-byte alignment that the metrics offset must keep.
         reinterpret_cast<FontMetricHeader*>(s.data())->metricsOffset += 4; }},
      {"metrics past the end", [](std::vector<ULONGLONG>& s, ULONG&) {
         auto* h = reinterpret_cast<FontMetricHeader*>(s.data());
         // Eight bytes before the end cannot hold an IFIMETRICS.
         h->metricsOffset = h->size - 8; }},
      {"cjThis past the end", [](std::vector<ULONGLONG>& s, ULONG&) {
         auto* b = reinterpret_cast<BYTE*>(s.data());
         auto* h = reinterpret_cast<FontMetricHeader*>(b);
         // The first four bytes of the IFIMETRICS are cjThis, and 0x10000 runs far past the end of
         // the record.
         const ULONG big = 0x10000;
         std::memcpy(b + h->metricsOffset, &big, 4); }},
      {"kerning pairs past the end", [](std::vector<ULONGLONG>& s, ULONG&) {
         auto* h = reinterpret_cast<FontMetricHeader*>(s.data());
         // Three pairs that start 6 bytes before the end must overrun it.
         h->kerningPairCount = 3;
         h->kerningPairOffset = h->size - 6; }},
  };
  for (const Damage& d : cases) {
    // 592 bytes of header, a 16-byte name slot, the IFIMETRICS, 16 more.
    constexpr ULONG kSize = 592 + 16 + sizeof(IFIMETRICS) + 16;
    // Zero-filled and 8-aligned, so any field a case leaves alone is 0, including the kerning
    // count and offset.
    std::vector<ULONGLONG> s(kSize / 8);
    auto* b = reinterpret_cast<BYTE*>(s.data());
    auto* h = reinterpret_cast<FontMetricHeader*>(b);
    h->version = 0x00010000;
    h->size = kSize;
    h->nameOffset = 592;
    std::memcpy(b + 592, "Brougham", 9);
    // 592 + 16 = 608: the first multiple of 8 after the 16-byte name slot.
    h->metricsOffset = 608;
    // cjThis covers the IFIMETRICS and the trailing 16 bytes, so 608 + cjThis equals kSize
    // exactly, leaving no slack for the damage cases to hide in.
    const ULONG cjThis = sizeof(IFIMETRICS) + 16;
    std::memcpy(b + 608, &cjThis, 4);
    ULONG size = kSize;
    // The size travels apart from h->size, so "size beyond the resource" can shrink it by 8 while
    // the header still claims kSize.
    d.apply(s, size);
    // Only the intact record may pass the check.
    EXPECT_EQ(font_resource_valid(b, size), std::string(d.what) == "intact") << d.what;
  }
}

}  // namespace
