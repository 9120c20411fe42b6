// The steps of the job that belong to the spool file (driver-made copies,
// HBP page copies and manual duplex): creating the temp file, closing its
// chunks at their places in the flow, replaying copies from it, the
// manual-duplex sheet bookkeeping and the records handed to the second
// pass. The job and band code call them; the file itself is
// job/spool_file.h.
//
// Every step that cannot do its part fails the job: it sets the
// write-error bit and deletes the temp file, so no copy goes missing and
// no half-written file is handed on.
#pragma once

#include "kernel/windef.h"

struct DriverPdev;

// Creates the empty temp file; FALSE (last error set) when it cannot be had.
BOOL spool_create_temp_file(DriverPdev* pdev);
// Deletes the temp file, if there is one, and forgets it.
void spool_delete_temp_file(DriverPdev* pdev);
// Fails the job: the write-error bit, the temp file deleted.
void spool_fail(DriverPdev* pdev);
// Resets the manual-duplex side and group bookkeeping of a new document.
void spool_reset_duplex_bookkeeping(DriverPdev* pdev);
// Prepares the manual-duplex state when a document asks for it.
void spool_prepare_manual_duplex(DriverPdev* pdev);
// The side bookkeeping for the sheet about to start.
void spool_sheet_bookkeeping(DriverPdev* pdev);
// Manual duplex: the per-page preamble of a self-contained sheet (PCL or
// HBP by the language).
void spool_duplex_page_preamble(DriverPdev* pdev);
// After the language entry: close the header chunk.
void spool_header_end_record(DriverPdev* pdev);
// After a page's eject: the page record and the copy-replay step. With
// N-up only a completed sheet (its eject not deferred) is recorded.
void spool_page_end(DriverPdev* pdev);
// After an N-up sheet sent before it was full: its record and copies.
void spool_sheet_end(DriverPdev* pdev);
// At the end of the document, target the spooler: the collated copies, or
// the last page or pair of a paired copy replay.
void spool_replay_document(DriverPdev* pdev);
// Manual duplex: the end-of-document record.
void spool_end_document_record(DriverPdev* pdev);
// Manual duplex: the printer-information record (0x80000003) with the
// port name read from the port mapping (may be empty). FALSE when the
// printer cannot be read or the file written (the job has failed).
BOOL spool_printer_info_record(DriverPdev* pdev, const WCHAR* portName);
// Manual duplex: the file-name record (0x80000004).
BOOL spool_file_name_record(DriverPdev* pdev);
// Whether a temp-file write failed in this job.
bool spool_write_failed(const DriverPdev* pdev);
