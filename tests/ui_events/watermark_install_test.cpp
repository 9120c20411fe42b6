// Watermarks installed into KLWMARK.INI when a printer is initialised: the
// driver's watermark file merged in, or the model's default watermarks
// with the printer's choices renumbered; the shared files writable by all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "profile/profile.h"
#include "ui_module.h"

namespace {

// The shared watermark file the tests read back through the profile API. The tests write the same
// file as Windows/KLWMARK.INI below the fixture's root.
constexpr char16_t kShared[] = u"C:\\Windows\\KLWMARK.INI";

class WatermarkInstall : public EventsFixture {
 protected:
  static std::u16string value(const char16_t* section, const char16_t* key) {
    WCHAR buf[64] = {};
    GetPrivateProfileStringW(section, key, u"<none>", buf, 64, kShared);
    return buf;
  }
  // Permission bits of a file below the fixture's root, or 0 when stat fails, so a missing file
  // fails the 0666 checks.
  mode_t mode(const std::string& relative) const {
    struct stat st{};
    return ::stat(root_.posix(relative).c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
};

// The driver file lists Draft, then Secret. The shared list already holds Secret as 0, so Secret
// keeps 0 and Draft is appended as 1, with no entry 2. Office's Current=0 still names Secret, and
// Secret's section comes from the driver file.
TEST_F(WatermarkInstall, DriverWatermarksAreMergedIn) {
  root_.write_file(driver_file("QWK52E.INI"),
                   "[:kvwatermark:]\n0=Draft\n1=Secret\n[Draft]\nStrings=DRAFT\n[Secret]\nStrings=NEW SECRET\n");
  root_.write_file("Windows/KLWMARK.INI",
                   "[:kvwatermark:]\n0=Secret\n[Secret]\nStrings=OLD\nSize=10\n[Office]\nCurrent=0\n");
  install_sample("KL600D.KMD");
  EXPECT_EQ(value(u":kvwatermark:", u"0"), u"Secret");
  EXPECT_EQ(value(u":kvwatermark:", u"1"), u"Draft");
  EXPECT_EQ(value(u":kvwatermark:", u"2"), u"<none>");
  EXPECT_EQ(value(u"Secret", u"Strings"), u"NEW SECRET");
  EXPECT_EQ(value(u"Secret", u"Size"), u"<none>");  // the section was replaced
  EXPECT_EQ(value(u"Draft", u"Strings"), u"DRAFT");
  EXPECT_EQ(value(u"Office", u"Current"), u"0");
}

// There is no driver watermark file and no model defaults, so the installed list is empty. The
// printer's Current choice is removed while its other keys stay.
TEST_F(WatermarkInstall, AnEmptyListDropsThePrintersChoice) {
  root_.write_file("Windows/KLWMARK.INI", "[Office]\nCurrent=3\nOther=1\n");
  install_sample("KL600D.KMD");
  EXPECT_EQ(value(u"Office", u"Current"), u"<none>");
  EXPECT_EQ(value(u"Office", u"Other"), u"1");
}

TEST_F(WatermarkInstall, ModelDefaultsAreInstalledWithTheirNumbersTranslated) {
  root_.write_file("Windows/KLWMARK.INI", "[:kvwatermark:]\n0=Confidential\n[Confidential]\nStrings=OLD\n");
  // D's list numbers Draft 0 and Confidential 1; the shared list numbers
  // Confidential 0 and then Draft 1.
  install_sample("KL600D.KMD",
                 "[Default Setting]\n"
                 "[:kvwatermark:]\n0=Draft\n1=Confidential\n"
                 "[Draft]\nStrings=DRAFT\n[Confidential]\nStrings=CONFIDENTIAL\n"
                 "[Default WMark]\nCurrent=1\nOther=-1\n1=0\n");
  EXPECT_EQ(value(u":kvwatermark:", u"0"), u"Confidential");
  EXPECT_EQ(value(u":kvwatermark:", u"1"), u"Draft");
  EXPECT_EQ(value(u"Confidential", u"Strings"), u"CONFIDENTIAL");
  EXPECT_EQ(value(u"Draft", u"Strings"), u"DRAFT");
  // Current=1 names Confidential in the model's numbering, which is 0 in the shared list. Other=-1
  // is kept as it is. Key 1 holds model number 0 (Draft), which becomes 1.
  EXPECT_EQ(value(u"Office", u"Current"), u"0");
  EXPECT_EQ(value(u"Office", u"Other"), u"-1");
  EXPECT_EQ(value(u"Office", u"1"), u"1");
}

TEST_F(WatermarkInstall, WatermarkFilesBecomeWritableByEveryone) {
  root_.write_file(driver_file("QWK52E.INI"), "[:kvwatermark:]\n0=Draft\n[Draft]\nStrings=DRAFT\n");
  ::chmod(root_.posix(driver_file("QWK52E.INI")).c_str(), 0600);
  install_sample("KL600D.KMD");
  // Only the read and write bits for owner, group and others are compared; other bits are masked
  // out.
  EXPECT_EQ(mode("Windows/KLWMARK.INI") & 0666, 0666u);
  EXPECT_EQ(mode(driver_file("QWK52E.INI")) & 0666, 0666u);
}

}  // namespace
