// The job's framing bytes on a device context: the PCL job header of the
// first page, the HBP job header sent with the first band, the spool
// switch after the language entry, and the end of job owed once a header
// was sent. The texts come from pjl_header.h.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

// PCL: PJL header, spool switch, unit and resolution, page setup (mode 1),
// duplex, macro header or copies, HP-GL/2 initialisation or "\e*r0F".
void write_pcl_job_header(DriverPdev* pdev);
// HBP: flushes and enables output, writes the PJL part, the spool switch,
// the page parameters and page setup, flushes and disables output.
void write_hbp_job_header(DriverPdev* pdev);
// The end of job of the printer's language when a header was sent.
void write_end_of_job(DriverPdev* pdev);
// After the language entry: the header reaches the printer once, only the
// body goes into the temp file.
void spool_switch(DriverPdev* pdev);
// The unit and raster resolution after a reset changed the resolution:
// in PCL the same pair the job header sends for the new settings.
void write_resolution_change(DriverPdev* pdev);
