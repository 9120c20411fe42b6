// The manual-duplex spool file walk (chunks, printer information, the job in
// print order, damaged files) and the preview files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "reader/duplex_spool.h"
#include "reader/job_reader.h"
#include "reader/preview_writer.h"
#include "test_streams.h"

namespace kl::reader {
namespace {

using test::add;
using test::Bytes;
using test::esc;

// Stores v little-endian at at; e.g. 40 becomes the bytes 28 00 00 00.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Appends a zeroed record of kSpoolRecordSize bytes, then the payload. The record has the payload
// size at 0, the absolute payload offset at 4 (just past the record), the type at 8, "KVMD" at 12,
// copies as one byte at 20 and the flags pair at 30.
void add_chunk(Bytes& file, std::uint32_t type, const Bytes& payload, std::uint16_t copies = 2) {
  const std::size_t at = file.size();
  file.resize(at + kSpoolRecordSize, 0);
  put32(file, at, static_cast<std::uint32_t>(payload.size()));
  // For the first chunk at offset 0 this is 40, the value the damaged-file test expects to find.
  put32(file, at + 4, static_cast<std::uint32_t>(at + kSpoolRecordSize));
  put32(file, at + 8, type);
  std::memcpy(file.data() + at + 12, "KVMD", 4);
  file[at + 20] = static_cast<std::uint8_t>(copies);
  file[at + 30] = 0x00;
  file[at + 31] = 0x01;  // duplex flags 0x100
  file.insert(file.end(), payload.begin(), payload.end());
}

// Each character is followed by a zero byte and each string ends in two zero bytes, so "LPT1:"
// takes 12 bytes. lead_one puts a little-endian 32-bit 1 in front.
Bytes wide(std::initializer_list<const char*> strings, bool lead_one) {
  Bytes b;
  if (lead_one) add(b, {1, 0, 0, 0});
  for (const char* s : strings) {
    for (const char* p = s; *p; ++p) add(b, {*p, 0});
    add(b, {0, 0});
  }
  return b;
}

Bytes sample_spool_file() {
  Bytes file;
  // The header chunk starts the job in PCL at 300 dpi. The 0x80000002 chunk ends it with a reset
  // and the universal exit.
  add_chunk(file, 0x80000001u, test::bytes_of(esc("%-12345X") + "@PJL ENTER LANGUAGE=PCL\n" + esc("*t300R")));
  // Pages stored out of order: the walk puts them in print order.
  add_chunk(file, 2, test::bytes_of(esc("*r1A") + esc("*b1W") + "\x0F" + esc("*rB") + "\f"));
  // Type 1 carries 0xF0 (dots 0 to 3) and type 2 carries 0x0F (dots 4 to 7). Which rebuilt page
  // has dot 0 black tells the order the walk chose.
  add_chunk(file, 1, test::bytes_of(esc("*r1A") + esc("*b1W") + "\xF0" + esc("*rB") + "\f"));
  add_chunk(file, 0x80000002u, test::bytes_of(esc("E") + esc("%-12345X")));
  // The test expects this four-string chunk back as printer_info and the next chunk's single
  // string as file_name.
  add_chunk(file, 0x80000003u, wide({"Office laser", "Report", "LPT1:", "KLSPOOL.DLL"}, true));
  add_chunk(file, 0x80000004u, wide({"C:\\Temp\\kv1A.tmp"}, false));
  return file;
}

TEST(ReaderSpool, WalksChunksAndRebuildsTheJob) {
  const Bytes file = sample_spool_file();
  ASSERT_TRUE(looks_like_spool_file(file));
  Listing listing;
  const SpoolWalk w = walk_spool_file(file, listing);
  EXPECT_TRUE(listing.errors().empty());
  EXPECT_TRUE(w.complete);
  // Six chunks: header, two pages, trailer, printer information and file name. Chunk 0 reports the
  // copies default of add_chunk and the flags written at bytes 30 and 31.
  ASSERT_EQ(w.chunks.size(), 6u);
  EXPECT_EQ(w.chunks[0].copies, 2);
  EXPECT_EQ(w.chunks[0].duplex_flags, 0x100);
  EXPECT_EQ(w.printer_info, (std::vector<std::string>{"Office laser", "Report", "LPT1:", "KLSPOOL.DLL"}));
  EXPECT_EQ(w.file_name, "C:\\Temp\\kv1A.tmp");
  // The walk's job is a plain byte stream, so it decodes like any other job.
  const DecodeResult r = read_job(w.job);
  EXPECT_TRUE(r.ok());
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_TRUE(r.pages[0].black(0, 0));   // page 1 first
  EXPECT_TRUE(r.pages[1].black(4, 0));
}

TEST(ReaderSpool, DamagedFilesStopTheWalkWithAnOffset) {
  const Bytes good = sample_spool_file();
  struct Case {
    const char* name;
    Bytes file;
    std::size_t offset;
    const char* expected;
  };
  Bytes cut(good.begin(), good.end() - 3);
  Bytes bad_magic = good;
  bad_magic[12] = 'X';
  Bytes bad_offset = good;
  // The first record ends at 40, but its payload offset now claims 41.
  put32(bad_offset, 4, 41);
  // Twenty bytes are less than one record, so the walk stops at offset 0.
  Bytes short_record(good.begin(), good.begin() + 20);
  // The last payload is 34 bytes: 16 characters at two bytes each plus a two-byte terminator. Its
  // record therefore starts 74 bytes before the end of the good file, and cutting 3 bytes makes
  // that record's payload overrun.
  const Case cases[] = {
      {"payload past the end", cut, good.size() - 40 - 34, "runs past the end"},
      {"magic", bad_magic, 12, "\"KVMD\" expected"},
      {"payload offset", bad_offset, 4, "payload offset 41 expected to be 40"},
      {"short record", short_record, 0, "40-byte chunk record expected"},
  };
  for (const Case& c : cases) {
    Listing listing;
    const SpoolWalk w = walk_spool_file(c.file, listing);
    EXPECT_FALSE(w.complete) << c.name;
    ASSERT_FALSE(listing.errors().empty()) << c.name;
    // Only the first error is checked; the walk must not go on past it as if the file were
    // complete.
    EXPECT_EQ(listing.errors()[0].offset, c.offset) << c.name;
    EXPECT_NE(listing.errors()[0].message.find(c.expected), std::string::npos)
        << c.name << ": " << listing.errors()[0].message;
  }
}

TEST(ReaderPreview, WritesPngAndPbmPerPage) {
  // The process id keeps concurrent runs out of each other's folder. Removing it first clears
  // anything an earlier run left.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("kl_reader_preview_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::size_t pages = 0;
  std::string error;
  // pages reports how many page images were written: two, one per page chunk.
  ASSERT_TRUE(write_job_previews(sample_spool_file(), dir.string(), &pages, &error)) << error;
  EXPECT_EQ(pages, 2u);
  for (const char* name : {"page-001.png", "page-002.png"}) {
    std::ifstream in(dir / name, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // Bytes 1 to 3 of a PNG signature spell "PNG", so this slice tells that a real PNG was
    // written.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << name;
  }
  std::ifstream pbm(dir / "page-001.pbm", std::ios::binary);
  std::string magic;
  pbm >> magic;
  // "P4" is the magic of a binary PBM.
  EXPECT_EQ(magic, "P4");
  std::filesystem::remove_all(dir);
  // A folder that cannot be made is a clean failure.
  EXPECT_FALSE(write_previews({PageBitmap::blank(8, 8, 300, 300)}, "/proc/no/such/dir", &error));
  // On Linux, directories cannot be created under /proc, so the call has to fail and fill in the
  // error text.
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kl::reader
