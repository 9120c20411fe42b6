// klprint devmode derive: what a device context makes of a settings
// record. The printer's graphics module is loaded the way GDI loads it and
// enabled on the record; the derived settings it keeps and the GDIINFO and
// DEVINFO it reports are listed, so a user or developer can see why a job
// prints as it does.
//
//   klprint devmode derive [--printer NAME] [FILE]
//
// Without FILE the printer's defaults are used (no record is passed).
// Exit codes: 0 done; 1 the file cannot be read or is not a settings
// record; 2 bad command line; 3 the printer or its driver failed.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "default_printer.h"
#include "file_bytes.h"
#include "common/settings/devmode_check.h"
#include "engine/devinfo.h"
#include "engine/device_control.h"
#include "engine/gdiinfo.h"
#include "gdi/driver_module.h"
#include "gdi/driver_path.h"
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "pdev/driver_pdev.h"
#include "pdev/units.h"
#include "spooler/winspool.h"

namespace {

// Record files above 1 MiB are refused when read.
constexpr std::size_t kMaxRecordFile = 1 << 20;

void usage(std::FILE* out) { std::fprintf(out, "usage: klprint devmode derive [--printer NAME] [FILE]\n"); }

// Returns 0, or exit status 1 when the file cannot be read or inspect_devmode_bytes classes it as
// neither Own nor Foreign.
int read_record(const char* path, std::vector<unsigned char>& bytes) {
  std::string error;
  if (!read_file_bytes(path, bytes, &error, kMaxRecordFile)) {
    std::fprintf(stderr, "klprint devmode derive: cannot read %s\n", error.c_str());
    return 1;
  }
  DevmodeBytesInfo info = inspect_devmode_bytes(bytes.data(), bytes.size());
  if (info.kind != DevmodeBytesKind::Own && info.kind != DevmodeBytesKind::Foreign) {
    std::fprintf(stderr, "klprint devmode derive: %s: not a settings record (%s)\n", path,
                 devmode_bytes_kind_text(info.kind));
    return 1;
  }
  return 0;
}

// The driver's own conversions, so the numbers agree with its output.
long um(LONG u) { return model_to_micrometres(u); }
// `r` is the resolution print_derived takes from dmPrintQuality.
long px(LONG u, int r) { return model_to_pixels(u, r); }

std::string text(const WCHAR* s) { return kl_utf16_to_utf8(s); }

// Prints the sheet and the imageable area (left, bottom, right, top) both in pixels at `r` and in
// micrometres, then the printer offsets in micrometres.
void print_geometry(const char* label, const PageGeometry& g, int r) {
  std::printf("  %-20s %s (paper index %u)%s\n", label, g.paperNameAnsi, g.paperIndex,
              g.rotated ? ", turned to landscape" : "");
  std::printf("  %-20s %ld x %ld pixels, %ld x %ld um\n", "  sheet", px(g.width, r),
              px(g.height, r), um(g.width), um(g.height));
  std::printf("  %-20s left %ld bottom %ld right %ld top %ld pixels (%ld %ld %ld %ld um)\n",
              "  imageable area", px(g.imageable[0], r), px(g.imageable[1], r),
              px(g.imageable[2], r), px(g.imageable[3], r), um(g.imageable[0]),
              um(g.imageable[1]), um(g.imageable[2]), um(g.imageable[3]));
  std::printf("  %-20s %ld, %ld um\n", "  printer offsets", um(g.printerOffsets[0]),
              um(g.printerOffsets[1]));
}

const char* on_off(bool on) { return on ? "on" : "off"; }

void print_derived(const DriverPdev& p) {
  const DriverDevmode& s = p.settings;
  const PrivateSettings& v = s.priv;
  // dmPrintQuality is the resolution for every pixel figure printed below.
  const int r = s.dm.dmPrintQuality;
  std::printf("derived settings\n");
  std::printf("  %-20s %d dpi%s\n", "resolution", r, p.halfResolution ? " (rendered 1200 x 600)" : "");
  std::printf("  %-20s %lu dpi\n", "logical resolution", static_cast<unsigned long>(p.logicalResolution));
  std::printf("  %-20s %d%% (%ld/256)\n", "logical scale", s.dm.dmScale, static_cast<long>(p.logicalScale));
  std::printf("  %-20s %s\n", "orientation",
              s.dm.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait");
  print_geometry("page", p.page, r);
  // Scaling 1 means fit to paper. The document paper's own geometry is then shown beside the page
  // it is printed on.
  if (v.Scaling == 1) {
    std::printf("  %-20s on: paper %u printed on paper %u\n", "fit to paper", v.paper, v.FitPaperSize);
    print_geometry("document paper", p.zoomSource, r);
  } else {
    std::printf("  %-20s off\n", "fit to paper");
  }
  // A pagesPerSheet of 0 means N-up is off. posterTiles below follows the same rule.
  if (p.pagesPerSheet)
    std::printf("  %-20s %u pages per sheet, pages turned: %s\n", "N-up", p.pagesPerSheet,
                p.nupRotation ? "yes" : "no");
  else
    std::printf("  %-20s off\n", "N-up");
  if (p.posterTiles) std::printf("  %-20s %u tiles\n", "poster", p.posterTiles);
  else std::printf("  %-20s off\n", "poster");
  std::printf("  %-20s %s\n", "grey rendering", on_off(v.privFlags & PRIV_IMPROVE_GRAY));
  std::printf("  %-20s %s\n", "halftone", on_off(v.privFlags & PRIV_HALFTONE));
  std::printf("  %-20s %s (%lu fonts offered)\n", "device fonts",
              on_off(v.privFlags & PRIV_USE_DEVICE_FONTS), static_cast<unsigned long>(p.deviceFontCount));
  // The outline bit is tested first, so it wins when both TrueType bits are set.
  const char* tt = (v.privFlags & PRIV_TT_OUTLINE) ? "as outlines"
                   : (v.privFlags & PRIV_TT_BITMAP) ? "as bit images" : "off";
  std::printf("  %-20s %s\n", "TrueType download", tt);
  // The 0x8000 bit of printerCaps picks which language name is printed.
  std::printf("  %-20s %s\n", "language", (v.printerCaps & 0x8000) ? "PCL" : "HBP");
  std::printf("  %-20s %u\n", "raster shift", p.rasterShift);
  std::printf("  %-20s %u\n", "banding mode", p.bandingMode);
}

void print_gdiinfo(const GDIINFO& g) {
  std::printf("GDIINFO\n");
  std::printf("  %-20s 0x%lx\n", "ulVersion", static_cast<unsigned long>(g.ulVersion));
  std::printf("  %-20s %lu\n", "ulTechnology", static_cast<unsigned long>(g.ulTechnology));
  // The sizes are shown as signed LONGs because, as the label says, negative values are in
  // micrometres.
  std::printf("  %-20s %ld x %ld (micrometres when negative)\n", "ulHorzSize x Vert",
              static_cast<long>(static_cast<LONG>(g.ulHorzSize)), static_cast<long>(static_cast<LONG>(g.ulVertSize)));
  std::printf("  %-20s %lu x %lu\n", "ulHorzRes x VertRes", static_cast<unsigned long>(g.ulHorzRes),
              static_cast<unsigned long>(g.ulVertRes));
  std::printf("  %-20s %lu, %lu planes, %lu colours\n", "cBitsPixel", static_cast<unsigned long>(g.cBitsPixel),
              static_cast<unsigned long>(g.cPlanes), static_cast<unsigned long>(g.ulNumColors));
  std::printf("  %-20s %lu x %lu\n", "ulLogPixels", static_cast<unsigned long>(g.ulLogPixelsX),
              static_cast<unsigned long>(g.ulLogPixelsY));
  std::printf("  %-20s %lu %lu %lu\n", "ulAspect X Y XY", static_cast<unsigned long>(g.ulAspectX),
              static_cast<unsigned long>(g.ulAspectY), static_cast<unsigned long>(g.ulAspectXY));
  std::printf("  %-20s %ld, %ld\n", "ptlPhysOffset", static_cast<long>(g.ptlPhysOffset.x),
              static_cast<long>(g.ptlPhysOffset.y));
  std::printf("  %-20s %ld x %ld\n", "szlPhysSize", static_cast<long>(g.szlPhysSize.cx),
              static_cast<long>(g.szlPhysSize.cy));
  std::printf("  %-20s %lu\n", "ulNumPalReg", static_cast<unsigned long>(g.ulNumPalReg));
  std::printf("  %-20s %lu\n", "ulDevicePelsDPI", static_cast<unsigned long>(g.ulDevicePelsDPI));
  std::printf("  %-20s %lu\n", "ulHTPatternSize", static_cast<unsigned long>(g.ulHTPatternSize));
  std::printf("  %-20s %ld %ld %ld\n", "style steps", static_cast<long>(g.xStyleStep),
              static_cast<long>(g.yStyleStep), static_cast<long>(g.denStyleStep));
}

void print_font(const char* label, const LOGFONTW& f) {
  std::printf("  %-20s \"%s\" height %ld weight %ld charset %u pitch 0x%02x\n", label,
              text(f.lfFaceName).c_str(), static_cast<long>(f.lfHeight), static_cast<long>(f.lfWeight),
              f.lfCharSet, f.lfPitchAndFamily);
}

void print_devinfo(const DEVINFO& d) {
  std::printf("DEVINFO\n");
  std::printf("  %-20s 0x%lx\n", "flGraphicsCaps", static_cast<unsigned long>(d.flGraphicsCaps));
  print_font("lfDefaultFont", d.lfDefaultFont);
  print_font("lfAnsiVarFont", d.lfAnsiVarFont);
  print_font("lfAnsiFixFont", d.lfAnsiFixFont);
  std::printf("  %-20s %lu\n", "cFonts", static_cast<unsigned long>(d.cFonts));
  std::printf("  %-20s %lu\n", "iDitherFormat", static_cast<unsigned long>(d.iDitherFormat));
  std::printf("  %-20s %u x %u\n", "dither cell", d.cxDither, d.cyDither);
}

struct Options {
  std::string printer;
  const char* file = nullptr;
};

// "--printer" with no following name falls through to the '-' test and fails. So do any other
// option and a second file.
bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--printer") == 0 && i + 1 < argc) o->printer = argv[++i];
    else if (argv[i][0] == '-' || o->file) return false;
    else o->file = argv[i];
  }
  return true;
}

