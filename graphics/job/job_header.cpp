// The job header and end of job written on a device context.
#include "job/job_header.h"

#include "engine/eng_time.h"
#include "job/macro_steps.h"
#include "job/pjl_header.h"
#include "job/spool_steps.h"
#include "job/text_steps.h"
#include "output/output_stream.h"
#include "page/page_setup.h"
#include "pdev/driver_pdev.h"
#include "pdev/settings_derivation.h"

namespace {

void write_text(DriverPdev* pdev, const PjlText& t) { output_write(pdev, t.data, t.length); }

bool saving_macro(const DriverPdev* pdev) { return (pdev->settings.priv.macroMode & 0x80) != 0; }

}  // namespace

void spool_switch(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  if (!spool.spoolToFile) return;
  // Flushed before the target changes, so the bytes already buffered go only to the target they
  // were written for.
  output_flush(pdev);
  // The end-of-header record is written to the temp file only when the driver collates or does
  // manual duplex.
  if (spool.tempFileExists && (spool.driverCollation || spool.manualDuplex))
    spool_header_end_record(pdev);
  // Manual duplex sends the body to the temp file alone; other spooling to file sends it to both
  // the spooler and the file.
  pdev->out.target = spool.manualDuplex ? OUTPUT_TARGET_FILE : OUTPUT_TARGET_BOTH;
}

void write_pcl_job_header(DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  PjlJobFacts facts{};
  facts.documentName = pdev->documentName;
  EngQueryLocalTime(&facts.time);
  // The job time is kept in the device context as well as handed to the header builder.
  pdev->marks.jobTime = facts.time;
  facts.resolution = s.dm.dmPrintQuality;
  PjlText text;
  pjl_clear(&text);
  build_pcl_job_header(s, facts, &text);
  write_text(pdev, text);
  // Switched right after the PJL header, so the resolution pair, page setup and everything after
  // them count as body.
  spool_switch(pdev);

  pjl_clear(&text);
  pcl_resolution_pair(s, s.dm.dmPrintQuality, &text);
  write_text(pdev, text);
  pcl_page_setup(pdev, 1);

  pjl_clear(&text);
  pcl_duplex_row(s, &text);
  write_text(pdev, text);
  // While a macro is being saved, the resolution pair is sent again after the macro header in
  // place of the copies rows.
  if (saving_macro(pdev)) {
    macro_header(pdev);
    pjl_clear(&text);
    pcl_resolution_pair(s, s.dm.dmPrintQuality, &text);
    write_text(pdev, text);
  } else {
    pjl_clear(&text);
    pcl_copies_rows(s, pdev->spool.spoolToFile != 0, pdev->copiesEscape != 0, &text);
    write_text(pdev, text);
  }
  if (s.priv.gmode) {
    hpgl_initialise(pdev);
  } else if (saving_macro(pdev) && !pdev->landscapeSwap) {
    output_write_string(pdev, "\x1b*r0F");
  }
  // Marks that an end of job is now owed; write_end_of_job checks and clears this flag.
  pdev->jobFlags |= JOB_HEADER_SENT;
}

void write_hbp_job_header(DriverPdev* pdev) {
  output_flush(pdev);
  // Output is enabled only for the header's bytes and disabled again after the final flush.
  pdev->out.outputEnabled = 1;
  PjlText text;
  pjl_clear(&text);
  build_hbp_job_header(pdev->settings, &text);
  write_text(pdev, text);
  spool_switch(pdev);
  hbp_page_parameters(pdev);
  if (pdev->settings.priv.printerCaps & 0x80) hbp_page_setup(pdev, 1);
  output_flush(pdev);
  pdev->jobFlags |= JOB_HEADER_SENT;
  pdev->out.outputEnabled = 0;
}

void write_end_of_job(DriverPdev* pdev) {
  // Without a sent header nothing is written, and clearing the flag below makes a repeated call
  // write nothing.
  if (!(pdev->jobFlags & JOB_HEADER_SENT)) return;
  PjlText text;
  pjl_clear(&text);
  if (pdev_is_pcl(pdev)) {
    build_pcl_end_of_job(pdev->settings, pdev->documentName, pdev->copiesEscape != 0, &text);
  } else {
    build_hbp_end_of_job(pdev->settings, &text);
  }
  write_text(pdev, text);
  pdev->jobFlags &= ~JOB_HEADER_SENT;
}

void write_resolution_change(DriverPdev* pdev) {
  LONG r = pdev->settings.dm.dmPrintQuality;
  if (!pdev_is_pcl(pdev)) {
    // The HBP record's third byte is 5 for 300 dpi, 10 for 150 dpi and 0 for any other resolution.
    const BYTE record[3] = {'@', 'L', static_cast<BYTE>(r == 300 ? 5 : r == 150 ? 10 : 0)};
    output_write(pdev, record, sizeof record);
    return;
  }
  // The pair a fresh job's header would send for these settings: a reset
  // to 1200 dpi must not leave the printer reading 1200-dpi raster at 600.
  PjlText text;
  pjl_clear(&text);
  pcl_resolution_pair(pdev->settings, r, &text);
  write_text(pdev, text);
}
