// File security: a null DACL gives every account read and write access;
// other descriptors are refused with their error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kernel/errors.h"
#include "kernel/security.h"
#include "temp_system_root.h"

namespace {

// Sentinel put into the last error before a call, so a test can tell whether the call set it.
constexpr DWORD kJunkError = 0xDEADBEEF;

class FileSecurityTest : public ::testing::Test {
 protected:
  // Returns the file's permission bits, or 0 when stat fails, so a missing file never matches an
  // expected mode.
  mode_t mode() const {
    struct stat st{};
    return ::stat(root_.posix("Windows/shared.ini").c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  TempSystemRoot root_;
};

TEST_F(FileSecurityTest, NullDaclOpensTheFileToEveryone) {
  root_.write_file("Windows/shared.ini", "[a]\n");
  // The file starts as owner-only (0600), so the widening to 0666 by the null DACL is visible.
  ASSERT_EQ(::chmod(root_.posix("Windows/shared.ini").c_str(), 0600), 0);
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  // Passing TRUE with a null DACL pointer sets a null DACL, which is the case that opens the file
  // to everyone.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  SetLastError(kJunkError);
  EXPECT_TRUE(SetFileSecurityW(u"C:\\Windows\\shared.ini", DACL_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(mode(), 0666u);
}

TEST_F(FileSecurityTest, RefusalsSayWhy) {
  root_.write_file("Windows/shared.ini", "[a]\n");
  SECURITY_DESCRIPTOR sd;
  struct Case {
    const char* what;
    DWORD revision;
    bool dacl;
    const char16_t* file;
    DWORD error;
  } cases[] = {
      {"no DACL", SECURITY_DESCRIPTOR_REVISION, false, u"C:\\Windows\\shared.ini", ERROR_NOT_SUPPORTED},
      {"missing file", SECURITY_DESCRIPTOR_REVISION, true, u"C:\\Windows\\none.ini", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // The descriptor is re-initialised each round so a DACL set for one case does not carry into
    // the next.
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, c.revision)) << c.what;
    if (c.dacl) {
      ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE)) << c.what;
    }
    SetLastError(kJunkError);
    EXPECT_FALSE(SetFileSecurityW(c.file, DACL_SECURITY_INFORMATION, &sd)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  SetLastError(kJunkError);
  // Only SECURITY_DESCRIPTOR_REVISION is accepted, so revision 2 fails.
  EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_REVISION);
  SetLastError(kJunkError);
  // A null descriptor is rejected as an invalid parameter.
  EXPECT_FALSE(SetFileSecurityW(u"C:\\Windows\\shared.ini", DACL_SECURITY_INFORMATION, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
