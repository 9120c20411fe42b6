// Recognising the driver's own record, checking stored bytes, and copying
// between records of different sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "common/settings/devmode_check.h"
#include "common/settings/devmode_copy.h"
#include "common/settings/devmode_defaults.h"

namespace {

// Each call builds a fresh default record, so every case changes only its own copy; the tests rely
// on this record passing is_driver_devmode unchanged.
DriverDevmode default_record() {
  DriverDevmode r;
  build_default_devmode(&r, u"KL", nullptr, TRUE, nullptr);
  return r;
}

// A record buffer of any public and private size, filled with `fill`.
std::vector<unsigned char> make_record(WORD publicSize, WORD privateSize, WORD spec,
                                       unsigned char fill) {
  // The buffer is at least 76 bytes, so the header at offsets 64..71 fits even when the sizes
  // claim less. The 8 spare `fill` bytes past the record let tests read the byte just after the
  // private part. Example: sizes 40 and 0 give 76 bytes, plus 8 spare, so 84.
  const size_t size = std::max<size_t>(size_t{publicSize} + privateSize, 76);
  std::vector<unsigned char> bytes(size + 8, fill);
  DEVMODEW header{};
  header.dmSpecVersion = spec;
  header.dmDriverVersion = 0x0100;
  header.dmSize = publicSize;
  header.dmDriverExtra = privateSize;
  // The four WORD header fields (dmSpecVersion, dmDriverVersion, dmSize, dmDriverExtra) follow the
  // 64-byte dmDeviceName in DEVMODEW, so copying 8 bytes at offset 64 writes all four at once.
  // Every other byte, the device name included, keeps `fill`.
  std::memcpy(bytes.data() + 64, &header.dmSpecVersion, 8);
  return bytes;
}

// The pointer aliases the vector's storage, so it stays valid only until the vector is resized.
DEVMODEW* as_devmode(std::vector<unsigned char>& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }

TEST(DevmodeRecognition, AllFiveConditions) {
  // Each case breaks exactly one of the five checked fields, so a failure points at the single
  // condition that was not enforced.
  const std::pair<const char*, std::function<void(DriverDevmode&)>> cases[] = {
      {"spec version", [](DriverDevmode& r) { r.dm.dmSpecVersion = 0x0400; }},
      {"driver version", [](DriverDevmode& r) { r.dm.dmDriverVersion = 0x0318; }},
      {"public size", [](DriverDevmode& r) { r.dm.dmSize = 212; }},
      {"private size", [](DriverDevmode& r) { r.dm.dmDriverExtra = 2363; }},
      {"signature", [](DriverDevmode& r) { r.priv.signature[3] = 'X'; }},
  };
  DriverDevmode own = default_record();
  EXPECT_TRUE(is_driver_devmode(&own.dm));
  for (const auto& [what, change] : cases) {
    DriverDevmode r = default_record();
    change(r);
    EXPECT_FALSE(is_driver_devmode(&r.dm)) << what;
  }
  EXPECT_FALSE(is_driver_devmode(nullptr));
}

TEST(DevmodeRecognition, StoredBytes) {
  DriverDevmode own = default_record();
  std::vector<unsigned char> ownBytes(sizeof own);
  std::memcpy(ownBytes.data(), &own, sizeof own);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    DevmodeBytesKind kind;
  };
  std::vector<Case> cases;
  cases.push_back({"own", ownBytes, DevmodeBytesKind::Own});
  {
    std::vector<unsigned char> b = ownBytes;
    b[66] = 0x18;  // dmDriverVersion 0x0318, dmDriverExtra still 2364
    cases.push_back({"other driver version", b, DevmodeBytesKind::Foreign});
  }
  {
    // With no private part, the buffer is cut to exactly 188 bytes, so the length agrees with the
    // header; the kind is Foreign rather than a length error.
    std::vector<unsigned char> b = make_record(188, 0, 0x0320, 0);
    b.resize(188);
    cases.push_back({"188-byte public part", b, DevmodeBytesKind::Foreign});
  }
  cases.push_back({"empty", {}, DevmodeBytesKind::TooShort});
  // At 70 bytes the record ends inside dmDriverExtra (offsets 70..71), before the header is
  // complete.
  cases.push_back({"header cut", std::vector<unsigned char>(ownBytes.begin(), ownBytes.begin() + 70),
                   DevmodeBytesKind::TooShort});
  cases.push_back({"private part cut", std::vector<unsigned char>(ownBytes.begin(), ownBytes.end() - 1),
                   DevmodeBytesKind::TooShort});
  {
    std::vector<unsigned char> b = ownBytes;
    b.push_back(0);
    cases.push_back({"trailing byte", b, DevmodeBytesKind::TooLong});
  }
  {
    // Here the lengths add up (60 + 20 = 80), but dmSize 60 ends before the header's own fields
    // do.
    std::vector<unsigned char> b = make_record(60, 20, 0x0401, 0);
    b.resize(80);
    cases.push_back({"public part below the header", b, DevmodeBytesKind::BadPublicSize});
  }
  {
    // Spec version 0 gives no way to place an unlisted public size of 100.
    std::vector<unsigned char> b = make_record(100, 0, 0, 0);
    b.resize(100);
    cases.push_back({"unknown size without version", b, DevmodeBytesKind::BadPublicSize});
  }
  for (const Case& c : cases) {
    const DevmodeBytesInfo info = inspect_devmode_bytes(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(info.kind, c.kind) << c.what;
  }
}

TEST(DevmodeCopy, ShortPublicPartFillsOnlyItsBytes) {
  DriverDevmode dst = default_record();
  const DriverDevmode before = dst;
  std::vector<unsigned char> src = make_record(188, 0, 0x0320, 0x5A);
  // The 0x5A source has no private part, so only its first 188 public bytes can reach dst; offsets
  // 64..71 are left out of the byte checks because the header is kept.
  const int copied = copy_devmode(as_devmode(src), &dst.dm);
  EXPECT_EQ(copied, 188);
  const unsigned char* d = reinterpret_cast<const unsigned char*>(&dst);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&before);
  for (size_t i = 0; i < 64; ++i) ASSERT_EQ(d[i], 0x5A) << "byte " << i;
  for (size_t i = 72; i < 188; ++i) ASSERT_EQ(d[i], 0x5A) << "byte " << i;
  EXPECT_EQ(std::memcmp(d + 188, b + 188, sizeof dst - 188), 0)
      << "the rest of the public part and the private part stay";
  EXPECT_EQ(dst.dm.dmSpecVersion, 0x0401);
  EXPECT_EQ(dst.dm.dmDriverVersion, 0x0319);
  EXPECT_EQ(dst.dm.dmSize, 220);
  EXPECT_EQ(dst.dm.dmDriverExtra, 2364);
  EXPECT_TRUE(is_driver_devmode(&dst.dm));
}

