// build_default_devmode: the fixed defaults of the settings record and the
// order of the three steps (see devmode_defaults.h).
#include "common/settings/devmode_defaults.h"

#include <cstring>

#include "common/settings/driver_names.h"
#include "common/settings/file_list.h"
#include "common/settings/resource_text.h"
#include "common/settings/saved_defaults_overlay.h"
#include "kernel/codepage.h"
#include "kernel/strings.h"

namespace {

// Length and width are in tenths of a millimetre, as in dmPaperLength and dmPaperWidth.
struct PaperDefault {
  short code;
  short length;  // tenths of a millimetre
  short width;
  const WCHAR* formName;
};
constexpr PaperDefault kMetricPaper = {DMPAPER_A4, 2970, 2100, u"A4"};
constexpr PaperDefault kInchPaper = {DMPAPER_LETTER, 2794, 2159, u"Letter"};

// dmFields before the model's rules: orientation, paper size, length and
// width, scale, copies, default source, print quality, TrueType option,
// collation and form name.
constexpr DWORD kDefaultFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
                                 DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY |
                                 DM_TTOPTION | DM_COLLATE | DM_FORMNAME;
static_assert(kDefaultFields == 0x0001C71F);

// The COLORINFO of the halftone description, in ten-thousandths.
constexpr COLORINFO kHalftoneColors = {
    {6400, 3300, 0},    // red
    {3000, 6000, 0},    // green
    {1500, 600, 0},     // blue
    {0, 0, 65534},      // cyan
    {0, 0, 0},          // magenta
    {0, 0, 0},          // yellow
    {3127, 3290, 10000},  // alignment white
    10000, 10000, 10000,  // red, green, blue gamma
    2720, 1730,           // magenta and yellow in cyan dye
    1720, 1068,           // cyan and yellow in magenta dye
    320, 210,             // cyan and magenta in yellow dye
};

int leading_number(const WCHAR* text) {
  int value = 0;
  // Digits are read until the first character that is not one. Once the value reaches 65535 no
  // more digits are added, and the result is capped: "70000" builds 70000 and returns 65535.
  for (; *text >= u'0' && *text <= u'9'; ++text)
    if (value < 65535) value = value * 10 + (*text - u'0');
  return value > 65535 ? 65535 : value;
}

void fill_public(DEVMODEW& dm, const DevmodeDefaultsInput& in) {
  // A null name leaves dmDeviceName all zero from the memset in build_default_devmode.
  if (in.deviceName != nullptr) lstrcpynW(dm.dmDeviceName, in.deviceName, CCHDEVICENAME);
  dm.dmSpecVersion = kDevmodeSpecVersion;
  dm.dmDriverVersion = kDevmodeDriverVersion;
  dm.dmSize = kDevmodePublicSize;
  dm.dmDriverExtra = kDevmodePrivateSize;
  dm.dmFields = kDefaultFields;
  // A metric installation gets A4 at 2100 x 2970; any other gets Letter at 2159 x 2794.
  const PaperDefault& paper = in.metric ? kMetricPaper : kInchPaper;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = paper.code;
  dm.dmPaperLength = paper.length;
  dm.dmPaperWidth = paper.width;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmDefaultSource = DMBIN_AUTO;
  dm.dmPrintQuality = 300;
  dm.dmColor = DMCOLOR_MONOCHROME;
  dm.dmDuplex = DMDUP_SIMPLEX;
  dm.dmYResolution = 300;
  dm.dmTTOption = DMTT_BITMAP;
  dm.dmCollate = DMCOLLATE_FALSE;
  lstrcpynW(dm.dmFormName, paper.formName, CCHFORMNAME);
}

void fill_color_adjustment(COLORADJUSTMENT& ca) {
  ca.caSize = sizeof(COLORADJUSTMENT);
  ca.caRedGamma = 10000;
  ca.caGreenGamma = 10000;
  ca.caBlueGamma = 10000;
  ca.caReferenceBlack = 0;
  ca.caReferenceWhite = REFERENCE_WHITE_MAX;
}

void fill_halftone(DEVHTINFO& ht) {
  ht.HTFlags = HT_FLAG_HAS_BLACK_DYE;
  ht.HTPatternSize = HT_PATSIZE_8x8_M;
  ht.DevPelsDPI = 0;
  ht.ColorInfo = kHalftoneColors;
}

// languageName: the ANSI text of string resource 4227, at most 15 bytes.
void fill_language_name(char (&out)[16], const DevmodeDefaultsInput& in) {
  // The graphics variant keeps the zeroed, empty name.
  if (in.graphicsVariant) return;
  WCHAR text[64];
  if (load_resource_text(in.stringModule, IDS_PRINTER_LANGUAGE, text, 64) <= 0) {
    std::memcpy(out, kDefaultPrinterLanguage, sizeof kDefaultPrinterLanguage);
    return;
  }
  // At most 15 characters go into a 15-byte buffer, so out[15] is always left for the terminator.
  // A conversion that returns 0 leaves an empty string.
  const int length = lstrlenW(text) > 15 ? 15 : lstrlenW(text);
  const int written = WideCharToMultiByte(CP_ACP, 0, text, length, out, 15, nullptr, nullptr);
  out[written > 0 ? written : 0] = '\0';
}

WORD locale_variant(const DevmodeDefaultsInput& in) {
  if (in.graphicsVariant) return 0;
  WCHAR text[16];
  // The value is 0 when the resource is missing; otherwise it is the leading decimal digits of the
  // text, capped at 65535.
  if (load_resource_text(in.stringModule, IDS_LOCALE_VARIANT, text, 16) <= 0) return 0;
  return static_cast<WORD>(leading_number(text));
}

void fill_file_names(PrivateSettings& p, const FileListNames& files) {
  // Each name is cut to 15 characters plus the terminating NUL.
  lstrcpynW(p.printProcessorFile, files.printProcessor, 16);
  lstrcpynW(p.languageResourceFile, files.languageResource, 16);
  lstrcpynW(p.modelResourceFile, files.modelResource, 16);
  lstrcpynW(p.optionInfoFile, files.optionInformation, 16);
}

// This must run after fill_public, because ScalingSize, paper, FitPaperSize, tray, AnotherTray and
// Collate are copied from the public fields filled there.
void fill_private(DriverDevmode& r, const DevmodeDefaultsInput& in) {
  PrivateSettings& p = r.priv;
  p.processorBlockOffset = kProcessorBlockOffset;
  std::memcpy(p.signature, "PRIV", 4);
  p.privFlags = PRIV_ALWAYS;
  fill_color_adjustment(p.colorAdjustment);
  p.sleepTime = 1;
  p.sleepMode = 1;
  p.autoSleepTime = 1;
  p.ErrorPrint = 2;
  p.ScalingSize = static_cast<WORD>(r.dm.dmScale);
  p.deviceCollate = 1;
  p.macroOption = 1;
  // The custom unit and MBind are both 0 for metric and 1 for inch installations.
  p.customPaperUnit = in.metric ? 0 : 1;
  // The built-in custom size of 699 x 1160 is the smallest size the driver allows, so it always
  // lies within the driver's extents.
  p.customPaperWidth = 699;
  p.customPaperHeight = 1160;
  p.localeVariant = locale_variant(in);
  p.bandingMode = 1;
  p.MBind = in.metric ? 0 : 1;
  p.internalInfo = 0x700;
  p.biasMode = 1;
  p.paper = static_cast<WORD>(r.dm.dmPaperSize);
  p.FitPaperSize = static_cast<WORD>(r.dm.dmPaperSize);
  p.RAMDISKSIZE = -1;
  p.RAM = 2;
  p.tray = static_cast<WORD>(r.dm.dmDefaultSource);
  p.AnotherTray = static_cast<WORD>(r.dm.dmDefaultSource);
  p.DefaultSource = DMBIN_AUTO;
  p.posterMode = 0x81;
  p.Collate = static_cast<BYTE>(r.dm.dmCollate);
  fill_halftone(p.halftoneInfo);
  p.mopyPin = -1;
  // Every tray starts as absent; default_trays_paper or the saved defaults may fill them in later.
  for (auto& tray : p.traysPaper) tray[0] = tray[1] = kTrayAbsent;
  fill_language_name(p.languageName, in);
  // Without a file list from the caller, the built-in names are used; build_default_devmode may
  // later replace them with the printer's own.
  fill_file_names(p, in.files != nullptr ? *in.files : default_file_list_names());
}

void fill_stamp_font(LOGFONTW& font, const DevmodeDefaultsInput& in) {
  font.lfHeight = -11;
  font.lfCharSet = DEFAULT_CHARSET;
  WCHAR face[LF_FACESIZE];
  // The graphics variant and a missing face resource both fall back to kDefaultStampFace.
  if (in.graphicsVariant ||
      load_resource_text(in.stringModule, IDS_STAMP_FACE, face, LF_FACESIZE) <= 0)
    lstrcpynW(face, kDefaultStampFace, LF_FACESIZE);
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
}

// This runs after fill_private, whose MBind decides the binding offset. With MBind set to 0 or 1
// there, bit 0x2 is clear and the offset is 0.
void fill_processor_block(DriverDevmode& r, const DevmodeDefaultsInput& in) {
  ProcessorBlock& b = r.priv.processor;
  b.blockVersion = kProcessorBlockVersion;
  b.blockSize = kProcessorBlockSize;
  b.bindingOffset = (r.priv.MBind & 0x2) ? r.priv.MEdge : 0;
  b.pagesPerSheet = 1;
  b.reserved80 = 1;
  b.reserved82 = -1;
  b.landscapeRotation = 90;
  b.watermarkRop = SRCAND;
  b.watermarkZoom = 100;
  b.multiLine = 1;
  b.pageFlags = 0x40;
  b.stampFlags = 6;
  fill_stamp_font(b.stampFont, in);
  b.stampTextColor = 0;
  b.stampBackColor = 0x00FFFFFF;
  b.reserved428 = 1;
  b.scalePaper = -1;
  b.scaleFitPaper = -1;
  b.scalePercent = 100;
  b.accessories = r.priv.accessories;
  b.reserved1000 = 1;
  std::memcpy(b.languageResource32, kLanguageResource32File, sizeof kLanguageResource32File);
  b.paperFlags = 1;
  // The trailer and the signature in fill_private mark both ends of the private block.
  std::memcpy(b.trailer, "EOSC", 4);
}

}  // namespace

