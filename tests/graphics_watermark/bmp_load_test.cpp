// The watermark BMP loader: the layouts it accepts (colour counts, strides,
// longer headers, pixel offsets, top-down rows, RLE8 and RLE4 decoded by
// hand), and every damaged or oversized file refused with its reason
// before anything is read out of bounds.
#include <gtest/gtest.h>

#include "bmp_bytes.h"
#include "temp_system_root.h"
#include "watermark/bmp_load.h"

namespace {

// Bundles a parse status with the bitmap the loader filled in. The destructor calls bmp_free
// whatever the status was, so each case releases what the loader allocated even when an ASSERT
// ends the test early.
struct Loaded {
  BmpStatus status;
  LoadedBitmap bmp;
  ~Loaded() { bmp_free(&bmp); }
};

// Hands the whole file, data pointer and byte count, to bmp_parse and keeps the status it returns.
void parse(const std::vector<std::uint8_t>& file, Loaded* out) {
  out->status = bmp_parse(file.data(), file.size(), &out->bmp);
}

// Each case builds a file with make_bmp and checks the colour count, the padded row stride and the
// total size the loader reports. For the plain 1-bit case, an 8-pixel row is one byte, padded to a
// stride of 4, so the size is 40 + 2 * 4 + 4 * 2 = 56.
TEST(BmpLoad, AcceptedLayouts) {
  struct Case {
    const char* name;
    BmpFields f;
    std::size_t pixelBytes;
    // These are the colour count and row stride the loaded bitmap must report, not the fields
    // written into the file.
    DWORD colours, stride;
  };
  BmpFields oneBit;
  BmpFields fourBit;
  // Comma expressions set several fields in one statement; this style is used throughout the file.
  fourBit.bits = 4, fourBit.tableEntries = 16;
  BmpFields fourBitFew = fourBit;
  // biClrUsed 3 limits the table to three entries, so the loader reports 3 colours instead of the
  // 16 that 4 bits allow, and the size becomes 40 + 12 + 8 = 60.
  fourBitFew.clrUsed = 3, fourBitFew.tableEntries = 3;
  BmpFields rgb;
  // Three 24-bit pixels fill 9 bytes, padded to a stride of 12, so the case supplies 24 pixel
  // bytes for the two rows.
  rgb.bits = 24, rgb.width = 3, rgb.tableEntries = 0;
  BmpFields v5 = oneBit;
  v5.headerSize = 124;
  BmpFields topDown = oneBit;
  // A negative height marks rows stored top-down; the loader still reports the height-2 size of 40
  // + 8 + 8.
  topDown.height = -2;
  BmpFields gap = oneBit;
  // The offset is 14 for the file header, 40 for the info header and 8 for two table entries, plus
  // 6. The case therefore passes 14 pixel bytes: 6 of gap, then 8 of pixels.
  gap.offBits = 14 + 40 + 8 + 6;  // six bytes between the table and the pixels
  const Case cases[] = {
      {"1 bit", oneBit, 8, 2, 4},
      {"4 bits, biClrUsed 0: 16 entries", fourBit, 8, 16, 4},
      {"4 bits, biClrUsed 3", fourBitFew, 8, 3, 4},
      {"24 bits: no colour table", rgb, 24, 0, 12},
      {"124-byte header: the rest skipped", v5, 8, 2, 4},
      {"rows top-down", topDown, 8, 2, 4},
      {"pixels at bfOffBits", gap, 14, 2, 4},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels(c.pixelBytes);
    // Each byte is numbered from 0xA0 by its position in the file, so the value read back shows
    // which file byte landed where.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(0xA0 + i);
    Loaded l;
    parse(make_bmp(c.f, pixels), &l);
    ASSERT_EQ(l.status, BmpStatus::Ok) << c.name;
    EXPECT_EQ(l.bmp.colours, c.colours) << c.name;
    EXPECT_EQ(l.bmp.stride, c.stride) << c.name;
    EXPECT_EQ(l.bmp.header()->biSize, 40u) << c.name;
    // Total size is the header, 4 bytes per colour and two padded rows. For the 24-bit case this
    // is 40 + 0 + 24 = 64.
    EXPECT_EQ(l.bmp.size, 40u + c.colours * 4u + c.stride * 2u) << c.name;
    // The last pixel row's first byte: after a gap, the bytes from bfOffBits.
    const std::size_t skip = c.f.offBits ? 6 : 0;
    // With the 1-bit stride of 4, a file without a gap yields 0xA4. With the gap, the six skipped
    // bytes shift this to 0xA0 + 6 + 4 = 0xAA.
    EXPECT_EQ(l.bmp.bits()[c.stride], 0xA0 + skip + c.stride) << c.name;
  }
}

// A 6 x 3 RLE8 picture: an encoded run, an absolute run with its pad
// byte, an end of line, a delta, then the end of bitmap.
TEST(BmpLoad, Rle8IsDecodedIntoRows) {
  BmpFields f;
  // An 8-bit picture 6 pixels wide gets a stride of 8, so the three decoded rows fill 24 bytes.
  f.bits = 8, f.compression = 1, f.width = 6, f.height = 3, f.tableEntries = 256;
  const std::vector<std::uint8_t> rle = {2, 7,  0, 3, 1, 2, 3, 0,  // row 0: 7 7 1 2 3 (pad)
                                         0, 0,                     // end of line
                                         0, 2, 4, 1,               // delta to x 4, row 2
                                         2, 9,                     // 9 9 at row 2
                                         0, 1};
  // biSizeImage gives the length of the encoded stream; the sizeImageBeyond case below shows a
  // length past the file's end being refused.
  f.sizeImage = static_cast<std::uint32_t>(rle.size());
  Loaded l;
  parse(make_bmp(f, rle), &l);
  ASSERT_EQ(l.status, BmpStatus::Ok);
  // After decoding, the header says uncompressed, so later code reads plain rows.
  EXPECT_EQ(l.bmp.header()->biCompression, 0u);
  EXPECT_EQ(l.bmp.stride, 8u);
  const std::uint8_t* p = l.bmp.bits();
  const std::vector<std::uint8_t> rows(p, p + 24);
  // The end of line leaves row 1 untouched. The delta (4, 1) then moves from x 0 of row 1 to x 4
  // of row 2, where the run writes 9 9. Pixels never written stay 0, as does the padding.
  const std::vector<std::uint8_t> expected = {7, 7, 1, 2, 3, 0, 0, 0,  //
                                              0, 0, 0, 0, 0, 0, 0, 0,  //
                                              0, 0, 0, 0, 9, 9, 0, 0};
  EXPECT_EQ(rows, expected);
}

TEST(BmpLoad, Rle4RunsAlternateTheirNibbles) {
  BmpFields f;
  // Seven 4-bit pixels take 3.5 bytes, so the stride is 4 and one row is read back.
  f.bits = 4, f.compression = 2, f.width = 7, f.height = 1, f.tableEntries = 16;
  // The encoded run repeats its byte's high nibble, then its low nibble, for three pixels: 1 2 1.
  // The absolute run takes three nibbles from two bytes, 4 5 6. The eighth nibble stays 0, giving
  // 0x12 0x14 0x56 0x00.
  const std::vector<std::uint8_t> rle = {3, 0x12, 0, 3, 0x45, 0x60, 0, 1};  // 1 2 1, then 4 5 6
  f.sizeImage = static_cast<std::uint32_t>(rle.size());
  Loaded l;
  parse(make_bmp(f, rle), &l);
  ASSERT_EQ(l.status, BmpStatus::Ok);
  const std::uint8_t* p = l.bmp.bits();
  EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), (std::vector<std::uint8_t>{0x12, 0x14, 0x56, 0x00}));
}