// Steps run in order: find the graphics module, load it, create the engine device, enable the
// PDEV. Each failure returns 3. A null record leaves the driver to use the printer's defaults.
int derive(HANDLE printer, std::u16string name, DEVMODEW* record) {
  std::string origin, why;
  std::u16string path = graphics_module_path(printer, &origin, &why);
  if (path.empty()) {
    std::fprintf(stderr, "klprint devmode derive: no graphics module: %s\n", why.c_str());
    return 3;
  }
  DriverModule module;
  if (!module.load(path, &why)) {
    std::fprintf(stderr, "klprint devmode derive: %s\n", why.c_str());
    return 3;
  }
  HDEV hdev = kl_engine_create_device(printer);
  if (!hdev) {
    std::fprintf(stderr, "klprint devmode derive: no engine device (%s)\n",
                 describe_error(GetLastError()).c_str());
    return 3;
  }
  GDIINFO gdi{};
  DEVINFO dev{};
  const DdiFunctions& ddi = module.ddi();
  // gdi and dev start zeroed, so any field the driver does not fill prints as 0. Their sizes tell
  // the driver how much it may write.
  DHPDEV dhpdev = ddi.EnablePDEV(record, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                                 sizeof dev, &dev, hdev, name.data(), printer);
  if (!dhpdev) {
    std::fprintf(stderr, "klprint devmode derive: DrvEnablePDEV failed (%s)\n",
                 describe_error(GetLastError()).c_str());
    kl_engine_delete_device(hdev);
    return 3;
  }
  // The module of this build shares the record's layout with this program;
  // its signatures say whether the handle really is one.
  const auto* pdev = reinterpret_cast<const DriverPdev*>(dhpdev);
  // Both signatures must match before the handle is read as a DriverPdev, so a handle from a
  // module with another layout is only reported as unavailable.
  if (pdev->leadingSignature == kDriverPdevSignature && pdev->trailingSignature == kDriverPdevSignature)
    print_derived(*pdev);
  else
    std::printf("derived settings: not available from this module\n");
  print_gdiinfo(gdi);
  print_devinfo(dev);
  // The PDEV is disabled before the engine device it was enabled on is deleted, the reverse of
  // creation order.
  ddi.DisablePDEV(dhpdev);
  kl_engine_delete_device(hdev);
  return 0;
}

}  // namespace

