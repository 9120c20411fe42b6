// sync_processor_block: each derived ProcessorBlock field as a table of
// record states and the bytes the print processor then reads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/settings/devmode_defaults.h"
#include "common/settings/processor_block.h"
#include "kernel/strings.h"

namespace {

// One table row: `what` labels failures through SCOPED_TRACE, `setup` edits a freshly built
// default record before the sync, and `check` gets the record after the sync together with the
// word that sync_processor_block returned.
struct SyncCase {
  const char* what;
  std::function<void(DriverDevmode&)> setup;
  std::function<void(const DriverDevmode&, DWORD)> check;
};

// Reads a ProcessorBlock field by its stored offset.
long block_at(const DriverDevmode& r, size_t offset, size_t width, bool isSigned = false) {
  // Every read starts 1552 bytes into the record, plus the given offset. The bytes are put
  // together little-endian, with byte i shifted left by 8*i. For example, bytes 0x02 0x01 read
  // with width 2 give 0x0102 = 258.
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&r) + 1552 + offset;
  unsigned long v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<unsigned long>(b[i]) << (8 * i);
  // Only two-byte reads can be signed. Bytes 0xFF 0xFF give 0xFFFF, which becomes -1 through
  // int16_t. Reads of one or four bytes always come back unsigned, however the flag is set.
  if (isSigned && width == 2) return static_cast<int16_t>(v);
  return static_cast<long>(v);
}

