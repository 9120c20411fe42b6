// DriverDevmode, the document settings record: a DEVMODEW followed by the
// driver's PrivateSettings, whose last 1032 bytes are the ProcessorBlock read
// by the package's print processor. The spooler and applications keep the
// record as bytes and the two driver modules exchange it, so this layout is
// a stored format: every offset below is checked at compile time.
//
// Unnamed areas are zero after defaulting and are carried through merging;
// the areas named reservedNNN are read by the ProcessorBlock derivation and
// set by the document sheet's pages.
#pragma once

#include <cstddef>

#include "engine/wingdi.h"
#include "kernel/windef.h"

// Header values that mark the driver's own record.
constexpr WORD kDevmodeSpecVersion = 0x0401;
// dmDriverVersion value written into the driver's own record.
constexpr WORD kDevmodeDriverVersion = 0x0319;
// Size of the DEVMODEW part; the private part starts here (checked below).
constexpr WORD kDevmodePublicSize = 220;
// Size of PrivateSettings; merge_devmode writes it into the working copy's dmDriverExtra.
constexpr WORD kDevmodePrivateSize = 2364;
// restore_structure writes this value into blockSize.
constexpr WORD kProcessorBlockSize = 1032;
// 220 + 2364 = 2584 bytes for the whole record.
constexpr WORD kDevmodeTotalSize = kDevmodePublicSize + kDevmodePrivateSize;
// 2584 − 1032 = 1552, so the block ends exactly at the record's end; processorBlockOffset holds
// this value.
constexpr WORD kProcessorBlockOffset = kDevmodeTotalSize - kProcessorBlockSize;  // from the record start
// restore_structure writes this value into blockVersion.
constexpr WORD kProcessorBlockVersion = 7;
// merge_devmode compares signature as four chars with memcmp, not with this constant; the two
// agree only with little-endian byte order.
constexpr DWORD kPrivateSignature = 0x56495250;  // the bytes "PRIV"
// The 64 bytes run from private offset 48 to 112, where modelStamp starts.
constexpr int kOptionSelectionCount = 64;
// 12 trays times two LONGs give 96 bytes, from private offset 1012 up to languageName at 1108.
constexpr int kTrayCount = 12;  // trays 1..4, tower feeders 1..7, multipurpose tray

// privFlags bits.
constexpr DWORD PRIV_LANGUAGE_LEVEL2 = 0x00000040;  // model's LanguageLevel above 1
constexpr DWORD PRIV_USE_DEVICE_FONTS = 0x00000080; // "UseTTFonts"
constexpr DWORD PRIV_LANDSCAPE_MINUS90 = 0x00000200;
constexpr DWORD PRIV_ALWAYS = 0x00002000;
constexpr DWORD PRIV_TT_OUTLINE = 0x00008000;        // TrueType downloaded as outlines
constexpr DWORD PRIV_TT_BITMAP = 0x00010000;         // TrueType downloaded as bit images
constexpr DWORD PRIV_BANDS_BOTTOM_UP = 0x00020000;   // set by the graphics module at run time
constexpr DWORD PRIV_BRUSH_PATTERN = 0x00040000;     // "BrushPattern"
constexpr DWORD PRIV_IMPROVE_GRAY = 0x00080000;      // "ImproveGray"
constexpr DWORD PRIV_HALFTONE = 0x00100000;          // "Halftone"

// traysPaper values.
constexpr LONG kTrayUnassigned = -1;  // the tray exists, no paper assigned
constexpr LONG kTrayAbsent = -2;

