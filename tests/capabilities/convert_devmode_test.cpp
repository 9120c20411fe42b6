// DrvConvertDevMode through the loaded interface module: each mode's sizes,
// last errors and the records it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/settings/devmode_check.h"
#include "common/settings/driver_devmode.h"
#include "interface_printer.h"
#include "kernel/errors.h"
#include "spooler/winddiui.h"

namespace {

// Each test starts from the sample model KL600D installed as printer "Office", with
// DrvConvertDevMode looked up by name. SetUp asserts the lookup worked, so no test calls through a
// null pointer.
class ConvertDevmode : public InterfacePrinterTest {
 protected:
  void SetUp() override {
    install_sample("KL600D");
    convert_ = entry<PFN_DrvConvertDevMode>("DrvConvertDevMode");
    ASSERT_NE(convert_, nullptr);
  }
  // Seeds the last error with 0xDEAD before every call, so a test can tell a call that set no
  // error (the value is still 0xDEAD) from one that did.
  BOOL run(DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
    SetLastError(0xDEAD);
    return convert_(const_cast<LPWSTR>(u"Office"), in, out, size, mode);
  }
  PFN_DrvConvertDevMode convert_ = nullptr;
};

// A driver-default request sized 2000 is refused with ERROR_INSUFFICIENT_BUFFER, and size is
// rewritten to the whole record: 2584 = 220 public + 2364 private bytes. The second call reuses
// that rewritten size and succeeds.
TEST_F(ConvertDevmode, DriverDefaultNeedsRoomForTheWholeRecord) {
  std::vector<BYTE> buf(2584);
  auto* out = reinterpret_cast<DEVMODEW*>(buf.data());
  LONG size = 2000;
  EXPECT_FALSE(run(nullptr, out, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 2584);

  EXPECT_TRUE(run(nullptr, out, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 2584);
  EXPECT_TRUE(is_driver_devmode(out));
  // The device name is the driver's.
  EXPECT_EQ(std::u16string(out->dmDeviceName), u"KL Test Driver");
  EXPECT_EQ(out->dmPaperSize, DMPAPER_LETTER);  // country 1
}

// A driver default record is built first, then dmCopies is set to 7, so each conversion can be
// seen carrying a field over.
TEST_F(ConvertDevmode, ConvertCopiesBetweenTheCallersSizes) {
  std::vector<BYTE> defaults(2584);
  LONG size = 2584;
  ASSERT_TRUE(run(nullptr, reinterpret_cast<DEVMODEW*>(defaults.data()), &size, CDM_DRIVER_DEFAULT));
  auto* in = reinterpret_cast<DEVMODEW*>(defaults.data());
  in->dmCopies = 7;

  // CDM_CONVERT keeps the output's own sizes.
  std::vector<BYTE> current(2584);
  auto* out = reinterpret_cast<DEVMODEW*>(current.data());
  out->dmSpecVersion = DM_SPECVERSION;
  out->dmSize = 220;
  out->dmDriverExtra = 2364;
  // The output declares 220 + 2364 = 2584 bytes, so 2583 is one short. This mismatch is reported
  // as ERROR_INVALID_PARAMETER, not as an insufficient buffer.
  size = 2583;
  EXPECT_FALSE(run(in, out, &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  size = 2584;
  EXPECT_TRUE(run(in, out, &size, CDM_CONVERT));
  EXPECT_EQ(size, 2584);
  EXPECT_EQ(out->dmCopies, 7);

  // CDM_CONVERT351 writes the old spoolers' 300-byte record.
  std::vector<BYTE> old(300, 0xCC);
  // Filled with 0xCC, so any byte the conversion does not write stays visible.
  auto* o = reinterpret_cast<DEVMODEW*>(old.data());
  // One byte under the old record: the call fails and writes 300 back into size, which the next
  // call then uses.
  size = 299;
  EXPECT_FALSE(run(in, o, &size, CDM_CONVERT351));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 300);
  EXPECT_TRUE(run(in, o, &size, CDM_CONVERT351));
  EXPECT_EQ(size, 300);
  EXPECT_EQ(o->dmSpecVersion, 0x0320);
  // The 300 bytes split as a 188-byte public part plus 112 private bytes.
  EXPECT_EQ(o->dmSize, 188);
  EXPECT_EQ(o->dmDriverVersion, 0x0350);
  EXPECT_EQ(o->dmDriverExtra, 112);
  EXPECT_EQ(o->dmCopies, 7);
  // The first 112 private bytes, nothing past the record.
  EXPECT_EQ(std::memcmp(old.data() + 188, defaults.data() + 220, 112), 0);
}

// A null size pointer or a null output record each fail with ERROR_INVALID_PARAMETER, while mode 8
// leaves the seeded 0xDEAD in place.
TEST_F(ConvertDevmode, BadCallsFail) {
  DEVMODEW dm{};
  LONG size = 2584;
  EXPECT_FALSE(run(&dm, &dm, nullptr, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(run(&dm, nullptr, &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // An unknown mode fails without an error code.
  EXPECT_FALSE(run(&dm, &dm, &size, 8));
  EXPECT_EQ(GetLastError(), 0xDEADu);
  // The default record of a printer that does not exist.
  std::vector<BYTE> buf(2584);
  // For a printer that does not exist only the false return is checked; the last error is not
  // examined.
  EXPECT_FALSE(convert_(const_cast<LPWSTR>(u"Nobody"), nullptr, reinterpret_cast<DEVMODEW*>(buf.data()), &size,
                        CDM_DRIVER_DEFAULT));
}

}  // namespace