TEST(BmpLoad, DamagedFilesAreRefused) {
  struct Case {
    const char* name;
    BmpFields f;
    std::vector<std::uint8_t> pixels;
    BmpStatus expected;
    std::size_t cut = 0;  // bytes taken off the end
  };
  const std::vector<std::uint8_t> eight(8, 0);
  // Builds a BmpFields from the defaults with one lambda applied, so each case states only what it
  // damages.
  auto with = [](auto change) {
    BmpFields f;
    change(f);
    return f;
  };
  BmpFields rle8 = with([](BmpFields& f) { f.bits = 8, f.compression = 1, f.width = 4, f.height = 2, f.tableEntries = 256; });
  // Pairs the 8-bit RLE fields, 4 x 2 pixels, with a stream, setting biSizeImage to exactly that
  // stream's length.
  auto rle = [&](std::vector<std::uint8_t> data) {
    BmpFields f = rle8;
    f.sizeImage = static_cast<std::uint32_t>(data.size());
    return std::make_pair(f, data);
  };
  // Two runs of 4 with an end of line between them, but no closing 0, 1.
  const auto noEnd = rle({4, 1, 0, 0, 4, 1});
  // A run of 5 on a row 4 pixels wide.
  const auto pastRow = rle({5, 1, 0, 1});
  const auto absolutePastRow = rle({0, 5, 1, 2, 3, 4, 5, 0, 0, 1});
  // A delta 3 rows down from row 0 of a 2-row picture.
  const auto deltaBelow = rle({0, 2, 0, 3, 0, 1});
  // Three ends of line move past both rows before the run of 1 is written.
  const auto rowsBelow = rle({0, 0, 0, 0, 0, 0, 1, 1, 0, 1});
  // An absolute run announces 4 bytes, but only 2 follow.
  const auto shortAbsolute = rle({0, 4, 1, 2});
  BmpFields sizeImageBeyond = rle8;
  // A biSizeImage of 100 over a 2-byte stream is refused as truncated, not read past the file.
  sizeImageBeyond.sizeImage = 100;
  // The size cases: 16384 x 8192 is 134,217,728 pixels. The widest-height case uses 0x80000000,
  // which reads as the most negative int32, whose magnitude has no positive int32. A 24-bit 8000 x
  // 8000 picture needs a 24000-byte stride, 192,000,000 bytes in all. An offset of 14 + 40 + 4
  // points into the middle of the two-entry table.
  const Case cases[] = {
      {"not BM", with([](BmpFields&) {}), eight, BmpStatus::NotBmp},
      {"header size 12", with([](BmpFields& f) { f.headerSize = 12; }), eight, BmpStatus::BadHeader},
      {"header larger than the file", with([](BmpFields&) {}), eight, BmpStatus::BadHeader},
      {"shorter than the headers", with([](BmpFields&) {}), {}, BmpStatus::BadHeader, 20},
      {"bit count 16", with([](BmpFields& f) { f.bits = 16, f.tableEntries = 0; }), eight, BmpStatus::BadFormat},
      {"bit count 0", with([](BmpFields& f) { f.bits = 0; }), eight, BmpStatus::BadFormat},
      {"bit fields", with([](BmpFields& f) { f.compression = 3; }), eight, BmpStatus::BadFormat},
      {"RLE8 of 4 bits", with([](BmpFields& f) { f.compression = 1, f.bits = 4; }), eight, BmpStatus::BadFormat},
      {"two planes", with([](BmpFields& f) { f.planes = 2; }), eight, BmpStatus::BadFormat},
      {"3 colours for 1 bit", with([](BmpFields& f) { f.clrUsed = 3, f.tableEntries = 3; }), eight, BmpStatus::BadFormat},
      {"4 billion colours", with([](BmpFields& f) { f.clrUsed = 0xFFFFFFFF; }), eight, BmpStatus::BadFormat},
      {"width 0", with([](BmpFields& f) { f.width = 0; }), eight, BmpStatus::BadFormat},
      {"width negative", with([](BmpFields& f) { f.width = -8; }), eight, BmpStatus::BadFormat},
      {"height 0", with([](BmpFields& f) { f.height = 0; }), eight, BmpStatus::BadFormat},
      {"RLE top-down", with([](BmpFields& f) { f.bits = 8, f.compression = 1, f.height = -2, f.tableEntries = 256; }), eight, BmpStatus::BadFormat},
      {"more pixels than the limit", with([](BmpFields& f) { f.width = 1 << 14, f.height = 1 << 13; }), eight, BmpStatus::TooLarge},
      {"widest height", with([](BmpFields& f) { f.width = 0x7FFFFFFF, f.height = static_cast<std::int32_t>(0x80000000u); }), eight, BmpStatus::TooLarge},
      {"24-bit picture over the byte limit", with([](BmpFields& f) { f.bits = 24, f.tableEntries = 0, f.width = 8000, f.height = 8000; }), eight, BmpStatus::TooLarge},
      {"pixels cut short", with([](BmpFields&) {}), eight, BmpStatus::Truncated, 1},
      {"colour table cut short", with([](BmpFields& f) { f.bits = 8, f.tableEntries = 20; }), {}, BmpStatus::Truncated},
      {"bfOffBits inside the table", with([](BmpFields& f) { f.offBits = 14 + 40 + 4; }), eight, BmpStatus::BadOffset},
      {"bfOffBits past the end", with([](BmpFields& f) { f.offBits = 1000; }), eight, BmpStatus::Truncated},
      {"RLE biSizeImage beyond the file", sizeImageBeyond, {0, 1}, BmpStatus::Truncated},
      {"RLE8 without the end of bitmap", noEnd.first, noEnd.second, BmpStatus::BadRle},
      {"RLE8 run past its row", pastRow.first, pastRow.second, BmpStatus::BadRle},
      {"RLE8 absolute run past its row", absolutePastRow.first, absolutePastRow.second, BmpStatus::BadRle},
      {"RLE8 delta below the picture", deltaBelow.first, deltaBelow.second, BmpStatus::BadRle},
      {"RLE8 lines below the picture", rowsBelow.first, rowsBelow.second, BmpStatus::BadRle},
      {"RLE8 absolute run cut short", shortAbsolute.first, shortAbsolute.second, BmpStatus::BadRle},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = make_bmp(c.f, c.pixels);
    if (std::string(c.name) == "not BM") file[1] = 'A';
    // Byte 15 is the second little-endian byte of biSize, which starts at offset 14. Setting it to
    // 0x10 gives 40 + 0x10 * 256.
    if (std::string(c.name) == "header larger than the file") file[15] = 0x10;  // 4136 bytes
    // The "shorter than the headers" case cuts 20 bytes from the 62-byte file (14 + 40 + 8),
    // leaving 42 bytes, fewer than the 54 header bytes.
    file.resize(file.size() - c.cut);
    Loaded l;
    parse(file, &l);
    EXPECT_EQ(l.status, c.expected) << c.name;
    // Every refused file leaves dib null, so the caller holds nothing half-built.
    EXPECT_EQ(l.bmp.dib, nullptr) << c.name;
  }
}

TEST(BmpLoad, FilesOpenOrNot) {
  TempSystemRoot root;
  BmpFields f;
  const std::vector<std::uint8_t> bytes = make_bmp(f, std::vector<std::uint8_t>(8, 0x55));
  root.write_file("Windows\\mark.bmp", std::string(bytes.begin(), bytes.end()));
  Loaded ok;
  ok.status = bmp_load_file(u"C:\\Windows\\mark.bmp", &ok.bmp);
  EXPECT_EQ(ok.status, BmpStatus::Ok);
  Loaded missing;
  missing.status = bmp_load_file(u"C:\\no\\such.bmp", &missing.bmp);
  EXPECT_EQ(missing.status, BmpStatus::NotOpened);
  Loaded empty;
  empty.status = bmp_load_file(u"", &empty.bmp);
  EXPECT_EQ(empty.status, BmpStatus::NotOpened);
}

}  // namespace