// Every case starts from build_default_devmode with no model and no printer. Expectations that
// name untouched fields, such as the source of 7 in the no-trayCaps case, therefore rest on those
// defaults.
TEST(ProcessorBlock, DerivedFields) {
  const SyncCase cases[] = {
      {"collation by the printer's copies", [](DriverDevmode& r) { r.dm.dmCollate = 1; },
       [](const DriverDevmode&, DWORD w) { EXPECT_EQ(w & PFW_COLLATE, PFW_COLLATE); }},
      {"a secure stored job is not collated",
       [](DriverDevmode& r) {
         r.dm.dmCollate = 1;
         // With this mopyFlags value the returned word must be exactly 0, even though dmCollate
         // still asks for collation.
         r.priv.mopyFlags = 0x101;
       },
       [](const DriverDevmode&, DWORD w) { EXPECT_EQ(w, 0u); }},
      {"processor copies: the processor is named",
       [](DriverDevmode& r) {
         r.dm.dmCollate = 1;
         r.priv.Collate = 1;
         // These two private values feed the bytes at 573 and 568. The check expects 2 and -1
         // there.
         r.priv.reserved215 = 2;
         r.priv.reserved220 = -2;
       },
       [](const DriverDevmode& r, DWORD w) {
         EXPECT_EQ(w & PFW_USE_PROCESSOR, PFW_USE_PROCESSOR);
         // The processor name is compared as a null-terminated UTF-16 string, so anything past the
         // terminator is ignored.
         EXPECT_EQ(std::u16string(r.priv.processor.processorName), u"KLSPOOL.EXE");
         EXPECT_EQ(block_at(r, 572, 1) & 1, 1);
         EXPECT_EQ(block_at(r, 568, 2, true), -1);
         EXPECT_EQ(block_at(r, 574, 1), 1);
         EXPECT_EQ(block_at(r, 573, 1), 2) << "byte 215 when 216 is 0";
       }},
      {"no processor: its name is emptied and the copy fields cleared",
       [](DriverDevmode& r) {
         // The name and the field at 570 are made nonzero first, so the check proves that the sync
         // writes the zeros itself.
         r.priv.processor.processorName[0] = u'X';
         r.priv.processor.reserved570 = 9;
       },
       [](const DriverDevmode& r, DWORD) {
         EXPECT_EQ(r.priv.processor.processorName[0], 0);
         EXPECT_EQ(block_at(r, 570, 2), 0);
       }},
      {"trayCaps 0x48A5, user paper with the upper accessory",
       [](DriverDevmode& r) {
         r.priv.trayCaps = 0x48A5;
         r.priv.accessories = 0x8;
         r.dm.dmPaperSize = DMPAPER_USER;
       },
       [](const DriverDevmode& r, DWORD) {
         // The same trayCaps with no accessory and the automatic source yields 2 with bit 0x40 set
         // (next case). Here, user paper with accessory 0x8 yields 258 with the bit clear.
         EXPECT_EQ(block_at(r, 984, 2), 258);
         EXPECT_EQ(block_at(r, 257, 1) & 0x40, 0);
       }},
      {"trayCaps 0x48A5, automatic source without the accessory",
       [](DriverDevmode& r) { r.priv.trayCaps = 0x48A5; },
       [](const DriverDevmode& r, DWORD) {
         EXPECT_EQ(block_at(r, 984, 2), 2);
         EXPECT_EQ(block_at(r, 257, 1) & 0x40, 0x40);
       }},
      {"multipurpose tray model, automatic source",
       [](DriverDevmode& r) { r.priv.trayCaps = 0x555; },
       [](const DriverDevmode& r, DWORD) {
         // The three trayCaps values give three different source words for the same automatic
         // source: 2, 258 and 1.
         EXPECT_EQ(block_at(r, 984, 2), 258);
         EXPECT_EQ(block_at(r, 257, 1) & 0x40, 0x40);
       }},
      {"two trays, automatic source",
       [](DriverDevmode& r) { r.priv.trayCaps = 0x5; },
       [](const DriverDevmode& r, DWORD) {
         EXPECT_EQ(block_at(r, 984, 2), 1);
         EXPECT_EQ(block_at(r, 257, 1) & 0x40, 0);
       }},
      {"two trays, manual feed",
       [](DriverDevmode& r) {
         r.priv.trayCaps = 0x5;
         r.dm.dmDefaultSource = 4;
       },
       [](const DriverDevmode& r, DWORD) {
         // With only two trays, a manual source of 4 passes through unchanged, but bit 0x40 is
         // set, unlike the automatic case.
         EXPECT_EQ(block_at(r, 984, 2), 4);
         EXPECT_EQ(block_at(r, 257, 1) & 0x40, 0x40);
       }},
      {"no trayCaps: the source as is, bit 0x40 cleared", [](DriverDevmode&) {},
       [](const DriverDevmode& r, DWORD) {
         // With trayCaps left at its default, the word at 984 keeps the default record's source,
         // 7.
         EXPECT_EQ(block_at(r, 984, 2), 7);
         EXPECT_EQ(block_at(r, 257, 1) & 0x40, 0);
       }},
      {"accessories for the processor",
       [](DriverDevmode& r) {
         // The check casts the four bytes to unsigned long because the expected value has its top
         // bit set.
         r.priv.accessories = 0x300;
         r.priv.internalInfo = 0x701;
       },
       [](const DriverDevmode& r, DWORD) { EXPECT_EQ(static_cast<unsigned long>(block_at(r, 596, 4)), 0x80000308ul); }},
      {"accessories with private offset 220 set",
       [](DriverDevmode& r) {
         r.priv.internalInfo = 0x702;
         // With internalInfo 0x702 and reserved220 at 5, the accessory word at 596 stays 0.
         r.priv.reserved220 = 5;
       },
       [](const DriverDevmode& r, DWORD) { EXPECT_EQ(block_at(r, 596, 4), 0); }},
      {"fit to paper",
       [](DriverDevmode& r) {
         r.priv.Scaling = 1;
         r.priv.paper = 8;
         r.priv.FitPaperSize = 61;
         r.priv.ScalingSize = 80;
       },
       [](const DriverDevmode& r, DWORD) {
         // With Scaling on, paper 8 and FitPaperSize 61 land in the signed words at 584 and 586,
         // and ScalingSize 80 fills the four bytes at 588.
         EXPECT_EQ(block_at(r, 584, 2, true), 8);
         EXPECT_EQ(block_at(r, 586, 2, true), 61);
         EXPECT_EQ(block_at(r, 588, 4), 80);
         EXPECT_EQ(block_at(r, 1024, 1) & 0x2, 0x2) << "the fit paper is 61";
       }},
      {"no scaling", [](DriverDevmode& r) { r.priv.paper = 61; },
       [](const DriverDevmode& r, DWORD) {
         // Without Scaling, the word at 584 reads -1, yet bit 0x2 at 1024 is still set because
         // paper is 61.
         EXPECT_EQ(block_at(r, 584, 2, true), -1);
         EXPECT_EQ(block_at(r, 1024, 1) & 0x2, 0x2);
       }},
      {"turned page", [](DriverDevmode& r) { r.priv.bImageProcess = 0x2; },
       [](const DriverDevmode& r, DWORD) {
         // bImageProcess 0x2 puts 1 at 576 and 180 at 580.
         EXPECT_EQ(block_at(r, 576, 4), 1);
         EXPECT_EQ(block_at(r, 580, 4), 180);
       }},
      {"layout code, A4", [](DriverDevmode& r) { r.priv.reserved252 = 1; },
       [](const DriverDevmode& r, DWORD) { EXPECT_EQ(block_at(r, 560, 1), 1); }},
      {"layout code, Legal in landscape",
       [](DriverDevmode& r) {
         r.priv.reserved252 = 1;
         r.priv.reserved257 = 0x33;
         r.dm.dmPaperSize = DMPAPER_LEGAL;
         r.dm.dmOrientation = DMORIENT_LANDSCAPE;
       },
       [](const DriverDevmode& r, DWORD) {
         // The byte at 560 reads 1 for A4, 3 for Legal in landscape and 2 for Legal upright. The
         // byte at 562 copies reserved257.
         EXPECT_EQ(block_at(r, 560, 1), 3);
         EXPECT_EQ(block_at(r, 562, 1), 0x33);
       }},
      {"layout code, Legal upright", [](DriverDevmode& r) {
         r.priv.reserved252 = 1;
         r.dm.dmPaperSize = DMPAPER_LEGAL;
       },
       [](const DriverDevmode& r, DWORD) { EXPECT_EQ(block_at(r, 560, 1), 2); }},
      {"one-sided record forces dmDuplex 1 and fixed fields",
       [](DriverDevmode& r) {
         // dmDuplex is set to vertical but comes back DMDUP_SIMPLEX. MEdge 12 shows up at 70,
         // while the setup values -4 and 1 are replaced by 1 at 72 and 0 at 78.
         r.dm.dmDuplex = DMDUP_VERTICAL;
         r.priv.MBind = 0x2;
         r.priv.MEdge = 12;
         r.priv.processor.pagesPerSheet = -4;
         r.priv.processor.processorCollate = 1;
       },
       [](const DriverDevmode& r, DWORD) {
         EXPECT_EQ(r.dm.dmDuplex, DMDUP_SIMPLEX);
         EXPECT_EQ(block_at(r, 70, 2), 12);
         EXPECT_EQ(block_at(r, 72, 4), 1);
         EXPECT_EQ(block_at(r, 78, 1), 0);
       }},
      {"printer collation with job storage",
       [](DriverDevmode& r) {
         r.dm.dmCollate = 1;
         r.dm.dmCopies = 4;
         r.priv.storageFlags = 0x1;
       },
       [](const DriverDevmode& r, DWORD) {
         // Bit 0x80 is added to storageFlags (0x1 becomes 0x81), and dmCopies 4 is carried into
         // processorCopies.
         EXPECT_EQ(r.priv.storageFlags, 0x81);
         EXPECT_EQ(r.priv.processorCopies, 4);
       }},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case keeps one case's edits out of the next.
    DriverDevmode r;
    build_default_devmode(&r, u"P", nullptr, TRUE, nullptr);
    c.setup(r);
    // Every table case uses the Interface variant. The variants are compared in the next test.
    const DWORD w = sync_processor_block(&r, SyncVariant::Interface);
    c.check(r, w);
  }
}

// Query that set_foreground_class_query installs. It copies a fixed class name into `name`, cut to
// `cap` characters, and reports success.
BOOL flw_app(LPWSTR name, int cap) {
  lstrcpynW(name, u"flwapp", cap);
  return TRUE;
}

TEST(ProcessorBlock, ForegroundApplicationOnlyInTheInterfaceModule) {
  DriverDevmode r;
  build_default_devmode(&r, u"P", nullptr, TRUE, nullptr);
  sync_processor_block(&r, SyncVariant::Interface);
  // The first sync runs before any query is installed, so bit 0 stays clear.
  EXPECT_EQ(r.priv.processor.applicationFlags & 1, 0) << "no active window";
  set_foreground_class_query(flw_app);
  // Even with the query installed, the Graphics variant leaves bit 0 clear. Only the Interface
  // sync below sets it.
  sync_processor_block(&r, SyncVariant::Graphics);
  EXPECT_EQ(r.priv.processor.applicationFlags & 1, 0);
  sync_processor_block(&r, SyncVariant::Interface);
  EXPECT_EQ(r.priv.processor.applicationFlags & 1, 1);
  // The query is removed so later tests do not inherit it.
  set_foreground_class_query(nullptr);
}

}  // namespace
