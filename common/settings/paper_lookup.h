// Public paper codes against the model's papers: the paper lookup of a
// settings record and the paper sizes the merge fills in.
//
// Candidates are the options of the model's "Paper" feature, each standing
// for the DMPAPER code its code text reads as; a model without that feature
// offers its PageSize options, each standing for the code of its name in
// the fixed name table. A candidate's paper name is its translation, or its
// name when it has none; the PageSize option of that translation or name
// gives the sheet's size (PaperDimension).
#pragma once

#include "common/model/model_data.h"
#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

constexpr DWORD kPaperFlagUser = 0;         // a user-defined size
constexpr DWORD kPaperFlagPrinterForm = 2;  // one of the model's papers

enum PaperLookupResult : int {
  kPaperFound = 0,     // among the model's paper sizes
  kPaperUserSize = 1,  // dmPaperSize 256
  kPaperNotFound = 2,
};

struct PaperInfo {
  DWORD flags;
  WCHAR name[32];
  LONG width;      // 1/256 point
  LONG height;
  RECTL imageable; // filled only for a user size: the whole sheet
};

// Looks dmPaperSize of `record` up among the model's papers. Without
// DM_PAPERSIZE the result is kPaperNotFound. A found or user paper's name
// is also written to dmFormName. `out` may be NULL.
int lookup_paper(DriverDevmode* record, const ModelData* model, PaperInfo* out);

// The size of the model's paper `code` in tenths of a millimetre (width and
// length of the sheet, portrait). FALSE when the model has no such paper;
// both are then 0.
BOOL model_paper_size_tenths(const ModelData* model, short code, short* length, short* width);

// The DMPAPER code a "Paper" option's code text reads as (its leading
// decimal number); -1 without one.
int option_code_number(const OptionRecord* o);

// The DMBIN code of the InputSlot feature's default option; 7 (automatic)
// without an InputSlot feature.
int default_paper_source(const ModelData* model);

// A length in 1/256 point as tenths of a millimetre.
LONG points256_to_tenths_mm(LONG length);
// Tenths of a millimetre as 1/256 point, through whole points as the
// user-size rule has it: ((t * 100 / 254) * 72 / 100) * 256.
LONG tenths_mm_to_points256(LONG tenths);
