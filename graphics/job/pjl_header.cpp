// The PJL job header rows and the end of job, from the settings record.
#include "job/pjl_header.h"

#include <cstring>

#include "job/pjl_names.h"
#include "output/command_format.h"

namespace {

// The most characters a JOB NAME or EOJ name keeps; their buffers hold pjl_name_room(80), which is
// 161 bytes.
constexpr std::size_t kJobNameChars = 80;
constexpr char kUel[] = "\x1b%-12345X";

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// MEDIATYPE values by media code; any other code is regular paper.
const char* const kMediaNames[] = {"REGULAR\n",   "THICK\n",    "THICK2\n",
                                   "TRANSPARENCY\n", "THIN\n",   "BOND\n",
                                   "ENVELOPES\n", "ENVTHICK\n", "ENVTHIN\n",
                                   "RECYCLED\n"};

// Code-to-row pairs searched by lookup; each name carries its own newline, so callers append it
// right after the key.
struct CodeName {
  int code;
  const char* name;
};
constexpr CodeName kPapers[] = {
    {1, "LETTER\n"}, {7, "EXECUTIVE\n"}, {9, "A4\n"}, {13, "JISB5\n"}, {34, "B5\n"}};
constexpr CodeName kPageProtect[] = {
    {0, "OFF\n"}, {1, "AUTO\n"}, {2, "LETTER\n"}, {3, "A4\n"}, {4, "LEGAL\n"}};
constexpr CodeName kRet[] = {{1, "LIGHT\n"}, {2, "MEDIUM\n"}, {3, "DARK\n"}, {4, "OFF\n"}};

// Linear scan that returns the first match, or null for an unknown code; every caller then writes
// no row.
template <std::size_t N>
const char* lookup(const CodeName (&table)[N], int code) {
  for (const CodeName& e : table)
    if (e.code == code) return e.name;
  return nullptr;
}

bool has(DWORD value, DWORD bits) { return (value & bits) == bits; }

bool wide_empty(const WCHAR* s) { return !s || !s[0]; }

// Manual duplex in the job-storage sense: two-sided without the unit.
bool manual_duplex_setting(const DriverDevmode& s) {
  return (s.priv.MDuplex & 0x100) && !(s.priv.MDuplex & 0x200);
}

// Both blocks can fire: a held job with storageFlags 0x80 gets COLLATE=OFF and COPIES=1, then
// COLLATE=ON and its real copies, in that order.
void collation_rows(const DriverDevmode& s, PjlText* out) {
  if (job_is_held(s)) {
    pjl_append(out, "@PJL SET COLLATE=OFF\n");
    pjl_appendf(out, "@PJL SET COPIES=%d\n", 1);
  }
  if (s.priv.storageFlags & 0x80) {
    pjl_append(out, "@PJL SET COLLATE=ON\n");
    int copies = s.priv.processorCopies ? s.priv.processorCopies : s.dm.dmCopies;
    pjl_appendf(out, "@PJL SET COPIES=%d\n", copies);
  }
}

void hold_rows(const DriverDevmode& s, PjlText* out) {
  WORD f = s.priv.mopyFlags;
  bool md = manual_duplex_setting(s);
  // Without 0x100 the low three bits are ignored, and both reprint and hold are written as off.
  if (!(f & 0x100)) {
    pjl_append(out, "@PJL SET REPRINT=OFF\n@PJL SET HOLD=OFF\n");
    return;
  }
  // mopyFlags 0x101 selects private storage with the PIN as HOLDKEY, 0x102 public storage without
  // a key, and 0x103 proof; low values 4 to 7 fall to the default.
  switch (f & 7) {
    case 0:
      // In manual duplex the reprint of this case stays OFF, and so does the proof of case 3.
      pjl_append(out, md ? "@PJL SET REPRINT=OFF\n" : "@PJL SET REPRINT=JOB\n");
      pjl_append(out, "@PJL SET HOLD=OFF\n");
      break;
    case 1:
      pjl_append(out, "@PJL SET REPRINT=OFF\n@PJL SET HOLD=STORE\n@PJL SET HOLDTYPE=PRIVATE\n");
      pjl_appendf(out, "@PJL SET HOLDKEY=%d\n", static_cast<int>(s.priv.mopyPin));
      break;
    case 2:
      pjl_append(out, "@PJL SET REPRINT=OFF\n@PJL SET HOLD=STORE\n@PJL SET HOLDTYPE=PUBLIC\n");
      break;
    case 3:
      pjl_append(out, md ? "@PJL SET HOLD=OFF\n" : "@PJL SET HOLD=PROOF\n");
      pjl_append(out, "@PJL SET REPRINT=OFF\n");
      break;
    default:
      pjl_append(out, "@PJL SET REPRINT=OFF\n@PJL SET HOLD=OFF\n");
      break;
  }
}

void print_log_rows(const DriverDevmode& s, const PjlJobFacts& facts, PjlText* out) {
  pjl_appendf(out, "@PJL PRINTLOG ITEM = %d,%s\n", 1, "PRINTER");

  const ENG_TIME_FIELDS& t = facts.time;
  // The % 7 keeps any weekday in range, and a month outside 1 to 12 is written as Jan. Fields are
  // not padded, so 9:05:03 appears as 9:5:3.
  const char* weekday = kWeekdays[t.usWeekday % 7];
  const char* month = kMonths[(t.usMonth >= 1 && t.usMonth <= 12) ? t.usMonth - 1 : 0];
  char date[64];
  format_text(date, sizeof date, "%s,%d %s %d %d:%d:%d", weekday, t.usDay, month, t.usYear,
              t.usHour, t.usMinute, t.usSecond);
  pjl_appendf(out, "@PJL PRINTLOG ITEM = %d,%s\n", 2, date);

  char user[pjl_name_room(128)];
  const PrivateSettings& p = s.priv;
  // The storage user name is used only when both 0x100 and 0x200 are set and the name is not
  // empty. Otherwise the processor's print-log user is used, cut to 64 characters.
  if (has(p.mopyFlags, 0x300) && p.MopyUser[0]) {
    pjl_name_from_wide(p.MopyUser, 128, 128, user, sizeof user);
  } else {
    pjl_name_from_wide(p.processor.printLogUser, 64, 64, user, sizeof user);
  }
  pjl_appendf(out, "@PJL PRINTLOG ITEM = %d,%s\n", 3, user);

  char item4[pjl_name_room(32)];
  pjl_name_from_wide(p.printLogItem4, 33, 32, item4, sizeof item4);
  pjl_appendf(out, "@PJL PRINTLOG ITEM = %d,%s\n", 4, item4);
}

void sleep_rows(const DriverDevmode& s, PjlText* out) {
  if (s.priv.printerCaps & 0x80) return;
  LONG v = pcl_sleep_value(s);
  if (v < 0) return;
  // A value of 0 switches sleep off. A positive value is written as both the default and the
  // current setting.
  if (v == 0) {
    pjl_append(out, "@PJL DEFAULT AUTOSLEEP=OFF\n@PJL SET AUTOSLEEP=OFF\n");
    return;
  }
  pjl_append(out, "@PJL DEFAULT AUTOSLEEP=ON\n");
  pjl_appendf(out, "@PJL DEFAULT TIMEOUTSLEEP=%d\n", static_cast<int>(v));
  pjl_append(out, "@PJL SET AUTOSLEEP=ON\n");
  pjl_appendf(out, "@PJL SET TIMEOUTSLEEP=%d\n", static_cast<int>(v));
}

int media_code(const DriverDevmode& s) {
  return s.dm.dmPaperSize == 43 ? s.priv.postcardMedia : s.priv.MediaType;
}

void paper_and_media_rows(const DriverDevmode& s, PjlText* out) {
  const PrivateSettings& p = s.priv;
  pjl_append(out, p.Economy ? "@PJL SET ECONOMODE=ON\n" : "@PJL SET ECONOMODE=OFF\n");
  if (p.printerCaps & 0x2000) pjl_append(out, "@PJL SET PAPER=A4\n@PJL SET RIGHTMARGIN=80\n");
  int media = media_code(s);
  pjl_append(out, "@PJL SET MEDIATYPE=");
  pjl_append(out, (media >= 0 && media < 10) ? kMediaNames[media] : kMediaNames[0]);
  if ((p.printerCaps & 0x20000) && p.languageName[0]) {
    // The name is sanitised like every other name, so a record cannot
    // smuggle a line or a command into the header.
    char lang[pjl_name_room(sizeof p.languageName)];
    pjl_name_from_ansi(p.languageName, sizeof p.languageName, sizeof p.languageName, lang,
                       sizeof lang);
    pjl_appendf(out, "@PJL SET LANG=%s\n", lang);
  }
  // Only the low byte of internalInfo counts. Only 1 or 8 allow a PAPER row, and then only for the
  // five sizes in kPapers.
  BYTE info = static_cast<BYTE>(p.internalInfo & 0xFF);
  if (info == 1 || info == 8) {
    if (const char* paper = lookup(kPapers, s.dm.dmPaperSize)) {
      pjl_append(out, "@PJL SET PAPER=");
      pjl_append(out, paper);
    }
  }
}

void engine_rows(const DriverDevmode& s, PjlText* out) {
  const PrivateSettings& p = s.priv;
  // PAGEPROTECT is left out on printers with capability 0x2, or when pgprotect is 256.
  if (!(p.printerCaps & 0x2) && p.pgprotect != 256) {
    // Values the settings code never produces write nothing.
    if (const char* v = lookup(kPageProtect, p.pgprotect)) {
      pjl_append(out, "@PJL SET PAGEPROTECT=");
      pjl_append(out, v);
    }
  }
  if (p.RET) {
    if (const char* v = lookup(kRet, p.RET)) {
      pjl_append(out, "@PJL SET RET=");
      pjl_append(out, v);
    }
  }
  if (p.biasVolt) {
    // Index 0 is never used, since biasVolt is non-zero here. Values 1 to 4 give MODE1 to MODE4,
    // and anything above 4 gives MODE1.
    static const char* const kVolt[] = {"MODE1\n", "MODE1\n", "MODE2\n", "MODE3\n", "MODE4\n"};
    pjl_append(out, "@PJL SET TRANSFERVOLT=");
    pjl_append(out, p.biasVolt <= 4 ? kVolt[p.biasVolt] : kVolt[1]);
  }
  if (p.biasMode == 0) pjl_appendf(out, "@PJL SET DENSITY=%d\n", static_cast<int>(p.biasValue));
  if ((p.printerCaps & 0x20) && p.ErrorPrint <= 1)
    pjl_append(out, p.ErrorPrint ? "@PJL SET ERRORPRINT=ON\n" : "@PJL SET ERRORPRINT=OFF\n");
}

// The resolution rows: PJL value lines and the PCL pair, by case.
struct ResolutionCase {
  const char* pjl;
  const char* unit;
  const char* raster;
};

// Capability 0x2, or any request under 600, gives 300 units, with raster 150 or 75 when asked and
// 300 otherwise. For 1200, deviceCaps 0x20000 without 0x8000000 gives 600 with RAS1200MODE=ON;
// otherwise 0x40000 gives a full 1200; otherwise 600 with RAS1200MODE=TRUE and a 1200 unit. Any
// other value of 600 or more, such as 800, gives 600.
ResolutionCase resolution_case(const DriverDevmode& s, LONG r) {
  DWORD dc = s.priv.deviceCaps;
  if ((s.priv.printerCaps & 0x2) || r < 600) {
    const char* raster = r == 150 ? "\x1b*t150R" : r == 75 ? "\x1b*t75R" : "\x1b*t300R";
    return {"300\n", "\x1b&u300D", raster};
  }
  if (r == 1200) {
    if ((dc & 0x20000) && !(dc & 0x8000000))
      return {"600\n@PJL SET RAS1200MODE=ON\n", "\x1b&u600D", "\x1b*t600R"};
    if (dc & 0x40000) return {"1200\n", "\x1b&u1200D", "\x1b*t1200R"};
    return {"600\n@PJL SET RAS1200MODE=TRUE\n", "\x1b&u1200D", "\x1b*t600R"};
  }
  return {"600\n", "\x1b&u600D", "\x1b*t600R"};
}

}  // namespace

