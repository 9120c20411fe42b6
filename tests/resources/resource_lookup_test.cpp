// Resource lookup through a module handle, on a module compiled from
// fixtures/lookup.krc: names and numbers, languages, the stored forms of
// each kind, LoadStringW/A rules and the errors, each with its last error.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/eng_modules.h"
#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/resources.h"
#include "kernel/strings.h"
#include "temp_system_root.h"

namespace {

// Set before a call, so a last error equal to the expected value shows that the call itself wrote
// it.
constexpr DWORD kJunkError = 0xDEADBEEF;

std::vector<BYTE> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const char* name) {
  return std::string(KL_SOURCE_DIR_FIXTURES) + "/" + name;
}

// root_ is built with the fixture, before SetUp loads the module through it, and TearDown frees
// the module before root_ is destroyed.
class ResourceLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = kl_windows_path_of(LOOKUP_MODULE_PATH);
    module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // Copies the resource's bytes. A missing resource and an empty one both give an empty vector, so
  // callers assert non-empty where it matters.
  std::vector<BYTE> data(LPCWSTR name, LPCWSTR type) {
    HRSRC r = FindResourceW(module_, name, type);
    if (!r) return {};
    auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module_, r)));
    return std::vector<BYTE>(p, p + SizeofResource(module_, r));
  }
  TempSystemRoot root_;
  std::u16string path_;
  HMODULE module_ = nullptr;
};

LPCWSTR id(WORD n) { return MAKEINTRESOURCEW(n); }

TEST_F(ResourceLookupTest, FindsByNumberNameAndHashNumber) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    DWORD size;
  } cases[] = {
      {id(13118), RT_BITMAP, 56},         {u"even_t_c", RT_BITMAP, 56},
      {u"MYPOPUP", RT_MENU, 0},           {u"mypopup", id(4), 0},
      {u"#100", RT_DIALOG, 0},            {id(300), u"CUSTOM", 1},
      {u"#300", u"custom", 1},            {id(1), id(258), 4},
      {id(272), id(261), 8},              {id(13500), RT_RCDATA, 28},
  };
  // A size of 0 skips the size check. Names compare without regard to case, "#300" means the
  // number 300, and id(4) is the number behind RT_MENU.
  for (const Case& c : cases) {
    HRSRC r = FindResourceW(module_, c.name, c.type);
    ASSERT_NE(r, nullptr) << "case " << (&c - cases);
    if (c.size) {
      EXPECT_EQ(SizeofResource(module_, r), c.size) << "case " << (&c - cases);
    }
  }
}