// The settings the print processor reads when it plays a job back
// (offsets from the block's start).
struct ProcessorBlock {
  // 32 WCHARs, 64 bytes, so blockVersion lands at 64; its last element is forced to zero on merge.
  WCHAR processorName[32];    // 0: printProcessorFile when the job needs the processor
  // Rewritten from kProcessorBlockVersion by every private merge.
  WORD blockVersion;          // 64: 7
  // Rewritten from kProcessorBlockSize by every private merge.
  WORD blockSize;             // 66: 1032
  WORD duplexMode;            // 68
  WORD bindingOffset;         // 70
  LONG pagesPerSheet;         // 72: negative for a poster
  BYTE reserved76;            // 76
  BYTE reserved77;            // 77
  BYTE processorCollate;      // 78
  BYTE processorCopies;       // 79
  WORD reserved80;            // 80: 1
  SHORT reserved82;           // 82: -1
  // Three filler bytes, 84..86, that put useProcessor at 87.
  BYTE reserved84[3];         // 84
  BYTE useProcessor;          // 87: non-zero names the processor whatever the job
  WORD landscapeRotation;     // 88: 90 or 270
  BYTE reserved90[2];         // 90
  DWORD watermarkFlags;       // 92: bit 0x1 print a watermark
  // 32 ANSI chars, 96..127; the last one is forced to zero on merge.
  char watermarkText[32];     // 96: ANSI
  BYTE reserved128[12];       // 128
  // LOGFONTW takes 92 bytes, 140..231; its face name is terminated on merge.
  LOGFONTW watermarkFont;     // 140
  DWORD watermarkDarkness;    // 232: percent
  LONG watermarkX;            // 236: -100..100 from the page centre
  LONG watermarkY;            // 240
  DWORD watermarkRop;         // 244
  BYTE reserved248;           // 248
  BYTE watermarkOutline;      // 249
  WORD watermarkZoom;         // 250: percent
  DWORD watermarkPages;       // 252: 1 first only, 4 from the second, 16 list, 0 all
  BYTE multiLine;             // 256: "MultiLine"
  BYTE pageFlags;             // 257: bit 0x1 from printerCaps 0x1000, bit 0x40 per application
  // 66 bytes, 258..323, that place stampFlags at 324.
  BYTE reserved258[66];       // 258
  DWORD stampFlags;           // 324: "DtWmarkFlag", bit 0x80 stamp on
  // 92 bytes, 328..419; its face name is terminated on merge.
  LOGFONTW stampFont;         // 328
  COLORREF stampTextColor;    // 420
  COLORREF stampBackColor;    // 424
  DWORD reserved428;          // 428: 1
  // Together with the next two arrays, this fills 432..559 up to layoutCode.
  BYTE reserved432[116];      // 432
  BYTE reserved548[10];       // 548
  BYTE reserved558[2];        // 558
  BYTE layoutCode;            // 560
  BYTE reserved561;           // 561
  BYTE sheetByte257;          // 562: copy of private byte 257
  BYTE reserved563[5];        // 563
  SHORT reserved568;          // 568
  WORD reserved570;           // 570
  BYTE reserved572;           // 572
  BYTE reserved573;           // 573
  BYTE reserved574;           // 574
  BYTE reserved575;           // 575
  DWORD rotateFlag;           // 576: 1 when the page turns by 180 degrees
  DWORD rotateAngle;          // 580: 180 then
  SHORT scalePaper;           // 584: paper when Scaling is 1, else -1
  SHORT scaleFitPaper;        // 586: fit paper when Scaling is 1, else -1
  DWORD scalePercent;         // 588
  DWORD reserved592;          // 592
  DWORD accessories;          // 596
  // 64 WCHARs, 128 bytes, 600..727; terminated on merge.
  WCHAR printLogUser[64];     // 600: third print-log item, the user's name
  // 128 WCHARs, 256 bytes, 728..983; terminated on merge.
  WCHAR storedJobName[128];   // 728
  WORD paperSource;           // 984
  WORD reserved986;           // 986
  BYTE applicationFlags;      // 988: bit 0x1 foreground application's class is "FLWApp"
  BYTE reserved989[3];        // 989
  DWORD reserved992;          // 992
  DWORD reserved996;          // 996
  DWORD reserved1000;         // 1000: 1
  // 13 chars give room for "KLLANG32.DLL", 12 characters, plus the terminator that merging forces.
  char languageResource32[13];  // 1004: ANSI "KLLANG32.DLL"
  BYTE reserved1017[7];       // 1017
  BYTE paperFlags;            // 1024: bit 0x2 the paper is 61
  BYTE reserved1025;          // 1025
  BYTE reserved1026;          // 1026
  BYTE reserved1027;          // 1027
  // Four chars with no terminator, written by restore_structure with a 4-byte copy; 1028 + 4 =
  // 1032, the block size.
  char trailer[4];            // 1028: "EOSC"
};

