// KLGR64's entry points and function table, called the way GDI calls them:
// the module loaded by its Windows path (which runs its DllMain), its
// exports, the table it hands back, and its own resources.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/winddi.h"
#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/resources.h"
#include "pdev/driver_pdev.h"

namespace {

constexpr DWORD kJunkError = 0xDEADBEEF;

class DriverEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A Z:\ path: the POSIX root seen as a Windows drive.
    std::u16string path = kl_windows_path_of(KLGR64_PATH);
    ASSERT_EQ(path.substr(0, 3), u"Z:\\");
    module_ = LoadLibraryW(path.c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (module_) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
  }
  template <typename F>
  F entry(const char* name) {
    void* p = GetProcAddress(module_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }
  HMODULE module_ = nullptr;
};

// The driver's own strings, found through the module handle the loader
// hands to DllMain (and returns to the caller).
TEST_F(DriverEntryTest, ModuleCarriesItsOwnStrings) {
  WCHAR text[16];
  EXPECT_EQ(LoadStringW(module_, 4227, text, 16), 7);
  EXPECT_EQ(std::u16string(text), u"ENGLISH");
  EXPECT_EQ(LoadStringW(module_, 391, text, 16), 1);
  EXPECT_EQ(std::u16string(text), u"0");
  EXPECT_EQ(GetModuleHandleW(u"libKLGR64.so"), module_);
}

using QueryInfoFn = BOOL (*)(DWORD, PVOID, DWORD, PDWORD);
using EnableDriverFn = BOOL (*)(ULONG, ULONG, DRVENABLEDATA*);
using DisableDriverFn = void (*)();

TEST_F(DriverEntryTest, QueryDriverInfoAnswersUserMode) {
  auto query = entry<QueryInfoFn>("DrvQueryDriverInfo");
  DWORD needed = 0;
  SetLastError(kJunkError);
  EXPECT_FALSE(query(DRVQUERY_USERMODE, nullptr, 0, &needed));
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  DWORD answer = 0;
  EXPECT_TRUE(query(DRVQUERY_USERMODE, &answer, sizeof answer, &needed));
  EXPECT_EQ(answer, 1u);

  SetLastError(kJunkError);
  EXPECT_FALSE(query(2, &answer, sizeof answer, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(DriverEntryTest, EnableDriverRejectsOldEnginesAndShortRecords) {
  auto enable = entry<EnableDriverFn>("DrvEnableDriver");
  struct Case {
    ULONG version;
    ULONG size;
  } cases[] = {{0x10000, 16}, {0x20000, 15}, {0x1FFFF, 16}, {0x20000, 0}};
  for (const Case& c : cases) {
    DRVENABLEDATA data{};
    SetLastError(kJunkError);
    EXPECT_FALSE(enable(c.version, c.size, &data)) << std::hex << c.version << " " << c.size;
    EXPECT_EQ(GetLastError(), ERROR_BAD_DRIVER_LEVEL) << std::hex << c.version << " " << c.size;
  }
}

TEST_F(DriverEntryTest, EnableDriverHandsOutTheTableInStoredOrder) {
  auto enable = entry<EnableDriverFn>("DrvEnableDriver");
  DRVENABLEDATA data{};
  ASSERT_TRUE(enable(0x20000, 16, &data));
  EXPECT_EQ(data.iDriverVersion, 0x20000u);
  ASSERT_EQ(data.c, 28u);
  const ULONG expected[28] = {0,  7,  1,  2,  3,  4,  18, 20, 19, 23, 26, 27, 28, 32,
                              14, 15, 16, 12, 33, 35, 24, 25, 34, 37, 57, 58, 13, 53};
  std::set<PFN> handlers;
  for (ULONG i = 0; i < data.c; ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, expected[i]) << "entry " << i;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << "entry " << i;
    handlers.insert(data.pdrvfn[i].pfn);
  }
  EXPECT_EQ(handlers.size(), 28u) << "each index has its own handler";
  entry<DisableDriverFn>("DrvDisableDriver")();
}

TEST_F(DriverEntryTest, GlyphModeIsAlwaysGlyphBits) {
  using GlyphModeFn = ULONG (*)(DHPDEV, FONTOBJ*);
  EXPECT_EQ(entry<GlyphModeFn>("DrvGetGlyphMode")(nullptr, nullptr), FO_GLYPHBITS);
}

// The entry check: both signatures must hold. A record whose trailing
// signature was overwritten is refused although the leading one is intact.
TEST_F(DriverEntryTest, HandlersCheckBothSignatures) {
  using StartPageFn = BOOL (*)(SURFOBJ*);
  auto startPage = entry<StartPageFn>("DrvStartPage");
  auto pdev = std::make_unique<DriverPdev>();
  pdev->leadingSignature = kDriverPdevSignature;
  pdev->trailingSignature = 0x41414141;
  SURFOBJ surface{};
  surface.dhpdev = reinterpret_cast<DHPDEV>(pdev.get());

  SetLastError(kJunkError);
  EXPECT_FALSE(startPage(&surface));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  SetLastError(kJunkError);
  EXPECT_FALSE(startPage(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  surface.dhpdev = nullptr;
  SetLastError(kJunkError);
  EXPECT_FALSE(startPage(&surface));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
