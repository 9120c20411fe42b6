// KLSPOOL: the dialog and picture chosen for a page, the per-user
// time-outs, and OpenDuplexDlg run on the window system, answered through
// its modal hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_timeouts.h"
#include "kernel/memory.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "picture_choice.h"
#include "registry/winreg.h"
#include "temp_system_root.h"
#include "user/modal_answer.h"
#include "user/user_driver.h"
#include "user/winuser.h"

using namespace spool_dialogs;

namespace {

// A zeroed processor block whose setters write the fields choose_dialog reads: booklet code at
// 560, turned flag at 576 with angle 180 at 580, source at 984 and family byte at 1024. Each
// setter returns *this so a case can chain them, e.g. Block{}.turned().booklet(1).
struct Block {
  std::vector<BYTE> b = std::vector<BYTE>(kProcessorBlockBytes, 0);
  Block& turned() {
    const DWORD one = 1, deg = 180;
    std::memcpy(&b[576], &one, 4);
    std::memcpy(&b[580], &deg, 4);
    return *this;
  }
  Block& booklet(BYTE code) {
    b[560] = code;
    return *this;
  }
  Block& source(WORD s) {
    std::memcpy(&b[984], &s, 2);
    return *this;
  }
  Block& family_y() {
    b[1024] = 0x2;
    return *this;
  }
};

TEST(PictureChoice, DialogAndPictureForAPage) {
  struct Case {
    const char* what;
    WORD orientation, source;
    Block block;
    WORD index;
    const char* picture;
    WORD templ;
  };
  // Index 0 is the first dialog, template 100. From index 4, portrait gives D2 and 102, turned 180
  // flips to D1, and booklet 1 with turned flips back. Index 5 is D1 portrait and D2 landscape.
  // Source 4, or source 7 with processor source 258, picks the M pictures and templates 104 to
  // 106. Family byte 0x2 picks Y.
  const Case cases[] = {
      {"index 4 portrait", 1, 1, Block{}, 4, "ODD_T_C_D2", 102},
      {"turned 180", 1, 1, Block{}.turned(), 4, "ODD_T_C_D1", 101},
      {"turned, booklet 1", 1, 1, Block{}.turned().booklet(1), 4, "ODD_T_C_D2", 102},
      {"index 5 portrait", 1, 1, Block{}, 5, "ODD_T_C_D1", 101},
      {"index 5 landscape", 2, 1, Block{}, 5, "ODD_T_C_D2", 102},
      {"automatic, processor 258: second", 1, 7, Block{}.source(258), 3, "ODD_T_M_D2", 106},
      {"automatic, processor 258: first", 1, 7, Block{}.source(258), 0, "ODD_T_M_D1", 104},
      {"manual feed", 1, 4, Block{}, 1, "ODD_T_M_D1", 106},
      {"Y family", 1, 1, Block{}.family_y(), 2, "ODD_Y_C_D1", 101},
      {"first dialog, cassette", 1, 1, Block{}, 0, "ODD_T_C_D1", 100},
  };
  for (const Case& c : cases) {
    const DialogChoice d = choose_dialog(c.orientation, c.source, c.block.b.data(), c.index);
    EXPECT_EQ(d.picture, c.picture) << c.what;
    EXPECT_EQ(d.templateId, c.templ) << c.what;
    EXPECT_EQ(d.first, c.index == 0) << c.what;
  }
  // For the first dialog the control bitmap is the EVEN picture of the source (C for source 1, M
  // for 4); from index 4 it is the chosen picture itself.
  EXPECT_EQ(control_bitmap(choose_dialog(1, 1, Block{}.b.data(), 0)), "EVEN_T_C");
  EXPECT_EQ(control_bitmap(choose_dialog(1, 4, Block{}.b.data(), 0)), "EVEN_T_M");
  EXPECT_EQ(control_bitmap(choose_dialog(1, 1, Block{}.b.data(), 4)), "ODD_T_C_D2");
}

// Returns 0xDEAD when the key or value is absent, so a stored 0, as for RawDlgTimeout, stays
// distinguishable from a missing value.
DWORD user_value(const char16_t* name) {
  HKEY key = nullptr;
  DWORD v = 0, size = sizeof v, type = 0;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\velmora\\klsplprc", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return 0xDEAD;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS) v = 0xDEAD;
  RegCloseKey(key);
  return v;
}

TEST(DialogTimeouts, KeptPerUserWithDefaults) {
  TempSystemRoot root;
  // On an empty per-user key, loading writes the defaults back: error 3600000, raw 0 and a
  // countryCode value.
  DialogTimeouts t = load_dialog_timeouts();
  EXPECT_EQ(t.raw, 0u);
  EXPECT_EQ(t.error, 3600000u);
  EXPECT_EQ(user_value(u"ErrDlgTimeout"), 3600000u);
  EXPECT_EQ(user_value(u"RawDlgTimeout"), 0u);
  EXPECT_NE(user_value(u"countryCode"), 0xDEADu);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\velmora\\klsplprc", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // 0xFFFFFFFF for the error time-out is replaced by the default and rewritten; a raw value of
  // 2500 is kept as stored.
  const DWORD unset = 0xFFFFFFFF, raw = 2500;
  RegSetValueExW(key, u"ErrDlgTimeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&unset), 4);
  RegSetValueExW(key, u"RawDlgTimeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&raw), 4);
  RegCloseKey(key);
  t = load_dialog_timeouts();
  EXPECT_EQ(t.error, 3600000u);
  EXPECT_EQ(user_value(u"ErrDlgTimeout"), 3600000u);  // written back
  EXPECT_EQ(t.raw, 2500u);
}

using OpenFn = int (*)(HINSTANCE, HWND, int, int, int, HGLOBAL, void*, void*);
using RegisterFn = BOOL (*)(HINSTANCE);

struct Seen {
  std::u16string caption;
  bool bothPictures = false;
  // When key is non-zero it is pressed and button is ignored.
  int key = 0;       // pressed to answer
  int button = 0;    // clicked to answer, when no key
};

// Runs as the modal hook while the dialog is up. It records the caption and counts both pictures
// shown only when controls 150 and 156 exist and each has non-zero GWLP_USERDATA. It then closes
// the dialog by a key press or a click on the named button.
void answer(HWND dialog, void* context) {
  auto* seen = static_cast<Seen*>(context);
  WCHAR caption[64] = {};
  GetWindowTextW(dialog, caption, 64);
  seen->caption = caption;
  HWND a = GetDlgItem(dialog, 150), b = GetDlgItem(dialog, 156);
  // Saves a picture of the dialog to the file named in the environment, only when that variable is
  // set.
  if (const char* shot = std::getenv("KL_DUPLEX_DIALOG_SHOT")) kl_user_shot(dialog, shot);
  seen->bothPictures = a && b && GetWindowLongPtrW(a, GWLP_USERDATA) && GetWindowLongPtrW(b, GWLP_USERDATA);
  if (seen->key) {
    kl_user_key(seen->key, 0);
  } else {
    kl_user_click(GetDlgItem(dialog, seen->button), CW_USEDEFAULT, CW_USEDEFAULT);
  }
}

class DuplexDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // FRegisterBitmapControl runs for this executable's module before any dialog opens, so the
    // dialog templates can create the picture controls.
    module_ = LoadLibraryW(kl_windows_path_of(KLSPOOL_PATH).c_str());
    ASSERT_NE(module_, nullptr);
    open_ = reinterpret_cast<OpenFn>(GetProcAddress(module_, "OpenDuplexDlg"));
    auto reg = reinterpret_cast<RegisterFn>(GetProcAddress(module_, "FRegisterBitmapControl"));
    ASSERT_TRUE(open_ && reg);
    EXPECT_TRUE(reg(GetModuleHandleW(nullptr)));
  }
  void TearDown() override {
    // The hook is cleared before the module is unloaded, so no later dialog calls into a Seen that
    // has gone.
    kl_dialog_set_modal_hook(nullptr, nullptr);
    FreeLibrary(module_);
  }
  // The 156-byte moveable, zeroed block carries orientation at 44 and cassette source 1 at 56. The
  // dialog number passed is 1 for picture 0 and 2 otherwise. The hook goes in before the call
  // because OpenDuplexDlg returns only once answer has closed the modal dialog.
  int ask(WORD orientation, int picture, Seen* seen) {
    HGLOBAL values = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 156);
    auto* dm = static_cast<BYTE*>(GlobalLock(values));
    std::memcpy(dm + 44, &orientation, 2);
    const WORD cassette = 1;
    std::memcpy(dm + 56, &cassette, 2);
    GlobalUnlock(values);
    Block block;
    kl_dialog_set_modal_hook(answer, seen);
    const int r = open_(nullptr, nullptr, picture ? 2 : 1, picture, 0, values, nullptr, block.b.data());
    GlobalFree(values);
    return r;
  }

  TempSystemRoot root_;
  HMODULE module_ = nullptr;
  OpenFn open_ = nullptr;
};

TEST_F(DuplexDialog, AnswersAndPictures) {
  Seen first;
  first.button = IDOK;
  // OK returns 1, while Escape and the Cancel button both return 0. The captions tell the
  // templates apart.
  EXPECT_EQ(ask(1, 0, &first), 1);
  EXPECT_EQ(first.caption, u"Manual Duplex Instructions");
  EXPECT_TRUE(first.bothPictures);  // both show EVEN_T_C

  Seen second;
  second.key = VK_ESCAPE;
  EXPECT_EQ(ask(1, 4, &second), 0);  // Escape is Cancel
  EXPECT_EQ(second.caption, u"Manual Duplex Instruction");  // template 102

  Seen cancel;
  cancel.button = IDCANCEL;
  EXPECT_EQ(ask(2, 1, &cancel), 0);
  EXPECT_EQ(cancel.caption, u"Manual Duplex Instructions");  // template 101
}

}  // namespace