// `result` is the byte count copied, min of public sizes plus min of private sizes. Example "own
// into 212": min(220, 212) = 212 and min(2364, 100) = 100, so 312. A known destination size gets
// the spec version matching that size; an unlisted size keeps its own version, or the copy is
// refused (-1) when that version is 0.
TEST(DevmodeCopy, SizesAndSpecVersions) {
  struct Case {
    const char* what;
    WORD srcSize, srcExtra, srcSpec;
    WORD dstSize, dstExtra, dstSpec;
    int result;
    WORD resultSpec;
  };
  const Case cases[] = {
      {"own into 212", 220, 2364, 0x0401, 212, 100, 0x0123, 312, 0x0400},
      {"212 into own", 212, 16, 0x0400, 220, 2364, 0x0401, 228, 0x0401},
      {"into 188", 220, 0, 0x0401, 188, 0, 0x0401, 188, 0x0320},
      {"odd source with version", 200, 8, 0x0300, 220, 2364, 0x0401, 208, 0x0401},
      {"odd source without version", 200, 8, 0, 220, 2364, 0x0401, -1, 0x0401},
      {"odd destination keeps its version", 220, 0, 0x0401, 196, 4, 0x0333, 196, 0x0333},
      {"odd destination without version", 220, 0, 0x0401, 196, 4, 0, -1, 0},
      {"source below its header", 40, 0, 0x0401, 220, 0, 0x0401, -1, 0x0401},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> src = make_record(c.srcSize, c.srcExtra, c.srcSpec, 0x11);
    std::vector<unsigned char> dst = make_record(c.dstSize, c.dstExtra, c.dstSpec, 0x22);
    const std::vector<unsigned char> original = dst;
    const int r = copy_devmode(as_devmode(src), as_devmode(dst));
    EXPECT_EQ(r, c.result) << c.what;
    const DEVMODEW* out = as_devmode(dst);
    EXPECT_EQ(out->dmSize, c.dstSize) << c.what;
    EXPECT_EQ(out->dmDriverExtra, c.dstExtra) << c.what;
    EXPECT_EQ(out->dmSpecVersion, c.resultSpec) << c.what;
    // A refused copy must leave the whole destination identical, header included, which is also
    // why the header checks above still hold for it.
    if (r < 0) {
      EXPECT_EQ(dst, original) << c.what << ": a refused copy writes nothing";
      continue;
    }
    // Private bytes land right after the destination's public part. For "own into 212", dst[311]
    // must hold 0x11 and dst[312] still 0x22; make_record's 8 spare bytes keep index 312 inside
    // the buffer.
    const size_t pub = std::min(c.srcSize, c.dstSize), priv = std::min(c.srcExtra, c.dstExtra);
    if (priv > 0) {
      EXPECT_EQ(dst[c.dstSize + priv - 1], 0x11) << c.what;
    }
    EXPECT_EQ(dst[c.dstSize + priv], 0x22) << c.what << ": nothing past the private bytes";
    // This is the last copied public byte, for example dst[187] in "into 188".
    EXPECT_EQ(dst[pub - 1], 0x11) << c.what;
  }
  EXPECT_EQ(copy_devmode(nullptr, nullptr), -1);
}

