// klprint model: compiles a ModelDescription and prints the result in
// readable form: the header numbers, the features in ModelData order with
// their options, codes and defaults (installable ones marked), the
// constraints, the order dependencies and the resident fonts.
//
//   klprint model [FILE]     without FILE, the built-in default model
//
// Exit codes: 0 done; 1 the file cannot be read or parsed; 2 bad command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "file_bytes.h"
#include "model_warnings.h"
#include "common/model/model_check.h"
#include "common/model/model_data.h"
#include "common/model/model_loader.h"
#include "default_model.h"
#include "kernel/paths.h"

namespace {

// Printed to stdout for --help and to stderr for a bad command line.
void print_model_usage(std::FILE* out) { std::fprintf(out, "usage: klprint model [FILE]\n"); }

// Printer-language text with control bytes made visible.
std::string visible(const char* s) {
  std::string out;
  // A null pointer gives an empty string; otherwise the loop stops at the terminating zero byte.
  for (; s != nullptr && *s != 0; ++s) {
    const auto c = static_cast<unsigned char>(*s);
    // ESC gets its own short form. The backslash is doubled so that a literal backslash in the
    // text cannot be read as the start of one of these escapes.
    if (c == 0x1B) out += "\\e";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string narrow(const WCHAR* s) {
  std::string out;
  // Only ASCII survives: each UTF-16 unit of 0x80 or more becomes '?', so "Café" prints as "Caf?".
  // A null pointer gives an empty string.
  for (; s != nullptr && *s != 0; ++s) out += *s < 0x80 ? static_cast<char>(*s) : '?';
  return out;
}

// A 24.8 number as a decimal.
std::string fixed(std::int32_t v) {
  char buf[32];
  // The low 8 bits are the fraction. For example, 384 (0x180) is 384 / 256 = 1.5 and prints as
  // "1.500", and -128 prints as "-0.500".
  std::snprintf(buf, sizeof buf, "%.3f", v / 256.0);
  return buf;
}

void print_header(const ModelData& md) {
  // Strings that may hold printer-language bytes go through visible(), and wide strings go through
  // narrow(). Absent strings are passed through text_or_empty so that printf never receives a null
  // pointer.
  std::printf("source            %s\n", narrow(md.sourcePath.get()).c_str());
  std::printf("nickname          %s\n", visible(text_or_empty(md.nickName)).c_str());
  std::printf("size              %u bytes, format %u, text CRC 0x%04X, file version %s\n", md.totalSize,
              md.formatVersion, md.textCrc, fixed(md.fileVersion).c_str());
  // Bit 0x8000 alone picks the language label: set means PCL, clear means HBP. print_command reads
  // the same bit from a settings record for its test page.
  std::printf("PrinterCaps       0x%08X (%s)\n", md.printerCaps, (md.printerCaps & 0x8000) ? "PCL" : "HBP");
  std::printf("DeviceCaps        0x%08X\n", md.deviceCaps);
  std::printf("TrayCaps          0x%08X\n", md.trayCaps);
  std::printf("InternalInfo      %u\n", md.internalInformation);
  std::printf("CompMode1028      %u\n", md.compMode1028);
  // printRate packs two 16-bit counts, A4 in the low half and Letter in the high half. For
  // example, 0x00140012 prints as A4 18 and Letter 20.
  std::printf("print rate        A4 %u, Letter %u pages per minute\n", md.printRate & 0xFFFF, md.printRate >> 16);
  std::printf("SleepMode         %s (default %u minutes)\n", text_or_empty(md.sleepModeList),
              model_sleep_mode_element(&md, 2));
  std::printf("free VM           %u; memory list %u %u %u\n", md.freeVM, md.memoryList0, md.memoryList1,
              md.memoryDefault);
  std::printf("flags             default 0x%02X, processor 0x%X, macro %u, font setting %u, bias volt %u, "
              "UMPD %u\n",
              md.defaultFlags, md.processorFlags, md.macroSetting, md.defaultFontSetting, md.showBiasVolt,
              md.addUMPD);
  std::printf("language          level %u, encoding %u, default '%s'\n", md.languageLevel, md.languageEncoding,
              text_or_empty(md.defaultLanguage));
  std::printf("protocols         0x%X; extensions 0x%X; colour %u; TT rasterizer %u; landscape %u\n",
              md.protocols, md.extensions, md.colorDevice, md.ttRasterizer, md.landscapeOrientation);
  std::printf("screen            angle %s, frequency %s\n", fixed(md.screenAngle).c_str(),
              fixed(md.screenFreq).c_str());
  std::printf("default resolution %d dpi\n", model_default_resolution(&md));
  // The margin line is printed only when the model gave HWMargins. Its four values are 24.8
  // numbers, like the other sizes here.
  if (md.hwMarginsPresent)
    std::printf("HWMargins         %s %s %s %s\n", fixed(md.hwMargins[0]).c_str(), fixed(md.hwMargins[1]).c_str(),
                fixed(md.hwMargins[2]).c_str(), fixed(md.hwMargins[3]).c_str());
  // No newline is printed here, so both branches below must end this line.
  std::printf("custom page size  %s", md.customPageSize ? "yes" : "no");
  if (md.customPageSize) {
    std::printf(", max %s x %s, code \"%s\"\n", fixed(md.maxMediaWidth).c_str(), fixed(md.maxMediaHeight).c_str(),
                visible(md.customPageSizeCode.get()).c_str());
    // The names follow the order of customParams, and the loop's fixed bound of 5 must match both
    // arrays.
    static const char* const kNames[] = {"Width", "Height", "WidthOffset", "HeightOffset", "Orientation"};
    for (int i = 0; i < 5; ++i) {
      const CustomParam& p = md.customParams[i];
      std::printf("  %-13s order %d, type %u, %s .. %s\n", kNames[i], p.order, p.type, fixed(p.min).c_str(),
                  fixed(p.max).c_str());
    }
  } else {
    std::printf("\n");
  }
  std::printf("JCLBegin          \"%s\"\n", visible(text_or_empty(md.jclBegin)).c_str());
  std::printf("JCLToPS           \"%s\"\n", visible(text_or_empty(md.jclToPSInterpreter)).c_str());
  std::printf("JCLEnd            \"%s\"\n", visible(text_or_empty(md.jclEnd)).c_str());
}

void print_option_details(const FeatureRecord& f, const OptionRecord& o) {
  // A successful as_paper is not enough. Size details print only for the page-size feature, so a
  // paper option of any other feature shows none of these lines.
  if (const PaperOption* p = as_paper(&f, &o); p != nullptr && f.index == kFeaturePageSize) {
    std::printf("        size %s x %s pt, area %s %s %s %s, offsets %s %s\n", fixed(p->width).c_str(),
                fixed(p->height).c_str(), fixed(p->area.llx).c_str(), fixed(p->area.lly).c_str(),
                fixed(p->area.urx).c_str(), fixed(p->area.ury).c_str(), fixed(p->areaExtra[0]).c_str(),
                fixed(p->areaExtra[1]).c_str());
    if (p->regionCode) std::printf("        region \"%s\"\n", visible(p->regionCode.get()).c_str());
    if (p->landscapeCode) std::printf("        landscape \"%s\"\n", visible(p->landscapeCode.get()).c_str());
    if (p->mediaText) std::printf("        media \"%s\"\n", visible(p->mediaText.get()).c_str());
    // The DMPAPER code is looked up from the option's name rather than read from the record.
    std::printf("        DMPAPER %d\n", page_size_paper_code(o.name.get()));
  }
  // These checks do not depend on each other or on the one above. An option that matches several
  // of them prints several detail blocks.
  if (const InputSlotOption* s = as_input_slot(&f, &o))
    std::printf("        DMBIN %d, page region %u\n", input_slot_bin_code(o.name.get()), s->pageRegion);
  if (const ResolutionOption* r = as_resolution(&f, &o)) {
    if (r->jclCode) std::printf("        JCL \"%s\"\n", visible(r->jclCode.get()).c_str());
    if (r->setCode) std::printf("        set \"%s\"\n", visible(r->setCode.get()).c_str());
  }
  // For the memory feature, each option also shows the memory size that option_memory derives for
  // it.
  if (f.index == kFeatureVMOption) std::printf("        memory %u\n", option_memory(&f, &o));
}

void print_features(const ModelData& md) {
  std::printf("\nfeatures: %u user-selectable, %u installable\n", md.uiFeatureCount, md.installableCount);
  static const char* const kUi[] = {"Boolean", "PickOne", "PickMany"};
  int position = 0;
  // position counts features in list order from 0 and is the number shown in brackets. It is
  // unrelated to f->index, which is printed as "index".
  for (const FeatureRecord* f = md.featureList.get(); f != nullptr; f = f->next.get(), ++position) {
    // def is an option position in the same 0-based count as n below. When it matches no position,
    // no option is starred.
    const int def = feature_default_index(f);
    std::printf("[%d] %s%s \"%s\" (%s, index %u%s%s), default %d", position, f->name.get(),
                f->installable ? " installable" : "", text_or_empty(f->translation), kUi[f->uiType % 3], f->index,
                (f->flags & kFeatureFlagJcl) ? ", JCL" : "", f->index == kCustomFeature ? " custom" : "", def);
    // The resolution feature also shows its default as a dpi value, taken from defaultValue rather
    // than from the option list.
    if (f->index == kFeatureResolution) std::printf(" (%llu dpi)", static_cast<unsigned long long>(f->defaultValue));
    std::printf("\n");
    int n = 0;
    // n counts options from 0 in list order; the '*' marks the one whose position equals the
    // feature default.
    for (const OptionRecord* o = f->options.get(); o != nullptr; o = o->next.get(), ++n) {
      std::printf("    %c%d %s \"%s\" = \"%s\"\n", n == def ? '*' : ' ', n, o->name.get(),
                  text_or_empty(o->translation), visible(text_or_empty(o->code)).c_str());
      print_option_details(*f, *o);
    }
  }
}

// This builds "Feature Option" text for constraints and orders. For example, feature PageSize with
// option A4 gives "PageSize A4". An unknown feature or option shows as "?", and kAnyOption gives
// "(any)" in place of the option name.
std::string option_label(const ModelData& md, int feature, int option) {
  const FeatureRecord* f = model_feature_at(&md, feature);
  std::string s = f != nullptr ? f->name.get() : "?";
  if (option == kAnyOption) return s + " (any)";
  const OptionRecord* o = feature_option_at(f, option);
  return s + " " + (o != nullptr ? o->name.get() : "?");
}

void print_rules(const ModelData& md) {
  std::printf("\nconstraints: %d\n", model_constraint_count(&md));
  // An entry whose feature1 is negative could not be resolved. It still counts toward the total
  // above but is printed only as a placeholder.
  for (int i = 0; i < model_constraint_count(&md); ++i) {
    const ConstraintEntry* e = model_constraint_at(&md, i);
    if (e->feature1 < 0) {
      std::printf("  (disabled: unresolved)\n");
      continue;
    }
    std::printf("  %s  x  %s\n", option_label(md, e->feature1, e->option1).c_str(),
                option_label(md, e->feature2, e->option2).c_str());
  }
  std::printf("\norder dependencies: %d\n", model_order_count(&md));
  for (int i = 0; i < model_order_count(&md); ++i) {
    const OrderEntry* e = model_order_at(&md, i);
    // Unresolved order entries use the same negative-feature mark as constraints and are shown the
    // same way.
    if (e->feature < 0) {
      std::printf("  (disabled: unresolved)\n");
      continue;
    }
    // The order value is printed as a 24.8 number, and the section number is printed as it is
    // stored.
    std::printf("  %s order %s section %u\n", option_label(md, e->feature, e->option).c_str(),
                fixed(e->order).c_str(), e->section);
  }
  std::printf("\nfonts: %d\n", model_font_count(&md));
  // Fonts are printed in list order, with their command strings made visible.
  for (const FontRecord* f = md.fontList.get(); f != nullptr; f = f->next.get())
    std::printf("  %2u %-24s \"%s\"\n", f->number, f->name.get(), visible(f->command.get()).c_str());
}

}  // namespace

int run_model(int argc, char** argv) {
  // At most one argument is accepted, and any argument beginning with '-' is taken as an option,
  // not a file. "--help" prints usage to stdout and exits 0; anything else, such as "-x" or two
  // file names, prints usage to stderr and exits 2.
  if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || argv[1][0] == '-'))) {
    print_model_usage(argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr);
    return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  std::vector<unsigned char> text;
  std::u16string source;
  const char* shown = nullptr;
  if (argc == 2) {
    shown = argv[1];
    std::string read_error;
    // Failing to read the file exits with 1 before any parsing.
    if (!read_file_bytes(shown, text, &read_error)) {
      std::fprintf(stderr, "klprint model: cannot read %s\n", read_error.c_str());
      return 1;
    }
    // The text is checked before it is loaded. Text that is not a model stops with exit 1, while a
    // model that only has malformed statements gets a warning and continues.
    const ModelTextCheck check = check_model_text(text.data(), text.size());
    if (!check.isModel) {
      std::fprintf(stderr, "klprint model: %s is not a model description: %s\n", shown, check.problem.c_str());
      return 1;
    }
    warn_bad_statements("klprint model", shown, check);
    // The Windows form of the path is passed to the loader as the source name.
    source = kl_windows_path_of(shown);
  } else {
    shown = kDefaultModelFileName;
    // The built-in text is copied into the same vector, so both branches reach the same load call.
    text.assign(kDefaultModelText, kDefaultModelText + kDefaultModelSize);
    source.clear();
    // Each byte of the built-in file name is widened to one UTF-16 unit.
    for (const char* p = kDefaultModelFileName; *p != 0; ++p) source += static_cast<char16_t>(*p);
  }
  ModelError error = ModelError::None;
  // On failure the loader returns null and sets error, which model_error_text turns into the
  // message. On success md belongs to this function and is freed after the three print passes.
  ModelData* md = load_model_from_text(text.data(), text.size(), source.c_str(), &error);
  if (md == nullptr) {
    std::fprintf(stderr, "klprint model: %s: %s\n", shown, model_error_text(error));
    return 1;
  }
  print_header(*md);
  print_features(*md);
  print_rules(*md);
  free_model_data(md);
  return 0;
}
