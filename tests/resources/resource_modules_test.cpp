// The package's resource modules: where each is loaded from, that a name
// from the settings cannot lead elsewhere, and the fall-back to the
// caller's own resources when a module or one of its resources is missing.
// Small resource-only modules stand for KLLANG64, KLMODL64 and KLLANG32.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/resources/resource_modules.h"
#include "kernel/modules.h"
#include "kernel/resources.h"
#include "kernel/strings.h"
#include "temp_system_root.h"

namespace {

namespace fs = std::filesystem;

class ResourceModulesTest : public ::testing::Test {
 protected:
  void install(const char* from, const std::string& relative) {
    fs::path to = root_.posix(relative);
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
  // The own module, loaded as code from C:\Driver\KLUI64.DLL.
  HMODULE load_own() {
    install(OWN_MODULE_PATH, "Driver/KLUI64.DLL");
    HMODULE own = LoadLibraryW(u"C:\\Driver\\KLUI64.DLL");
    EXPECT_NE(own, nullptr);
    return own;
  }
  static std::u16string text(const ResourceSource& s, UINT id) {
    WCHAR buf[64];
    load_source_string(s, id, buf, 64);
    return buf;
  }
  static std::u16string caption(const FoundResource& r) {
    // Dialog template: 18 bytes of header, then empty menu and class.
    auto* p = static_cast<const BYTE*>(r.data) + 22;
    std::u16string s;
    for (; p[0] || p[1]; p += 2) s.push_back(static_cast<char16_t>(p[0] | (p[1] << 8)));
    return s;
  }
  TempSystemRoot root_;
};

TEST_F(ResourceModulesTest, LanguageModuleBesideTheOwnModuleComesFirst) {
  install(LANGUAGE64_MODULE_PATH, "Driver/KLLANG64.DLL");
  HMODULE own = load_own();
  HMODULE lang = load_language_module_beside(own);
  ASSERT_NE(lang, nullptr);
  ResourceSource source{lang, own};

  EXPECT_EQ(text(source, 591), u"Base") << "the language module's wording";
  EXPECT_EQ(text(source, 4228), u"ENG") << "missing there: the own module's";
  EXPECT_EQ(text(source, 12345), u"") << "in neither";

  FoundResource dialog{};
  ASSERT_TRUE(find_source_dialog(source, 100, dialog));
  EXPECT_EQ(dialog.module, lang);
  EXPECT_EQ(caption(dialog), u"Language 100");

  FoundResource tabs{};
  ASSERT_TRUE(find_source_rcdata(source, 100, tabs)) << "only the own module has it";
  EXPECT_EQ(tabs.module, own);
  EXPECT_EQ(tabs.size, 4u);
  EXPECT_FALSE(find_source_rcdata(source, 13500, tabs));

  free_resource_module(lang);
  FreeLibrary(own);
}

TEST_F(ResourceModulesTest, WithoutTheLanguageModuleTheOwnResourcesServe) {
  HMODULE own = load_own();
  EXPECT_EQ(load_language_module_beside(own), nullptr);
  ResourceSource source{nullptr, own};
  EXPECT_EQ(text(source, 591), u"Basic");
  FoundResource dialog{};
  ASSERT_TRUE(find_source_dialog(source, 100, dialog));
  EXPECT_EQ(caption(dialog), u"Own 100");

  // A file of that name that is not a module, or a module whose table is
  // unreadable, is no language module either.
  root_.write_file("Driver/KLLANG64.DLL", "not a module");
  EXPECT_EQ(load_language_module_beside(own), nullptr);
  FreeLibrary(own);
}

TEST_F(ResourceModulesTest, GraphicsLanguageModuleComesFromTheDataFileFolder) {
  install(LANGUAGE64_MODULE_PATH, "Spool/Drivers/KLLANG64.DLL");
  install(LANGUAGE64_MODULE_PATH, "Spool/Drivers/KLLANGFR.DLL");
  const char16_t* data_file = u"C:\\Spool\\Drivers\\QEK52E.PPD";
  struct Case {
    const char16_t* name;
    bool loads;
  } cases[] = {
      {nullptr, true},          {u"", true},
      {u"kllangfr.dll", true},  {u"MISSING.DLL", false},
      {u"..\\Drivers\\KLLANG64.DLL", false},
      {u"C:\\Spool\\Drivers\\KLLANG64.DLL", false},
      {u"Sub/KLLANG64.DLL", false},
      {u"..", false},
  };
  for (const Case& c : cases) {
    HMODULE m = load_language_module_for_data_file(data_file, c.name);
    EXPECT_EQ(m != nullptr, c.loads) << (c.name ? kl_utf16_to_utf8(c.name) : "(null)");
    if (m) {
      WCHAR buf[16];
      EXPECT_EQ(LoadStringW(m, 14000, buf, 16), 6);
    }
    free_resource_module(m);
  }
  EXPECT_EQ(load_language_module_for_data_file(u"QEK52E.PPD", nullptr), nullptr)
      << "a relative data file path names no folder";
  EXPECT_EQ(load_language_module_for_data_file(nullptr, nullptr), nullptr);
}

TEST_F(ResourceModulesTest, ModelModuleFromTheModelDescriptionFolder) {
  install(MODEL64_MODULE_PATH, "Models/KLMODL64.DLL");
  HMODULE own = load_own();
  HMODULE model = load_model_module(u"C:\\Models\\K52E.PPD", u"");
  ASSERT_NE(model, nullptr);
  ResourceSource source{model, own};
  FoundResource layout{};
  ASSERT_TRUE(find_source_rcdata(source, 13500, layout));
  EXPECT_EQ(layout.module, model);
  EXPECT_EQ(layout.size, 8u);
  EXPECT_EQ(text(source, 4226), u"K52E");
  free_resource_module(model);

  // Named by the file list, and missing: the own module stands in, and a
  // record neither has counts as absent.
  EXPECT_EQ(load_model_module(u"C:\\Models\\K52E.PPD", u"KLMODLXX.DLL"), nullptr);
  ResourceSource fallback{nullptr, own};
  EXPECT_FALSE(find_source_rcdata(fallback, 13500, layout));
  EXPECT_EQ(text(fallback, 4226), u"");
  FreeLibrary(own);
}

TEST_F(ResourceModulesTest, Language32ModuleFromSubfolderThreeThenTwoOnly) {
  const char16_t* dir = u"C:\\Windows\\System32\\spool\\drivers\\W32X86";
  install(LANGUAGE32_MODULE_PATH, "Windows/System32/spool/drivers/W32X86/2/KLLANG32.DLL");
  // A copy reachable by a bare-name search must never be taken.
  install(LANGUAGE32_MODULE_PATH, "Windows/System32/KLLANG32.DLL");

  HMODULE m = load_language32_module(dir);
  ASSERT_NE(m, nullptr) << "subfolder 2";
  WCHAR path[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(m, path, MAX_PATH), 0u) << "a data file, not code";
  EXPECT_NE(FindResourceW(m, MAKEINTRESOURCEW(104), RT_DIALOG), nullptr);
  free_resource_module(m);

  install(OWN_MODULE_PATH, "Windows/System32/spool/drivers/W32X86/3/KLLANG32.DLL");
  m = load_language32_module((std::u16string(dir) + u"\\").c_str());
  ASSERT_NE(m, nullptr) << "subfolder 3 first";
  EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(104), RT_DIALOG), nullptr)
      << "the module in 3 (the own-module stand-in) has no template 104";
  free_resource_module(m);

  fs::remove_all(root_.posix("Windows/System32/spool/drivers/W32X86"));
  EXPECT_EQ(load_language32_module(dir), nullptr) << "no bare-name step";
  EXPECT_EQ(load_language32_module(u"W32X86"), nullptr) << "relative folder";
}

}  // namespace