// The driver's private settings (offsets from the end of the public part).
struct PrivateSettings {
  // Counts from the record start, not from this part; restore_structure sets it to 1552.
  WORD processorBlockOffset;  // 0: from the record start
  // Must equal the model's option count, or repair_selections replaces every selection.
  WORD optionCount;           // 2
  // Four chars with no terminator; a private merge runs only when they read "PRIV".
  char signature[4];          // 4: "PRIV"
  DWORD privFlags;            // 8
  // This and the next two capability words always come from the defaults when a record is merged.
  DWORD printerCaps;          // 12
  DWORD deviceCaps;           // 16
  DWORD trayCaps;             // 20
  // COLORADJUSTMENT fills 24 bytes, 24..47.
  COLORADJUSTMENT colorAdjustment;  // 24
  BYTE optionSelections[kOptionSelectionCount];  // 48
  // Compared with the model text checksum in repair_selections and set to it on a mismatch.
  WORD modelStamp;            // 112
  WORD sleepTime;             // 114
  WORD sleepMode;             // 116
  WORD autoSleepTime;         // 118
  // The value 2 makes merge_two_sided treat the sheet as two pages per side.
  SHORT MultiPage;            // 120
  WORD Economy;               // 122
  WORD MediaType;             // 124
  WORD postcardMedia;         // 126
  WORD RET;                   // 128
  WORD pgprotect;             // 130
  WORD ErrorPrint;            // 132
  WORD ResExt;                // 134
  // merge_two_sided keeps its mode in the low byte and its on/off state in bit 0x100.
  WORD MDuplex;               // 136
  WORD MEdge;                 // 138
  SHORT watermarkIndex;       // 140
  // Set from dmScale on each private merge.
  WORD ScalingSize;           // 142
  DWORD macroId;              // 144
  BYTE reserved148[4];        // 148
  // Zero makes merge_public clear DM_COLLATE from the merged record.
  BYTE deviceCollate;         // 152
  BYTE macroMode;             // 153
  BYTE macroOption;           // 154
  BYTE biasVoltShown;         // 155
  BYTE biasVolt;              // 156
  BYTE printCardList;         // 157
  BYTE defaultBiasVolt;       // 158
  BYTE reserved159;           // 159
  // 17 WCHARs, 34 bytes, 160..193; terminated on merge.
  WCHAR customPaperName[17];  // 160
  WORD customPaperUnit;       // 194: 0 millimetres, 1 inches
  // With customPaperHeight, this is filled from a flagged user paper length and width on merge,
  // and it supplies them when a user size arrives without lengths.
  WORD customPaperWidth;      // 196: tenths of a millimetre
  WORD customPaperHeight;     // 198
  WORD gmode;                 // 200
  WORD localeVariant;         // 202
  // Values above 4 are replaced by the defaults' value on merge.
  WORD bandingMode;           // 204
  WORD extraFlags;            // 206
  BYTE reserved208[5];        // 208
  BYTE MBind;                 // 213
  BYTE QPS;                   // 214
  BYTE reserved215;           // 215
  WORD reserved216;           // 216
  WORD reserved218;           // 218
  SHORT reserved220;          // 220
  WORD internalInfo;          // 222: the model's InternalInformation + 0x700
  WORD biasMode;              // 224
  WORD biasValue;             // 226
  WORD paper;                 // 228
  WORD FitPaperSize;          // 230
  WORD accessories;           // 232
  WORD accessories2;          // 234
  WORD RAMDISK;               // 236
  SHORT RAMDISKSIZE;          // 238
  WORD RAM;                   // 240: megabytes
  WORD tray;                  // 242
  WORD AnotherTray;           // 244
  WORD DefaultSource;         // 246
  BYTE VxDPrinterStatus;      // 248
  BYTE DefaultSet;            // 249
  BYTE reserved250[2];        // 250
  BYTE reserved252;           // 252
  BYTE bImageProcess;         // 253
  BYTE traySeparateMode;      // 254
  BYTE Scaling;               // 255
  // Only the low six bits are checked on merge: above 4, the defaults' value is restored.
  BYTE posterMode;            // 256
  BYTE reserved257;           // 257
  BYTE Collate;               // 258
  // Always taken from the defaults on merge.
  BYTE compMode1028;          // 259: the model's CompMode1028
  BYTE serviceFlags;          // 260
  BYTE reserved261[3];        // 261
  DWORD jobInterval;          // 264: seconds
  // DEVHTINFO fills 132 bytes, 268..399.
  DEVHTINFO halftoneInfo;     // 268
  BYTE reserved400[24];       // 400
  WORD mopyFlags;             // 424
  SHORT mopyPin;              // 426
  // 128 WCHARs, 256 bytes each, for this and MopyJob; both are terminated on merge.
  WCHAR MopyUser[128];        // 428
  WCHAR MopyJob[128];         // 684
  // 33 WCHARs, 66 bytes, 940..1005; terminated on merge.
  WCHAR printLogItem4[33];    // 940
  BYTE storageFlags;          // 1006
  BYTE reserved1007;          // 1007
  WORD processorCopies;       // 1008
  WORD reserved1010;          // 1010
  LONG traysPaper[kTrayCount][2];  // 1012
  // 16 ANSI chars; the last one is forced to zero on merge.
  char languageName[16];      // 1108: ANSI
  // These four names are 16 WCHARs each, like FileListNames, and are always restored from the
  // defaults on merge.
  WCHAR printProcessorFile[16];    // 1124
  WCHAR languageResourceFile[16];  // 1156
  WCHAR modelResourceFile[16];     // 1188
  WCHAR optionInfoFile[16];        // 1220
  // 24 WCHARs, 48 bytes, 1252..1299; terminated on merge.
  WCHAR macroName[24];        // 1252
  WCHAR reservedText[16];     // 1300
  // Last field: 220 + 1332 = 1552, the record offset kProcessorBlockOffset.
  ProcessorBlock processor;   // 1332
};