LONG pcl_sleep_value(const DriverDevmode& s) {
  switch (s.priv.sleepMode) {
    case 0: {
      // The low 16 bits are read as signed, so 0x8000 or 0xFFFF give -1 and no sleep lines.
      SHORT v = static_cast<SHORT>(s.priv.autoSleepTime);
      return v < 0 ? -1 : v;
    }
    case 2:
      return 0;
    case 3:
      return s.priv.sleepTime;
    default:
      return -1;
  }
}

// Takes the first that applies. First, the storage job name when 0x100 and 0x200 are both set and
// it is not empty. Next, the processor's stored name when 0x100 is set, that name is not empty and
// extraFlags 0x4 is clear. Otherwise the document name, where null gives "". Each is cut to 80
// characters.
void pjl_job_name(const DriverDevmode& s, const WCHAR* documentName, char* out,
                  std::size_t outSize) {
  const PrivateSettings& p = s.priv;
  if (has(p.mopyFlags, 0x300) && p.MopyJob[0]) {
    pjl_name_from_wide(p.MopyJob, 128, kJobNameChars, out, outSize);
  } else if ((p.mopyFlags & 0x100) && p.processor.storedJobName[0] && !(p.extraFlags & 0x4)) {
    pjl_name_from_wide(p.processor.storedJobName, 128, kJobNameChars, out, outSize);
  } else {
    pjl_name_from_wide(documentName, kJobNameChars, kJobNameChars, out, outSize);
  }
}