TEST(DevmodeCopy, TemplateForm) {
  // Without a template the source is copied whole.
  DriverDevmode src = default_record();
  src.priv.macroId = 42;
  DriverDevmode whole{};
  // The three-argument form returns a bool rather than a byte count.
  EXPECT_TRUE(copy_devmode(&src.dm, &whole.dm, nullptr));
  EXPECT_EQ(std::memcmp(&whole, &src, sizeof src), 0);

  // A 188-byte template without a private part shapes the result.
  std::vector<unsigned char> tmpl = make_record(188, 0, 0x0320, 0);
  std::vector<unsigned char> out(sizeof(DriverDevmode), 0x33);
  // The template's sizes, spec and driver version shape the header, while field values such as
  // dmPaperSize come from the source. out[188] checks that nothing past the template's 188 bytes
  // is written.
  EXPECT_TRUE(copy_devmode(&src.dm, as_devmode(out), as_devmode(tmpl)));
  EXPECT_EQ(as_devmode(out)->dmSize, 188);
  EXPECT_EQ(as_devmode(out)->dmDriverExtra, 0);
  EXPECT_EQ(as_devmode(out)->dmSpecVersion, 0x0320);
  EXPECT_EQ(as_devmode(out)->dmDriverVersion, 0x0100);
  EXPECT_EQ(as_devmode(out)->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(out[188], 0x33);

  // A smaller source gives its sizes and driver version.
  std::vector<unsigned char> small = make_record(212, 10, 0x0400, 0x44);
  DriverDevmode own = default_record();
  std::vector<unsigned char> out2(sizeof(DriverDevmode), 0);
  // When the source is smaller than the template, its sizes and driver version win. The last
  // private byte, 212 + 9, must come from the 0x44 source.
  EXPECT_TRUE(copy_devmode(as_devmode(small), as_devmode(out2), &own.dm));
  EXPECT_EQ(as_devmode(out2)->dmSize, 212);
  EXPECT_EQ(as_devmode(out2)->dmDriverExtra, 10);
  EXPECT_EQ(as_devmode(out2)->dmSpecVersion, 0x0400);
  EXPECT_EQ(as_devmode(out2)->dmDriverVersion, 0x0100);
  EXPECT_EQ(out2[212 + 9], 0x44);

  // Size 200 with spec 0 is refused here too, matching "odd source without version" in the
  // two-argument form.
  std::vector<unsigned char> bad = make_record(200, 0, 0, 0);
  EXPECT_FALSE(copy_devmode(as_devmode(bad), as_devmode(out2), &own.dm));
}

}  // namespace