FileListNames default_file_list_names() {
  FileListNames names{};
  lstrcpynW(names.printProcessor, kPrintProcessorFileDefault, 16);
  lstrcpynW(names.languageResource, kLanguageResourceFileDefault, 16);
  lstrcpynW(names.modelResource, kModelResourceFileDefault, 16);
  lstrcpynW(names.optionInformation, kOptionInformationFileDefault, 16);
  return names;
}

int build_default_devmode(DriverDevmode* record, const DevmodeDefaultsInput& input,
                          const ModelDefaults& model) {
  if (record == nullptr) return 0;
  // Zeroing first gives every field that none of the steps set the value 0.
  std::memset(record, 0, sizeof *record);
  fill_public(record->dm, input);
  fill_private(*record, input);
  fill_processor_block(*record, input);
  // The model's defaults are applied after the fixed values so that they override them, and before
  // the overlay so that saved settings override the model.
  apply_model_defaults(record, model);
  // The printer's own file list names the package's files, when it has one.
  if (input.files == nullptr && input.printer != nullptr) apply_printer_file_names(record, input.printer);
  // The graphics variant never reads saved defaults; it only gets the default tray papers.
  if (input.graphicsVariant) default_trays_paper(record, TRUE);
  else overlay_saved_defaults(record, input.model, input.metric, input.printer);
  // Whatever the overlay chose, a model without a status monitor has none.
  if (record->priv.printerCaps & PCAPS_0080) record->priv.VxDPrinterStatus = 0;
  // Returns 1 on every path once the record pointer is non-null.
  return 1;
}

int build_default_devmode(DriverDevmode* record, const DevmodeDefaultsInput& input) {
  // The model defaults are collected from input.model on every call.
  return build_default_devmode(record, input, collect_model_defaults(input.model));
}

int build_default_devmode(DriverDevmode* record, LPCWSTR deviceName, const ModelData* model,
                          BOOL metric, HANDLE printer) {
  // The last three members are given null, null and FALSE.
  const DevmodeDefaultsInput input{deviceName, model, metric, printer, nullptr, nullptr, FALSE};
  return build_default_devmode(record, input);
}