void pjl_eoj_name(const DriverDevmode& s, const WCHAR* documentName, char* out,
                  std::size_t outSize) {
  const PrivateSettings& p = s.priv;
  // Unlike the JOB NAME, 0x100 alone suffices here and the processor's stored name is never used,
  // so the two lines can name the job differently.
  if ((p.mopyFlags & 0x100) && p.MopyJob[0]) {
    pjl_name_from_wide(p.MopyJob, 128, kJobNameChars, out, outSize);
  } else {
    pjl_name_from_wide(documentName, kJobNameChars, kJobNameChars, out, outSize);
  }
}

// Appends to whatever `out` already holds, so the caller clears it first; the rows are written in
// the order the header lists them.
void build_pcl_job_header(const DriverDevmode& s, const PjlJobFacts& facts, PjlText* out) {
  pjl_append(out, kUel);
  pjl_append(out, "@PJL \n");
  collation_rows(s, out);
  hold_rows(s, out);
  char name[pjl_name_room(kJobNameChars)];
  // An empty document name is passed as null; pjl_name_from_wide gives "" for both.
  pjl_job_name(s, wide_empty(facts.documentName) ? nullptr : facts.documentName, name,
               sizeof name);
  pjl_append(out, "@PJL JOB NAME=\"");
  pjl_append(out, name);
  // This row alone ends in CR LF; the other rows end in LF.
  pjl_append(out, "\"\r\n");
  print_log_rows(s, facts, out);
  sleep_rows(s, out);
  paper_and_media_rows(s, out);
  engine_rows(s, out);
  pjl_append(out, "@PJL SET RESOLUTION=");
  pjl_append(out, resolution_case(s, facts.resolution).pjl);
  pjl_append(out, "@PJL ENTER LANGUAGE=PCL\n");
}

