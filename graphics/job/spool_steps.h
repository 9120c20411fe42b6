// The steps of the job that belong to the spool file (driver-made copies,
// HBP page copies and manual duplex): creating the temp file, its records,
// replaying copies from it and the manual-duplex bookkeeping. The job and
// band code call them at their places in the flow; until the spool-file
// work fills them in, no temp file can be created, so spooling is off for
// every job and the other steps have nothing to do.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

// Creates the empty temp file; FALSE when it cannot be had.
BOOL spool_create_temp_file(DriverPdev* pdev);
// Deletes the temp file, if there is one, and forgets it.
void spool_delete_temp_file(DriverPdev* pdev);
// Resets the manual-duplex side and group bookkeeping of a new document.
void spool_reset_duplex_bookkeeping(DriverPdev* pdev);
// Prepares the manual-duplex state when a document asks for it.
void spool_prepare_manual_duplex(DriverPdev* pdev);
// The side bookkeeping for the sheet about to start.
void spool_sheet_bookkeeping(DriverPdev* pdev);
// Manual duplex in PCL: the per-page preamble of a self-contained sheet.
void spool_duplex_page_preamble(DriverPdev* pdev);
// After the language entry: close the header chunk.
void spool_header_end_record(DriverPdev* pdev);
// After a page's eject: the page record and the copy-replay step.
void spool_page_end(DriverPdev* pdev);
// At the end of the document: the collated or paired copy replay.
void spool_replay_document(DriverPdev* pdev);
// Manual duplex: the end-of-document record.
void spool_end_document_record(DriverPdev* pdev);
// Manual duplex: the printer-information record (0x80000003) with the
// port name read from the port mapping (may be empty).
void spool_printer_info_record(DriverPdev* pdev, const WCHAR* portName);
// Manual duplex: the file-name record (0x80000004).
void spool_file_name_record(DriverPdev* pdev);
// Whether a temp-file write failed in this job.
bool spool_write_failed(const DriverPdev* pdev);
