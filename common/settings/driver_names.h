// Names by which the driver package reaches the parts of itself that live
// outside these modules: the print processor, the resource modules and the
// files named by the driver's file list. Each is used by the code that
// needs it.
#pragma once

#include "kernel/windef.h"

// The package's print processor, and its default file (FileList
// "PrintProcessor").
inline constexpr WCHAR kPrintProcessorName[] = u"KvPrint";
inline constexpr WCHAR kPrintProcessorFileDefault[] = u"KLSPOOL.EXE";
// The print processor's settings key under HKEY_LOCAL_MACHINE.
inline constexpr WCHAR kPrintProcessorKey[] = u"SOFTWARE\\velmora\\klsplprc";

// The driver's file list: a section of the driver data file (its name with
// the extension "DAT") naming the package's other files. Values are read
// with at most this many characters.
inline constexpr WCHAR kFileListSection[] = u"FileList";
constexpr int kFileListNameMax = 15;
inline constexpr WCHAR kFileListPrintProcessor[] = u"PrintProcessor";
inline constexpr WCHAR kFileListLanguageResource[] = u"LanguageResourcex64";
inline constexpr WCHAR kFileListModelResource[] = u"ModelResourcex64";
inline constexpr WCHAR kFileListOptionInformation[] = u"OptionInformation";
inline constexpr WCHAR kLanguageResourceFileDefault[] = u"KLLANG64.DLL";
inline constexpr WCHAR kModelResourceFileDefault[] = u"KLMODL64.DLL";
inline constexpr WCHAR kOptionInformationFileDefault[] = u"QOK52E.INI";

// The 32-bit language resource module, named to the print processor (ANSI).
inline constexpr char kLanguageResource32File[] = "KLLANG32.DLL";

// Ports that write a job to a file: the print processor is never used for
// them.
inline constexpr WCHAR kFilePortName[] = u"FILE:";
inline constexpr WCHAR kFilePortNameBare[] = u"FILE";

// TRUE when a printer's jobs go through the package's own print processor:
// its print processor is "KvPrint" (compared without regard to case) and
// its port is neither "FILE:" nor "FILE" (likewise). NULL names are empty.
BOOL is_own_print_processor(LPCWSTR printProcessor, LPCWSTR portName);