void pcl_resolution_pair(const DriverDevmode& s, LONG resolution, PjlText* out) {
  ResolutionCase c = resolution_case(s, resolution);
  pjl_append(out, c.unit);
  pjl_append(out, c.raster);
}

void build_pcl_end_of_job(const DriverDevmode& s, const WCHAR* documentName, bool copiesEscape,
                          PjlText* out) {
  if (copiesEscape) pjl_append(out, "\x1b~l01X");
  // The same condition as the card-list notice in the macro header: card list on and both the card
  // and save bits set.
  if (s.priv.printCardList && has(s.priv.macroMode, 0x3)) pjl_append(out, "\x1b\r!8P");
  char name[pjl_name_room(kJobNameChars)];
  pjl_eoj_name(s, documentName, name, sizeof name);
  pjl_append(out, kUel);
  pjl_append(out, "@PJL EOJ NAME=\"");
  pjl_append(out, name);
  pjl_append(out, "\"\r\n");
  pjl_append(out, kUel);
}

void build_hbp_job_header(const DriverDevmode& s, PjlText* out) {
  pjl_append(out, kUel);
  pjl_append(out, "@PJL\n");
  // Here sleepMode is read as bits. Bit 0x1, or printer capability 0x1, writes no defaults, and
  // 0x2 chooses OFF; sleepMode 2 writes OFF with the sleep time.
  if (!(s.priv.printerCaps & 0x1) && !(s.priv.sleepMode & 0x1)) {
    pjl_append(out, "@PJL DEFAULT AUTOSLEEP=");
    pjl_append(out, (s.priv.sleepMode & 0x2) ? "OFF\n" : "ON\n");
    pjl_appendf(out, "@PJL DEFAULT TIMEOUTSLEEP=%d\n", static_cast<int>(s.priv.sleepTime));
  }
  pjl_append(out, "@PJL ENTER LANGUAGE = HBP\n");
}