// The two parts follow each other with no padding, so the record can be copied as 2584 raw bytes.
struct DriverDevmode {
  DEVMODEW dm;
  PrivateSettings priv;
};

// The layout, field by field. Offsets of PrivateSettings are from its start
// (record offset 220), those of ProcessorBlock from its own start (private
// offset 1332, record offset 1552).
static_assert(offsetof(ProcessorBlock, processorName) == 0);
static_assert(offsetof(ProcessorBlock, blockVersion) == 64);
static_assert(offsetof(ProcessorBlock, blockSize) == 66);
static_assert(offsetof(ProcessorBlock, duplexMode) == 68);
static_assert(offsetof(ProcessorBlock, bindingOffset) == 70);
static_assert(offsetof(ProcessorBlock, pagesPerSheet) == 72);
static_assert(offsetof(ProcessorBlock, reserved76) == 76);
static_assert(offsetof(ProcessorBlock, reserved77) == 77);
static_assert(offsetof(ProcessorBlock, processorCollate) == 78);
static_assert(offsetof(ProcessorBlock, processorCopies) == 79);
static_assert(offsetof(ProcessorBlock, reserved80) == 80);
static_assert(offsetof(ProcessorBlock, reserved82) == 82);
static_assert(offsetof(ProcessorBlock, useProcessor) == 87);
static_assert(offsetof(ProcessorBlock, landscapeRotation) == 88);
static_assert(offsetof(ProcessorBlock, watermarkFlags) == 92);
static_assert(offsetof(ProcessorBlock, watermarkText) == 96);
static_assert(offsetof(ProcessorBlock, watermarkFont) == 140);
static_assert(offsetof(ProcessorBlock, watermarkDarkness) == 232);
static_assert(offsetof(ProcessorBlock, watermarkX) == 236);
static_assert(offsetof(ProcessorBlock, watermarkY) == 240);
static_assert(offsetof(ProcessorBlock, watermarkRop) == 244);
static_assert(offsetof(ProcessorBlock, reserved248) == 248);
static_assert(offsetof(ProcessorBlock, watermarkOutline) == 249);
static_assert(offsetof(ProcessorBlock, watermarkZoom) == 250);
static_assert(offsetof(ProcessorBlock, watermarkPages) == 252);
static_assert(offsetof(ProcessorBlock, multiLine) == 256);
static_assert(offsetof(ProcessorBlock, pageFlags) == 257);
static_assert(offsetof(ProcessorBlock, stampFlags) == 324);
static_assert(offsetof(ProcessorBlock, stampFont) == 328);
static_assert(offsetof(ProcessorBlock, stampTextColor) == 420);
static_assert(offsetof(ProcessorBlock, stampBackColor) == 424);
static_assert(offsetof(ProcessorBlock, reserved428) == 428);
static_assert(offsetof(ProcessorBlock, reserved548) == 548);
static_assert(offsetof(ProcessorBlock, layoutCode) == 560);
static_assert(offsetof(ProcessorBlock, sheetByte257) == 562);
static_assert(offsetof(ProcessorBlock, reserved568) == 568);
static_assert(offsetof(ProcessorBlock, reserved570) == 570);
static_assert(offsetof(ProcessorBlock, reserved572) == 572);
static_assert(offsetof(ProcessorBlock, reserved573) == 573);
static_assert(offsetof(ProcessorBlock, reserved574) == 574);
static_assert(offsetof(ProcessorBlock, rotateFlag) == 576);
static_assert(offsetof(ProcessorBlock, rotateAngle) == 580);
static_assert(offsetof(ProcessorBlock, scalePaper) == 584);
static_assert(offsetof(ProcessorBlock, scaleFitPaper) == 586);
static_assert(offsetof(ProcessorBlock, scalePercent) == 588);
static_assert(offsetof(ProcessorBlock, reserved592) == 592);
static_assert(offsetof(ProcessorBlock, accessories) == 596);
static_assert(offsetof(ProcessorBlock, printLogUser) == 600);
static_assert(offsetof(ProcessorBlock, storedJobName) == 728);
static_assert(offsetof(ProcessorBlock, paperSource) == 984);
static_assert(offsetof(ProcessorBlock, reserved986) == 986);
static_assert(offsetof(ProcessorBlock, applicationFlags) == 988);
static_assert(offsetof(ProcessorBlock, reserved992) == 992);
static_assert(offsetof(ProcessorBlock, reserved996) == 996);
static_assert(offsetof(ProcessorBlock, reserved1000) == 1000);
static_assert(offsetof(ProcessorBlock, languageResource32) == 1004);
static_assert(offsetof(ProcessorBlock, paperFlags) == 1024);
static_assert(offsetof(ProcessorBlock, reserved1025) == 1025);
static_assert(offsetof(ProcessorBlock, reserved1026) == 1026);
static_assert(offsetof(ProcessorBlock, trailer) == 1028);
// Any change to a reserved array's length shows up here, because the fields must add up to exactly
// 1032 bytes.
static_assert(sizeof(ProcessorBlock) == kProcessorBlockSize);