int run_devmode_derive(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, &o)) {
    usage(stderr);
    return 2;
  }
  std::vector<unsigned char> bytes;
  if (o.file) {
    // The file is checked before any printer is looked up, so a bad file exits with 1 whatever the
    // printer state.
    if (int rc = read_record(o.file, bytes)) return rc;
  }
  // Unlike open_command_printer, this command neither creates a system root nor adds a printer;
  // either lack is exit status 3.
  if (kl_system_root().empty()) {
    std::fprintf(stderr, "klprint devmode derive: no system root: set KL_SYSTEM_ROOT\n");
    return 3;
  }
  if (o.printer.empty()) o.printer = existing_default_printer();
  if (o.printer.empty()) {
    std::fprintf(stderr, "klprint devmode derive: no printer; add one with klprint printer add\n");
    return 3;
  }
  std::u16string name = kl_utf8_to_utf16(o.printer);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.c_str(), &printer, nullptr)) {
    std::fprintf(stderr, "klprint devmode derive: cannot open printer %s (%s)\n", o.printer.c_str(),
                 describe_error(GetLastError()).c_str());
    return 3;
  }
  std::printf("printer              %s\n", o.printer.c_str());
  std::printf("settings record      %s\n", o.file ? o.file : "(the printer's defaults)");
  // `bytes` outlives the call, so the record pointer stays valid while the driver uses it.
  int rc = derive(printer, name, o.file ? reinterpret_cast<DEVMODEW*>(bytes.data()) : nullptr);
  ClosePrinter(printer);
  return rc;
}