void build_hbp_end_of_job(const DriverDevmode& s, PjlText* out) {
  if (s.priv.sleepMode & 0x1) {
    pjl_append(out, "@X");
    return;
  }
  // Only the low byte of sleepTime is sent, so 300 becomes 44. The bytes go through
  // pjl_append_bytes because that byte may be 0, where pjl_append's strlen would stop.
  const BYTE bytes[5] = {'@', 'T', static_cast<BYTE>(s.priv.sleepTime & 0xFF), '@', 'X'};
  pjl_append_bytes(out, bytes, sizeof bytes);
}

void pcl_duplex_row(const DriverDevmode& s, PjlText* out) {
  if (!(s.dm.dmFields & DM_DUPLEX)) return;
  const PrivateSettings& p = s.priv;
  // The unit is used when MDuplex has 0x200 and either traySeparateMode is 0 or extraFlags has
  // 0x200. It then writes dmDuplex - 1, so DMDUP_VERTICAL (2) gives 1; otherwise it writes 0.
  bool unit = (p.MDuplex & 0x200) && (p.traySeparateMode == 0 || (p.extraFlags & 0x200));
  pjl_appendf(out, "\x1b&l%dS", unit ? s.dm.dmDuplex - 1 : 0);
}

void pcl_copies_rows(const DriverDevmode& s, bool spooledToFile, bool copiesEscape,
                     PjlText* out) {
  bool printerCopies = s.dm.dmCollate == 0 && !(s.priv.storageFlags & 0x80) && !spooledToFile;
  pjl_appendf(out, "\x1b&l%dX", printerCopies ? static_cast<int>(s.dm.dmCopies) : 1);
  // dmCopies % 100 is padded to two digits: 123 gives "23" and 5 gives "05".
  if (copiesEscape) pjl_appendf(out, "\x1b~l%02dX", static_cast<int>(s.dm.dmCopies % 100));
}