static_assert(offsetof(PrivateSettings, processorBlockOffset) == 0);
static_assert(offsetof(PrivateSettings, optionCount) == 2);
static_assert(offsetof(PrivateSettings, signature) == 4);
static_assert(offsetof(PrivateSettings, privFlags) == 8);
static_assert(offsetof(PrivateSettings, printerCaps) == 12);
static_assert(offsetof(PrivateSettings, deviceCaps) == 16);
static_assert(offsetof(PrivateSettings, trayCaps) == 20);
static_assert(offsetof(PrivateSettings, colorAdjustment) == 24);
static_assert(offsetof(PrivateSettings, optionSelections) == 48);
static_assert(offsetof(PrivateSettings, modelStamp) == 112);
static_assert(offsetof(PrivateSettings, sleepTime) == 114);
static_assert(offsetof(PrivateSettings, sleepMode) == 116);
static_assert(offsetof(PrivateSettings, autoSleepTime) == 118);
static_assert(offsetof(PrivateSettings, MultiPage) == 120);
static_assert(offsetof(PrivateSettings, Economy) == 122);
static_assert(offsetof(PrivateSettings, MediaType) == 124);
static_assert(offsetof(PrivateSettings, postcardMedia) == 126);
static_assert(offsetof(PrivateSettings, RET) == 128);
static_assert(offsetof(PrivateSettings, pgprotect) == 130);
static_assert(offsetof(PrivateSettings, ErrorPrint) == 132);
static_assert(offsetof(PrivateSettings, ResExt) == 134);
static_assert(offsetof(PrivateSettings, MDuplex) == 136);
static_assert(offsetof(PrivateSettings, MEdge) == 138);
static_assert(offsetof(PrivateSettings, watermarkIndex) == 140);
static_assert(offsetof(PrivateSettings, ScalingSize) == 142);
static_assert(offsetof(PrivateSettings, macroId) == 144);
static_assert(offsetof(PrivateSettings, deviceCollate) == 152);
static_assert(offsetof(PrivateSettings, macroMode) == 153);
static_assert(offsetof(PrivateSettings, macroOption) == 154);
static_assert(offsetof(PrivateSettings, biasVoltShown) == 155);
static_assert(offsetof(PrivateSettings, biasVolt) == 156);
static_assert(offsetof(PrivateSettings, printCardList) == 157);
static_assert(offsetof(PrivateSettings, defaultBiasVolt) == 158);
static_assert(offsetof(PrivateSettings, customPaperName) == 160);
static_assert(offsetof(PrivateSettings, customPaperUnit) == 194);
static_assert(offsetof(PrivateSettings, customPaperWidth) == 196);
static_assert(offsetof(PrivateSettings, customPaperHeight) == 198);
static_assert(offsetof(PrivateSettings, gmode) == 200);
static_assert(offsetof(PrivateSettings, localeVariant) == 202);
static_assert(offsetof(PrivateSettings, bandingMode) == 204);
static_assert(offsetof(PrivateSettings, extraFlags) == 206);
static_assert(offsetof(PrivateSettings, reserved208) == 208);
static_assert(offsetof(PrivateSettings, MBind) == 213);
static_assert(offsetof(PrivateSettings, QPS) == 214);
static_assert(offsetof(PrivateSettings, reserved215) == 215);
static_assert(offsetof(PrivateSettings, reserved216) == 216);
static_assert(offsetof(PrivateSettings, reserved220) == 220);
static_assert(offsetof(PrivateSettings, internalInfo) == 222);
static_assert(offsetof(PrivateSettings, biasMode) == 224);
static_assert(offsetof(PrivateSettings, biasValue) == 226);
static_assert(offsetof(PrivateSettings, paper) == 228);
static_assert(offsetof(PrivateSettings, FitPaperSize) == 230);
static_assert(offsetof(PrivateSettings, accessories) == 232);
static_assert(offsetof(PrivateSettings, accessories2) == 234);
static_assert(offsetof(PrivateSettings, RAMDISK) == 236);
static_assert(offsetof(PrivateSettings, RAMDISKSIZE) == 238);
static_assert(offsetof(PrivateSettings, RAM) == 240);
static_assert(offsetof(PrivateSettings, tray) == 242);
static_assert(offsetof(PrivateSettings, AnotherTray) == 244);
static_assert(offsetof(PrivateSettings, DefaultSource) == 246);
static_assert(offsetof(PrivateSettings, VxDPrinterStatus) == 248);
static_assert(offsetof(PrivateSettings, DefaultSet) == 249);
static_assert(offsetof(PrivateSettings, reserved252) == 252);
static_assert(offsetof(PrivateSettings, bImageProcess) == 253);
static_assert(offsetof(PrivateSettings, traySeparateMode) == 254);
static_assert(offsetof(PrivateSettings, Scaling) == 255);
static_assert(offsetof(PrivateSettings, posterMode) == 256);
static_assert(offsetof(PrivateSettings, reserved257) == 257);
static_assert(offsetof(PrivateSettings, Collate) == 258);
static_assert(offsetof(PrivateSettings, compMode1028) == 259);
static_assert(offsetof(PrivateSettings, serviceFlags) == 260);
static_assert(offsetof(PrivateSettings, jobInterval) == 264);
static_assert(offsetof(PrivateSettings, halftoneInfo) == 268);
static_assert(offsetof(PrivateSettings, reserved400) == 400);
static_assert(offsetof(PrivateSettings, mopyFlags) == 424);
static_assert(offsetof(PrivateSettings, mopyPin) == 426);
static_assert(offsetof(PrivateSettings, MopyUser) == 428);
static_assert(offsetof(PrivateSettings, MopyJob) == 684);
static_assert(offsetof(PrivateSettings, printLogItem4) == 940);
static_assert(offsetof(PrivateSettings, storageFlags) == 1006);
static_assert(offsetof(PrivateSettings, processorCopies) == 1008);
static_assert(offsetof(PrivateSettings, traysPaper) == 1012);
static_assert(offsetof(PrivateSettings, languageName) == 1108);
static_assert(offsetof(PrivateSettings, printProcessorFile) == 1124);
static_assert(offsetof(PrivateSettings, languageResourceFile) == 1156);
static_assert(offsetof(PrivateSettings, modelResourceFile) == 1188);
static_assert(offsetof(PrivateSettings, optionInfoFile) == 1220);
static_assert(offsetof(PrivateSettings, macroName) == 1252);
static_assert(offsetof(PrivateSettings, reservedText) == 1300);
static_assert(offsetof(PrivateSettings, processor) == 1332);
// The private part must add up to exactly 2364 bytes, the value written into dmDriverExtra.
static_assert(sizeof(PrivateSettings) == kDevmodePrivateSize);

static_assert(offsetof(DriverDevmode, dm) == 0);
static_assert(offsetof(DriverDevmode, priv) == kDevmodePublicSize);
// 220 + 1332 must equal 1552, the offset stored in processorBlockOffset.
static_assert(offsetof(DriverDevmode, priv) + offsetof(PrivateSettings, processor) ==
              kProcessorBlockOffset);
// The whole record is 2584 bytes, with no tail padding after the block.
static_assert(sizeof(DriverDevmode) == kDevmodeTotalSize);
// Ties the derived offset to the number the print processor's format fixes.
static_assert(kProcessorBlockOffset == 1552);