TEST_F(ResourceLookupTest, MissingResourcesSayWhichStepFailed) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  } cases[] = {
      {id(999), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
      {u"NOPE", RT_MENU, ERROR_RESOURCE_NAME_NOT_FOUND},
      {u"#0", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {u"#12x", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
      {id(1), id(77), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {id(1), u"OTHER", ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  // "#0", "#12x" and a null name find nothing by name. A type the module lacks reports the type
  // step even for name 1, which exists under another type.
  for (const Case& c : cases) {
    SetLastError(kJunkError);
    EXPECT_EQ(FindResourceW(module_, c.name, c.type), nullptr) << "case " << (&c - cases);
    EXPECT_EQ(GetLastError(), c.error) << "case " << (&c - cases);
  }
  SetLastError(kJunkError);
  // The resource exists, but not in the language asked for, so the language step is the one that
  // fails.
  EXPECT_EQ(FindResourceExW(module_, RT_RCDATA, id(13500), 0x040C), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
}

TEST_F(ResourceLookupTest, LanguageFollowsTheUserUnlessAsked) {
  EXPECT_EQ(data(id(13500), RT_RCDATA).size(), 28u) << "English for an English user";
  WCHAR text[16];
  EXPECT_EQ(LoadStringW(module_, 7, text, 16), 5);
  EXPECT_EQ(std::u16string(text), u"Seven");

  HRSRC german = FindResourceExW(module_, RT_RCDATA, id(13500), 0x0407);
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(SizeofResource(module_, german), 1u);

  root_.set_language(0x0407);
  // After set_language, the same lookups made without a language pick the German data.
  EXPECT_EQ(data(id(13500), RT_RCDATA), std::vector<BYTE>{7});
  EXPECT_EQ(LoadStringW(module_, 7, text, 16), 6);
  EXPECT_EQ(std::u16string(text), u"Sieben");
  // As on Windows, the language picks the block of 16: the German block of
  // ids 0-15 holds only 7, so string 1 is absent; ids 16-31 are English only.
  EXPECT_EQ(LoadStringW(module_, 1, text, 16), 0);
  EXPECT_EQ(LoadStringW(module_, 16, text, 16), 7);
}

TEST_F(ResourceLookupTest, InlineDataIsStoredInOrder) {
  const std::vector<BYTE> expected = {122, 0, 94,   0,    193,  0,    94, 0, 0x78, 0x56,
                                      0x34, 0x12, 1, 255, 255, 0xE9, 'A', 0, 0xAC, 0x20,
                                      1,  2,  3,    4,    5,    6,    7,  8};
  // The whole stored form is compared byte for byte, so any change in the order, width or padding
  // of an item fails here.
  EXPECT_EQ(data(id(13500), RT_RCDATA), expected);
  EXPECT_EQ(data(id(272), id(261)), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(data(id(1), id(258)), (std::vector<BYTE>{1, 0, 0, 0}));
}

TEST_F(ResourceLookupTest, BitmapsAreBmpFilesWithoutTheFileHeader) {
  std::vector<BYTE> tiny = file_bytes(fixture("tiny.bmp"));
  // A stored bitmap drops the 14-byte BMP file header and keeps the rest of the file.
  EXPECT_EQ(data(id(13118), RT_BITMAP), std::vector<BYTE>(tiny.begin() + 14, tiny.end()));
  // A file whose pixels sit after a gap is packed: header, colours, pixels.
  std::vector<BYTE> gap = file_bytes(fixture("gap.bmp"));
  // For gap.bmp, the 48 bytes after the file header are kept, then the file's last 8 bytes,
  // leaving out the gap between them.
  std::vector<BYTE> packed(gap.begin() + 14, gap.begin() + 14 + 48);
  packed.insert(packed.end(), gap.end() - 8, gap.end());
  EXPECT_EQ(data(u"EVEN_T_C", RT_BITMAP), packed);
}

// Walks a stored template.
class Cursor {
 public:
  explicit Cursor(const std::vector<BYTE>& b) : b_(b) {}
  WORD u16() {
    // Reads little-endian. at() throws on a read past the end, which gtest reports as a failure
    // instead of the read going out of bounds.
    WORD v = static_cast<WORD>(b_.at(at_) | (b_.at(at_ + 1) << 8));
    at_ += 2;
    return v;
  }
  DWORD u32() {
    DWORD lo = u16();
    return lo | (static_cast<DWORD>(u16()) << 16);
  }
  std::u16string text() {
    std::u16string s;
    while (WORD c = u16()) s.push_back(c);
    return s;
  }
  // Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
  void align4() { at_ = (at_ + 3) & ~std::size_t{3}; }
  std::size_t at() const { return at_; }

 private:
  // Held by reference, so the vector must outlive the Cursor.
  const std::vector<BYTE>& b_;
  std::size_t at_ = 0;
};

TEST_F(ResourceLookupTest, DialogTemplateLayout) {
  std::vector<BYTE> t = data(id(100), RT_DIALOG);
  ASSERT_FALSE(t.empty());
  Cursor c(t);
  // The header holds style, extended style, control count, x, y, cx and cy, then menu, class and
  // title, then the point size and face name that the set-font style bit adds.
  EXPECT_EQ(c.u32(), 0x80C00000u | 0x80 | 0x40) << "popup, caption, modal frame, set font";
  EXPECT_EQ(c.u32(), 0u);
  EXPECT_EQ(c.u16(), 3) << "controls";
  EXPECT_EQ(c.u16(), 10);
  EXPECT_EQ(c.u16(), 20);
  EXPECT_EQ(c.u16(), 200);
  EXPECT_EQ(c.u16(), 100);
  EXPECT_EQ(c.u16(), 0) << "no menu";
  EXPECT_EQ(c.u16(), 0) << "default class";
  EXPECT_EQ(c.text(), u"Duplex");
  EXPECT_EQ(c.u16(), 8);
  EXPECT_EQ(c.text(), u"MS Shell Dlg");

  struct Control {
    DWORD style;
    WORD id;
    WORD class_ordinal;  // 0: the class is a text
    const char16_t* class_text;
    WORD text_ordinal;   // 0: the text is a text
    const char16_t* text;
  } controls[] = {
      {0x50010001, 1, 0x80, nullptr, 0, u"OK"},
      {0x40000000, 152, 0x82, nullptr, 0, u"Label"},
      {0x50000000, 160, 0, u"QRK5UD_1", 13118, nullptr},
  };
  for (const Control& want : controls) {
    // Each control starts on a 4-byte boundary of the template.
    c.align4();
    EXPECT_EQ(c.at() % 4, 0u);
    EXPECT_EQ(c.u32(), want.style) << want.id;
    EXPECT_EQ(c.u32(), 0u) << want.id;
    // x, y, cx and cy are read but not checked.
    for (int i = 0; i < 4; ++i) c.u16();
    EXPECT_EQ(c.u16(), want.id);
    if (want.class_ordinal) {
      // 0xFFFF followed by an ordinal gives a class or a text by number; for example, the third
      // control's title names bitmap 13118.
      EXPECT_EQ(c.u16(), 0xFFFF) << want.id;
      EXPECT_EQ(c.u16(), want.class_ordinal) << want.id;
    } else {
      EXPECT_EQ(c.text(), want.class_text) << want.id;
    }
    if (want.text_ordinal) {
      EXPECT_EQ(c.u16(), 0xFFFF) << want.id;
      EXPECT_EQ(c.u16(), want.text_ordinal) << want.id;
    } else {
      EXPECT_EQ(c.text(), want.text) << want.id;
    }
    EXPECT_EQ(c.u16(), 0) << "creation data " << want.id;
  }
  // Nothing may follow the last control.
  EXPECT_EQ(c.at(), t.size());
}

TEST_F(ResourceLookupTest, MenuTemplateLayout) {
  std::vector<BYTE> t = data(u"MYPOPUP", RT_MENU);
  ASSERT_FALSE(t.empty());
  Cursor c(t);
  // Items without MF_POPUP carry an id after their flags, while a popup has only flags and text.
  // 0x80 ends each level, as on the popup and on "Off".
  EXPECT_EQ(c.u32(), 0u) << "header";
  EXPECT_EQ(c.u16(), 0x10 | 0x80) << "the only popup: MF_POPUP | MF_END";
  EXPECT_EQ(c.text(), u"Popup");
  EXPECT_EQ(c.u16(), 0);
  EXPECT_EQ(c.u16(), 5001);
  EXPECT_EQ(c.text(), u"&Help");
  EXPECT_EQ(c.u16(), 0) << "separator";
  EXPECT_EQ(c.u16(), 0);
  EXPECT_EQ(c.text(), u"");
  EXPECT_EQ(c.u16(), 0x01 | 0x80) << "grayed, last";
  EXPECT_EQ(c.u16(), 5002);
  EXPECT_EQ(c.text(), u"Off");
  EXPECT_EQ(c.at(), t.size());
}

TEST_F(ResourceLookupTest, LoadStringRules) {
  struct Case {
    UINT id;
    int cap;
    int result;
    const char16_t* text;
  } cases[] = {
      {1, 32, 3, u"one"},          {1, 3, 2, u"on"},           {1, 1, 0, u""},
      {15, 32, 7, u"fifteen"},     {16, 32, 7, u"sixteen"},    {14, 32, 0, u""},
      {9999, 32, 0, u""},          {70000, 32, 0, u""},
      {21, 32, 16, u"tab\there \"q\" \\ \x1b"},
  };
  for (const Case& c : cases) {
    WCHAR buf[32];
    // The buffer is filled with '#' so that a missing terminator would show up in the compared
    // text.
    std::fill(std::begin(buf), std::end(buf), u'#');
    // cap counts the terminator: cap 3 copies "on" and returns 2, and cap 1 returns 0 with only
    // the terminator written. An absent string also writes an empty text.
    EXPECT_EQ(LoadStringW(module_, c.id, buf, c.cap), c.result) << c.id << " cap " << c.cap;
    EXPECT_EQ(std::u16string(buf), c.text) << c.id << " cap " << c.cap;
  }
  SetLastError(kJunkError);
  WCHAR buf[8];
  EXPECT_EQ(LoadStringW(module_, 9999, buf, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  SetLastError(kJunkError);
  EXPECT_EQ(LoadStringW(module_, 1, nullptr, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ResourceLookupTest, LoadStringWithoutBufferGivesTheStoredText) {
  const WCHAR* text = nullptr;
  // A cap of 0 makes the buffer argument receive a pointer to the stored text, and the result is
  // that text's length.
  EXPECT_EQ(LoadStringW(module_, 20, reinterpret_cast<LPWSTR>(&text), 0), 7);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 7), u"Caf\u00e9 \u20ac5");
  EXPECT_EQ(text[7], 16) << "not terminated: string 21's count follows";
  EXPECT_EQ(LoadStringW(module_, 14, reinterpret_cast<LPWSTR>(&text), 0), 0);
}

TEST_F(ResourceLookupTest, LoadStringAConvertsToTheAnsiCodePage) {
  char buf[16];
  EXPECT_EQ(LoadStringA(module_, 20, buf, 16), 7);
  // é and € each become one byte in the ANSI code page.
  EXPECT_STREQ(buf, "Caf\xE9 \x80" "5");
  // A cap of 4 leaves room for 3 characters and the terminator.
  EXPECT_EQ(LoadStringA(module_, 20, buf, 4), 3);
  EXPECT_STREQ(buf, "Caf");
  EXPECT_EQ(LoadStringA(module_, 14, buf, 16), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(ResourceLookupTest, HandlesAreChecked) {
  // The address of root_ is not a module handle, so lookups through it fail with
  // ERROR_INVALID_HANDLE.
  auto bogus = reinterpret_cast<HMODULE>(&root_);
  SetLastError(kJunkError);
  EXPECT_EQ(FindResourceW(bogus, id(1), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  HRSRC r = FindResourceW(module_, id(13500), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  SetLastError(kJunkError);
  EXPECT_EQ(LoadResource(bogus, r), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SizeofResource(GetModuleHandleW(nullptr), r), 0u) << "an HRSRC of another module";
  EXPECT_NE(LoadResource(nullptr, r), nullptr) << "no module: the one that owns it";
  EXPECT_EQ(SizeofResource(module_, reinterpret_cast<HRSRC>(&root_)), 0u);
  EXPECT_FALSE(FreeResource(LoadResource(module_, r)));

  // The test program carries no resources.
  SetLastError(kJunkError);
  EXPECT_EQ(FindResourceW(nullptr, id(1), RT_STRING), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

TEST_F(ResourceLookupTest, EngineServicesFindResourcesByNumber) {
  std::u16string path = path_;
  // EngLoadModule takes a non-const pointer, so a copy of path_ is passed.
  HANDLE m = EngLoadModule(path.data());
  ASSERT_NE(m, nullptr);
  ULONG size = 99;
  // Resource 272 of type 261 is the 8-byte 1-to-8 data checked in InlineDataIsStoredInOrder.
  auto* p = static_cast<const BYTE*>(EngFindResource(m, 272, 261, &size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(p[7], 8);
  // A miss sets size to 0 rather than leaving the 8 from the previous call.
  EXPECT_EQ(EngFindResource(m, 528, 261, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(EngFindResource(m, 0, 261, &size), nullptr);
  EngFreeModule(m);

  std::u16string missing = u"C:\\NoSuch\\KLLANG64.DLL";
  EXPECT_EQ(EngLoadModule(missing.data()), nullptr);
}

}  // namespace
