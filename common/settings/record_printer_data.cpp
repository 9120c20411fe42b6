// Printer data mirrored in a settings record; see record_printer_data.h.
#include "common/settings/record_printer_data.h"

#include "common/settings/printer_data_values.h"
#include "kernel/errors.h"

namespace {

constexpr DWORD kDeviceCapsRamDisk = 0x1;
// Each constant pairs two trayCaps bits, and either bit makes the tray's value apply.
constexpr DWORD kTrayCapsTray3 = 0x10 | 0x20;
constexpr DWORD kTrayCapsTray4 = 0x40 | 0x80;
constexpr DWORD kTrayCapsTowers = 0x100 | 0x200;
constexpr DWORD kTrayCapsTrayIds = 0x10000;

// One traysPaper slot and the value that mirrors it.
struct TrayValue {
  LPCWSTR name;
  int entry;
  int half;       // 0 paper, 1 second value
  DWORD needCaps; // any of these trayCaps bits; 0: always
};

// Both apply_printer_data and write_record_printer_data walk this list in the same order. entry
// indexes the first dimension of traysPaper and half the second. MPTray uses entry 11, past the
// tray and tower entries.
constexpr TrayValue kTrayValues[] = {
    {u"Tray1", 0, 0, 0},
    {u"Tray2", 1, 0, 0},
    {u"Tray3", 2, 0, kTrayCapsTray3},
    {u"Tray4", 3, 0, kTrayCapsTray4},
    {u"TF1", 4, 0, kTrayCapsTowers},
    {u"TF2", 5, 0, kTrayCapsTowers},
    {u"TF3", 6, 0, kTrayCapsTowers},
    {u"TF4", 7, 0, kTrayCapsTowers},
    {u"TF5", 8, 0, kTrayCapsTowers},
    {u"TF6", 9, 0, kTrayCapsTowers},
    {u"TF7", 10, 0, kTrayCapsTowers},
    {u"Tray1ID", 0, 1, kTrayCapsTrayIds},
    {u"Tray2ID", 1, 1, kTrayCapsTrayIds},
    {u"Tray3ID", 2, 1, kTrayCapsTrayIds},
    {u"Tray4ID", 3, 1, kTrayCapsTrayIds},
    {u"MPTray", 11, 0, 0},
};

bool tray_value_applies(const TrayValue& t, DWORD trayCaps) {
  return t.needCaps == 0 || (trayCaps & t.needCaps) != 0;
}

bool ram_disk_on(const PrivateSettings& p) { return p.RAMDISK != 0; }

}  // namespace

void apply_printer_data(HANDLE printer, PrivateSettings& p) {
  DWORD v = 0;
  if (get_printer_dword(printer, u"ACC", &v)) {
    // ACC packs accessories2 into the high word. For example, 0x00020701 gives accessories 0x0701
    // and accessories2 0x0002.
    p.accessories = static_cast<WORD>(v & 0xFFFF);
    p.accessories2 = static_cast<WORD>(v >> 16);
  }
  if (get_printer_dword(printer, u"RAM", &v)) p.RAM = static_cast<WORD>(v);
  // RAMDISK is read only when deviceCaps has the RAM disk bit. Its high word turns the disk on and
  // its low word gives the size.
  if ((p.deviceCaps & kDeviceCapsRamDisk) && get_printer_dword(printer, u"RAMDISK", &v)) {
    p.RAMDISK = static_cast<WORD>(v >> 16);
    p.RAMDISKSIZE = static_cast<SHORT>(v & 0xFFFF);
  }
  for (const TrayValue& t : kTrayValues)
    if (tray_value_applies(t, p.trayCaps) && get_printer_dword(printer, t.name, &v))
      p.traysPaper[t.entry][t.half] = static_cast<LONG>(v);
  if (get_printer_dword(printer, u"UNDEFTray", &v)) p.DefaultSource = static_cast<WORD>(v);
  // This is computed after the values are applied, so it follows the record's fields even when no
  // value was present and the fields were kept.
  if ((p.accessories & 0x700) != 0 || ram_disk_on(p)) p.storageFlags |= 0x01;
  else p.storageFlags &= static_cast<BYTE>(~0x01);
}

BOOL write_record_printer_data(HANDLE printer, const PrivateSettings& p) {
  bool ok = true;
  // Every write is attempted even after a failure, because && ok is evaluated after the call; ok
  // only records whether all of them succeeded.
  auto put = [&](LPCWSTR name, DWORD value) { ok = set_printer_dword(printer, name, value) == ERROR_SUCCESS && ok; };
  put(u"ACC", static_cast<DWORD>(p.accessories) | (static_cast<DWORD>(p.accessories2) << 16));
  put(u"RAM", p.RAM);
  if (p.deviceCaps & kDeviceCapsRamDisk)
    put(u"RAMDISK", (static_cast<DWORD>(p.RAMDISK) << 16) | static_cast<WORD>(p.RAMDISKSIZE));
  for (const TrayValue& t : kTrayValues)
    if (tray_value_applies(t, p.trayCaps)) put(t.name, static_cast<DWORD>(p.traysPaper[t.entry][t.half]));
  // UNDEFTray, ACC and RAM are written unconditionally, unlike the capability-gated values.
  put(u"UNDEFTray", p.DefaultSource);
  return ok ? TRUE : FALSE;
}
