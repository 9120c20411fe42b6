// The PJL job header of a PCL job and the end of job of both languages,
// composed as text from the settings record and the facts of the job. The
// device context's job code (job_header.h) writes them; keeping them
// pure lets every row's rule be checked against the settings alone.
//
// PCL header, in order: UEL, "@PJL", collation and copies, reprint and
// hold, JOB NAME, four PRINTLOG items, sleep lines, ECONOMODE, fixed A4
// paper, MEDIATYPE, LANG, PAPER, PAGEPROTECT, RET, TRANSFERVOLT, DENSITY,
// ERRORPRINT, RESOLUTION and "@PJL ENTER LANGUAGE=PCL". After the language
// entry the job code switches spooling and sends the PCL unit and raster
// resolution pair (pcl_resolution_pair).
#pragma once

#include "common/settings/driver_devmode.h"
#include "engine/eng_time.h"
#include "job/pjl_text.h"

struct PjlJobFacts {
  const WCHAR* documentName;  // null or NUL-terminated
  ENG_TIME_FIELDS time;       // the local time of the job
  LONG resolution;            // dmPrintQuality after derivation
};

// Rows up to and including "@PJL ENTER LANGUAGE=PCL\n".
void build_pcl_job_header(const DriverDevmode& s, const PjlJobFacts& facts, PjlText* out);

// The PCL unit and raster resolution for `resolution` ("\e&u600D\e*t600R").
void pcl_resolution_pair(const DriverDevmode& s, LONG resolution, PjlText* out);

// The sleep value of the PCL header: -1 when no sleep lines are written.
LONG pcl_sleep_value(const DriverDevmode& s);

// The job name of the JOB NAME line (sanitised, at most 80 characters).
void pjl_job_name(const DriverDevmode& s, const WCHAR* documentName, char* out,
                  std::size_t outSize);
// The name of the EOJ line.
void pjl_eoj_name(const DriverDevmode& s, const WCHAR* documentName, char* out,
                  std::size_t outSize);

// PCL end of job: the owed copies reset, the card list, and the EOJ line
// between two UELs.
void build_pcl_end_of_job(const DriverDevmode& s, const WCHAR* documentName, bool copiesEscape,
                          PjlText* out);

// HBP job header up to and including "@PJL ENTER LANGUAGE = HBP\n".
void build_hbp_job_header(const DriverDevmode& s, PjlText* out);
// HBP end of job: "@X", or "@T", the sleep time's low byte, "@X".
void build_hbp_end_of_job(const DriverDevmode& s, PjlText* out);

// Whether the job asks the printer to hold it (secure or public print).
inline bool job_is_held(const DriverDevmode& s) {
  WORD f = s.priv.mopyFlags;
  return (f & 0x100) && ((f & 7) == 1 || (f & 7) == 2);
}

// Rows after the page setup, unless a macro is being saved: the duplex
// command "\e&l#S" (when dmFields has DM_DUPLEX) and the copies command
// "\e&l#X" (the copies when the printer makes them: dmCollate 0, the
// printer does not collate and the job is not spooled to file; else 1),
// then "\e~l" with the last two digits of dmCopies when `copiesEscape`.
void pcl_duplex_row(const DriverDevmode& s, PjlText* out);
void pcl_copies_rows(const DriverDevmode& s, bool spooledToFile, bool copiesEscape,
                     PjlText* out);
