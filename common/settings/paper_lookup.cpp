// Paper lookup; see paper_lookup.h.
#include "common/settings/paper_lookup.h"

#include <cstring>

#include "kernel/codepage.h"
#include "kernel/strings.h"

namespace {

// The paper name of an option: its translation, or its name without one.
const char* option_paper_name(const OptionRecord* o) {
  // An empty translation counts as none, so the option's name is used.
  if (o->translation && o->translation.get()[0] != 0) return o->translation.get();
  return text_or_empty(o->name);
}

struct Candidate {
  const char* name = nullptr;
};

// The candidate standing for `code`.
Candidate find_candidate(const ModelData* model, int code) {
  Candidate c;
  // When the model has a Paper feature only its options are searched; a miss returns an empty
  // candidate and PageSize is not consulted.
  if (const FeatureRecord* paper = model_feature(model, kFeaturePaper)) {
    for (const OptionRecord* o = paper->options.get(); o != nullptr; o = o->next.get())
      if (option_code_number(o) == code) {
        c.name = option_paper_name(o);
        return c;
      }
    return c;
  }
  const FeatureRecord* sizes = model_feature(model, kFeaturePageSize);
  // Without a Paper feature each PageSize name is mapped through page_size_paper_code; the first
  // option whose code matches wins.
  for (const OptionRecord* o = sizes != nullptr ? sizes->options.get() : nullptr; o != nullptr; o = o->next.get())
    if (page_size_paper_code(text_or_empty(o->name)) == code) {
      c.name = option_paper_name(o);
      return c;
    }
  return c;
}

// The PageSize option whose translation or name is `name`.
const PaperOption* page_size_named(const ModelData* model, const char* name) {
  const FeatureRecord* sizes = model_feature(model, kFeaturePageSize);
  for (const OptionRecord* o = sizes != nullptr ? sizes->options.get() : nullptr; o != nullptr; o = o->next.get()) {
    // Unlike option_paper_name, an empty translation is still compared here, and the keyword is
    // compared too, so either form of the candidate name finds the option.
    const bool match = (o->translation && std::strcmp(o->translation.get(), name) == 0) ||
                       std::strcmp(text_or_empty(o->name), name) == 0;
    if (match) return as_paper(sizes, o);
  }
  return nullptr;
}

void copy_name(WCHAR (&out)[32], const char* name) {
  // MultiByteToWideChar fails when the text does not fit 32 wide characters, and the name is then
  // left empty rather than cut.
  const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, out, 32);
  if (n <= 0) out[0] = 0;
  out[31] = 0;
}

}  // namespace

int option_code_number(const OptionRecord* o) {
  const char* text = o != nullptr && o->code ? o->code.get() : nullptr;
  if (text == nullptr) return -1;
  while (*text == ' ' || *text == '\t') ++text;
  // No sign is accepted and there is no positional fallback; text not starting with a digit gives
  // -1.
  if (*text < '0' || *text > '9') return -1;
  long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value < 100000) value = value * 10 + (*text - '0');
  return static_cast<int>(value);
}

LONG points256_to_tenths_mm(LONG length) { return model_length_um(length) / 100; }

// Each step truncates: 2100 tenths (210 mm) gives 2100*100/254 = 826, then 826*72/100 = 594 whole
// points, then 594*256 = 152064.
LONG tenths_mm_to_points256(LONG tenths) { return ((tenths * 100 / 254) * 72 / 100) * 256; }

int lookup_paper(DriverDevmode* record, const ModelData* model, PaperInfo* out) {
  PaperInfo info{};
  // On this early return `out` is not written.
  if (record == nullptr || (record->dm.dmFields & DM_PAPERSIZE) == 0) return kPaperNotFound;
  const int code = record->dm.dmPaperSize;
  // A user size takes its dimensions from the record's private custom width and height, not from
  // the model; it returns kPaperUserSize even when no candidate names it, and dmFormName is then
  // left as it was.
  if (code == DMPAPER_USER) {
    info.flags = kPaperFlagUser;
    info.width = tenths_mm_to_points256(record->priv.customPaperWidth);
    info.height = tenths_mm_to_points256(record->priv.customPaperHeight);
    info.imageable = RECTL{0, 0, info.width, info.height};
    const Candidate c = find_candidate(model, DMPAPER_USER);
    if (c.name != nullptr) {
      copy_name(info.name, c.name);
      lstrcpynW(record->dm.dmFormName, info.name, CCHFORMNAME);
    }
    if (out != nullptr) *out = info;
    return kPaperUserSize;
  }
  const Candidate c = find_candidate(model, code);
  // When no PageSize option carries the candidate's name, the result is still kPaperFound, with
  // flags, width and height left 0 from the zeroed info.
  if (c.name == nullptr) return kPaperNotFound;
  copy_name(info.name, c.name);
  lstrcpynW(record->dm.dmFormName, info.name, CCHFORMNAME);
  if (const PaperOption* p = page_size_named(model, c.name)) {
    info.flags = kPaperFlagPrinterForm;
    info.width = p->width;
    info.height = p->height;
  }
  if (out != nullptr) *out = info;
  return kPaperFound;
}

BOOL model_paper_size_tenths(const ModelData* model, short code, short* length, short* width) {
  *length = 0;
  *width = 0;
  const Candidate c = find_candidate(model, code);
  const PaperOption* p = c.name != nullptr ? page_size_named(model, c.name) : nullptr;
  if (p == nullptr) return FALSE;
  // Length comes from the height and width from the width; each is clamped to 0..32767 to fit a
  // short.
  const LONG l = points256_to_tenths_mm(p->height), w = points256_to_tenths_mm(p->width);
  *length = static_cast<short>(l > 32767 ? 32767 : (l < 0 ? 0 : l));
  *width = static_cast<short>(w > 32767 ? 32767 : (w < 0 ? 0 : w));
  return TRUE;
}

int default_paper_source(const ModelData* model) { return model_default_bin(model); }
