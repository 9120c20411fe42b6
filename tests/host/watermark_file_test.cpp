// The watermark file as klprint edits it: ready definitions, titles that
// would break the file refused, the list renumbered on removal, private
// bitmap copies made and removed only when they are this user's own, and a
// definition chosen for a job by its title.
#include <gtest/gtest.h>

#include <string>

#include "common/settings/driver_devmode.h"
#include "host/watermark_choice.h"
#include "host/watermark_file.h"
#include "kernel/files.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "profile/profile.h"
#include "temp_system_root.h"

namespace {

// Reads one key of the INI file through the profile call with an empty default, so a missing
// section or key comes back as an empty string; the 260-character buffer bounds what is returned.
std::u16string read(const std::u16string& ini, const char16_t* section, const char16_t* key) {
  WCHAR buf[260] = {};
  GetPrivateProfileStringW(section, key, u"", buf, 260, ini.c_str());
  return buf;
}

// A path counts as present when its attributes can be read, so a directory counts too.
bool exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sixty-two bytes: the bitmap signature "BM" followed by zeros, written as the logo file that a
// definition names.
const std::string kBmp = std::string("BM") + std::string(60, '\0');

// Installing the ready set twice still leaves exactly three titles, in order, and each refused
// title leaves that list unchanged.
TEST(WatermarkFile, ReadyDefinitionsAndTitlesThatWouldBreakTheFile) {
  TempSystemRoot root;
  const std::u16string ini = watermark_file_path();
  install_ready_watermarks(ini);
  install_ready_watermarks(ini);  // a second installation adds nothing
  EXPECT_EQ(watermark_titles(ini), (std::vector<std::u16string>{u"CONFIDENTIAL", u"DRAFT", u"COPY"}));
  EXPECT_EQ(read(ini, u"DRAFT", u"Strings"), u"DRAFT");

  // Each title is empty, holds a bracket, a line break, an '=' or a leading ';', or begins or ends
  // with a space.
  const char16_t* const bad[] = {u"", u"a]b", u"[x", u"line\r\nbreak", u"lf\n", u"k=v", u";comment", u" blank",
                                 u"blank "};
  for (const char16_t* t : bad) {
    WatermarkDefinition d;
    d.title = t;
    d.text = u"x";
    std::string error;
    // The title is narrowed one char16_t at a time into the failure message, which reads correctly
    // for these ASCII titles.
    EXPECT_FALSE(add_watermark(ini, d, &error)) << std::string(t, t + std::char_traits<char16_t>::length(t));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(watermark_titles(ini).size(), 3u);
  // A text with line breaks stays one value.
  WatermarkDefinition d;
  d.title = u"Two lines";
  d.text = u"TOP\r\n[SECRET]=1";
  std::string error;
  ASSERT_TRUE(add_watermark(ini, d, &error)) << error;
  // CR and LF each become a space, so "TOP\r\n[SECRET]=1" is stored as "TOP  [SECRET]=1"; the
  // brackets and '=' stay inside the value.
  EXPECT_EQ(read(ini, u"Two lines", u"Strings"), u"TOP  [SECRET]=1");
  EXPECT_EQ(watermark_titles(ini).size(), 4u);
  EXPECT_EQ(read(ini, u"DRAFT", u"Strings"), u"DRAFT");

  // The title matches regardless of case, so "draft" removes DRAFT; the others keep their order,
  // and removing it again fails.
  ASSERT_TRUE(remove_watermark(ini, u"draft", &error)) << error;
  EXPECT_EQ(watermark_titles(ini), (std::vector<std::u16string>{u"CONFIDENTIAL", u"COPY", u"Two lines"}));
  EXPECT_EQ(read(ini, u"DRAFT", u"Strings"), u"");
  EXPECT_FALSE(remove_watermark(ini, u"DRAFT", &error));
}

TEST(WatermarkFile, AnotherUsersFileNamedAsTheCopyIsNeverTouched) {
  TempSystemRoot root;
  const std::u16string ini = watermark_file_path();
  // The root stands for drive C:, so this file is C:\Windows\logo.bmp.
  root.write_file("Windows\\logo.bmp", kBmp);
  root.write_file("Users\\other\\precious.tmp", "someone else's");
  const std::u16string other = u"C:\\Users\\other\\precious.tmp";

  WatermarkDefinition d;
  d.title = u"Logo";
  d.file = u"C:\\Windows\\logo.bmp";
  std::string error;
  ASSERT_TRUE(add_watermark(ini, d, &error)) << error;
  // Saving a definition that names a file records a private copy of it under TmpFile, and
  // own_temp_copy recognises that path.
  const std::u16string own = read(ini, u"Logo", u"TmpFile");
  EXPECT_TRUE(own_temp_copy(own)) << kl_utf16_to_utf8(own.c_str());
  EXPECT_TRUE(exists(own));

  // Someone edits the shared file to name another user's file as the copy.
  WritePrivateProfileStringW(u"Logo", u"TmpFile", other.c_str(), ini.c_str());
  // When TmpFile names a file that is not this user's copy, saving again makes a fresh copy and
  // writes nothing to the named file.
  ASSERT_TRUE(add_watermark(ini, d, &error)) << error;  // saved again
  EXPECT_EQ(root.read_file("Users\\other\\precious.tmp").value_or(""), "someone else's");
  const std::u16string fresh = read(ini, u"Logo", u"TmpFile");
  EXPECT_NE(fresh, other);
  EXPECT_TRUE(own_temp_copy(fresh));

  WritePrivateProfileStringW(u"Logo", u"TmpFile", other.c_str(), ini.c_str());
  ASSERT_TRUE(remove_watermark(ini, u"Logo", &error)) << error;
  EXPECT_TRUE(exists(other)) << "removal deletes only this user's own copies";

  // An own copy is replaced in place, and removed with its definition.
  ASSERT_TRUE(add_watermark(ini, d, &error)) << error;
  const std::u16string mine = read(ini, u"Logo", u"TmpFile");
  ASSERT_TRUE(add_watermark(ini, d, &error)) << error;
  // A second save of an own copy keeps the same path.
  EXPECT_EQ(read(ini, u"Logo", u"TmpFile"), mine);
  ASSERT_TRUE(remove_watermark(ini, u"Logo", &error)) << error;
  EXPECT_FALSE(exists(mine));

  // Paths that only look like copies.
  for (const char16_t* p : {u"C:\\Users\\other\\kv1.tmp", u"kv1.tmp", u"", u"C:\\Windows\\kvA.tmp"})
    EXPECT_FALSE(own_temp_copy(p)) << kl_utf16_to_utf8(p);

  // A bitmap file that does not exist makes the save fail.
  d.file = u"C:\\Windows\\missing.bmp";
  EXPECT_FALSE(add_watermark(ini, d, &error));
}

// Out-of-range values are limited when the definition is saved; the job's choice matches the title
// regardless of case.
TEST(WatermarkFile, ChosenByTitleForAJob) {
  TempSystemRoot root;
  const std::u16string ini = watermark_file_path();
  install_ready_watermarks(ini);
  WatermarkDefinition d;
  d.title = u"Corner";
  d.text = u"Corner text";
  d.font = u"Courier New";
  d.size = 500;  // kept within 1..400 when saved
  d.style = 1;
  // 370 degrees is stored as 10, and lfEscapement holds tenths of a degree, giving 100.
  d.angle = 370;
  d.darkness = 60;
  d.autoCenter = false;
  d.x = 80;
  d.y = -70;
  std::string error;
  ASSERT_TRUE(add_watermark(ini, d, &error)) << error;

  // Settings start zeroed, so every watermark field checked below was set by the choice.
  DriverDevmode r{};
  ASSERT_TRUE(choose_named_watermark(&r, "corner", &error)) << error;
  const ProcessorBlock& b = r.priv.processor;
  EXPECT_EQ(b.watermarkFlags & 1u, 1u);
  // Index 3 is the fourth definition, the one after the three ready ones.
  EXPECT_EQ(r.priv.watermarkIndex, 3);
  EXPECT_STREQ(b.watermarkText, "Corner text");
  EXPECT_EQ(std::u16string(b.watermarkFont.lfFaceName), u"Courier New");
  EXPECT_EQ(b.watermarkFont.lfHeight, 400);
  // Style 1 gives italic at normal weight, 400.
  EXPECT_EQ(b.watermarkFont.lfItalic, 1);
  EXPECT_EQ(b.watermarkFont.lfWeight, 400);
  EXPECT_EQ(b.watermarkFont.lfEscapement, 100) << "370 degrees saved as 10";
  EXPECT_EQ(b.watermarkDarkness, 60u);
  EXPECT_EQ(b.watermarkX, 80);
  EXPECT_EQ(b.watermarkY, -70);

  DriverDevmode none{};
  // An unknown title fails, names itself in the error, and leaves the watermark flags at zero.
  EXPECT_FALSE(choose_named_watermark(&none, "No such", &error));
  EXPECT_NE(error.find("No such"), std::string::npos);
  EXPECT_EQ(none.priv.processor.watermarkFlags, 0u);
}

}  // namespace
