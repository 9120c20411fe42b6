// The spool-file steps of the job (spool_steps.h): the chunks closed at
// their places, the copies replayed from the file, and the records of the
// manual-duplex hand-off. The sheet bookkeeping and preambles of manual
// duplex are duplex_sheets.cpp.
//
// Chunks of a job:
//   manual duplex      header, page 1 .. n, end, printer information, path
//   driver collation   header, page 1 .. n; replayed at the end of the
//                      document after an end of job, once per extra copy
//   copy replay (HBP)  page n only: replayed at its end, then the file is
//                      emptied; in pairs, pages n - 1 and n after the
//                      second side of a sheet
#include "job/spool_steps.h"

#include <cstring>

#include "job/pjl_header.h"
#include "job/pjl_names.h"
#include "job/pjl_text.h"
#include "job/spool_file.h"
#include "kernel/errors.h"
#include "kernel/memory.h"
#include "kernel/strings.h"
#include "output/output_stream.h"
#include "output/temp_file_target.h"
#include "pdev/driver_pdev.h"
#include "pdev/settings_derivation.h"
#include "spooler/winspool.h"

namespace {

// An empty HBP page: the back of a sheet that has no second page.
constexpr BYTE kEmptyHbpPage[8] = {'@', 'G', 0x00, 0x00, 0x01, 0xFF, '@', 'F'};

// The end of job's name length (pjl_eoj_name).
constexpr std::size_t kEojNameChars = 80;

bool spooling(const DriverPdev* pdev) {
  return pdev->spool.spoolToFile && pdev->spool.tempFileExists &&
         !(pdev->jobFlags & JOB_WRITE_ERROR);
}

DWORD extra_copies(const DriverPdev* pdev) {
  const LONG copies = pdev->settings.dm.dmCopies;
  return copies > 1 ? static_cast<DWORD>(copies - 1) : 0;
}

bool checked(DriverPdev* pdev, BOOL ok) {
  if (!ok) spool_fail(pdev);
  return ok != FALSE;
}

// Whether page (or N-up sheet) `index`, counted from 0, is printed on the
// second side of its sheet: the parity of the duplex unit's back side,
// where with a separate first tray the first sheet is single.
bool second_side(const DriverPdev* pdev, DWORD index) {
  const PrivateSettings& p = pdev->settings.priv;
  const bool plain = p.traySeparateMode == 0 || (p.extraFlags & 0x200);
  return plain ? (index & 1) != 0 : (index >= 2 && !(index & 1));
}

bool replay_pair(DriverPdev* pdev, DWORD second, DWORD times) {
  for (DWORD i = 0; i < times; ++i) {
    if (!spool_file_replay(pdev, second - 1, 1) || !spool_file_replay(pdev, second, 1))
      return false;
  }
  return true;
}

// Copies of the page just recorded: at once, or with the pair's second side.
void copy_step(DriverPdev* pdev, DWORD number) {
  SpoolState& spool = pdev->spool;
  const DWORD times = extra_copies(pdev);
  if (spool.copyReplayPairs) {
    if (number < 2 || !second_side(pdev, number - 1)) return;
    if (!checked(pdev, replay_pair(pdev, number, times))) return;
  } else if (!checked(pdev, spool_file_replay(pdev, number, times))) {
    return;
  }
  if (!checked(pdev, spool_file_truncate(pdev))) return;
  spool.copiedThrough = number;
}

void record_page(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  if (!spooling(pdev)) return;
  const DWORD number = pdev->pagesPerSheet ? spool.recordCounter++ : pdev->pageNumber;
  if (!checked(pdev, spool_file_close_chunk(pdev, number))) return;
  spool.lastPage = number;
  if (spool.copyReplay) copy_step(pdev, number);
}

bool write_and_flush(DriverPdev* pdev, const void* bytes, DWORD length) {
  return output_write(pdev, bytes, length) && output_flush(pdev);
}

// The end of one copy's printer job, so the next copy starts a job of its
// own with the header replayed. The name is the end of job's, so that the
// printer pairs it with the header's job.
bool end_copy_job(DriverPdev* pdev) {
  PjlText text;
  pjl_clear(&text);
  if (pdev_is_pcl(pdev)) {
    char name[pjl_name_room(kEojNameChars)];
    pjl_eoj_name(pdev->settings, pdev->documentName, name, sizeof name);
    pjl_append(&text, "\x1b%-12345X@PJL EOJ NAME=\"");
    pjl_append(&text, name);
    pjl_append(&text, "\"\r\n\x1b%-12345X");
  } else {
    pjl_append(&text, "@X");
  }
  return write_and_flush(pdev, text.data, text.length);
}

void collated_copies(DriverPdev* pdev) {
  const SpoolState& spool = pdev->spool;
  const DWORD pages = pdev->pagesPerSheet ? spool.recordCounter - 1 : pdev->pageNumber;
  for (DWORD copy = 0; copy < extra_copies(pdev); ++copy) {
    if (!end_copy_job(pdev) || !checked(pdev, spool_file_replay(pdev, SPOOL_CHUNK_HEADER, 1)))
      return;
    for (DWORD page = 1; page <= pages; ++page)
      if (!checked(pdev, spool_file_replay(pdev, page, 1))) return;
  }
}

// The last page of a paired replay whose copies are still owed: a lone
// front gets an empty back, each copy too; a finished pair is replayed.
void last_pair(DriverPdev* pdev) {
  const SpoolState& spool = pdev->spool;
  const DWORD last = spool.lastPage;
  if (last == 0 || last <= spool.copiedThrough) return;
  const DWORD times = extra_copies(pdev);
  if (last >= 2 && second_side(pdev, last - 1)) {
    checked(pdev, replay_pair(pdev, last, times));
    return;
  }
  if (!write_and_flush(pdev, kEmptyHbpPage, sizeof kEmptyHbpPage)) return;
  for (DWORD i = 0; i < times; ++i) {
    if (!checked(pdev, spool_file_replay(pdev, last, 1))) return;
    if (!write_and_flush(pdev, kEmptyHbpPage, sizeof kEmptyHbpPage)) return;
  }
}

// Appends a NUL-terminated wide string; returns the next position.
BYTE* put_wide(BYTE* at, const WCHAR* text, std::size_t chars) {
  if (chars) std::memcpy(at, text, chars * sizeof(WCHAR));
  std::memset(at + chars * sizeof(WCHAR), 0, sizeof(WCHAR));
  return at + (chars + 1) * sizeof(WCHAR);
}

// The duplex dialog library: the print processor file with its
// three-letter extension replaced by "DLL"; empty without one.
void dialog_library(const PrivateSettings& p, WCHAR* out, std::size_t cap) {
  constexpr std::size_t kChars = sizeof p.printProcessorFile / sizeof(WCHAR);
  const std::size_t n = kl_wcsnlen(p.printProcessorFile, kChars);
  out[0] = 0;
  if (n < 5 || n + 1 > cap || p.printProcessorFile[n - 4] != u'.') return;
  std::memcpy(out, p.printProcessorFile, (n - 3) * sizeof(WCHAR));
  out[n - 3] = u'D';
  out[n - 2] = u'L';
  out[n - 1] = u'L';
  out[n] = 0;
}

PRINTER_INFO_2W* read_printer(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return nullptr;
  auto* info = static_cast<PRINTER_INFO_2W*>(LocalAlloc(LPTR, needed));
  if (info && GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed))
    return info;
  if (info) LocalFree(info);
  return nullptr;
}

std::size_t wide_length(const WCHAR* s) { return s ? kl_wcsnlen(s, 32767) : 0; }

}  // namespace

BOOL spool_create_temp_file(DriverPdev* pdev) { return spool_file_create(pdev); }

void spool_delete_temp_file(DriverPdev* pdev) { spool_file_delete(pdev); }

void spool_fail(DriverPdev* pdev) {
  const DWORD error = GetLastError();
  pdev->jobFlags |= JOB_WRITE_ERROR;
  temp_file_drop(pdev);
  SetLastError(error);
}

void spool_header_end_record(DriverPdev* pdev) {
  if (spooling(pdev)) checked(pdev, spool_file_close_chunk(pdev, SPOOL_CHUNK_HEADER));
}

void spool_page_end(DriverPdev* pdev) {
  // An N-up sheet is recorded once, when it is complete.
  if (pdev->pagesPerSheet && (pdev->jobFlags & JOB_EJECT_DEFERRED)) return;
  // A poster page is recorded after its last tile.
  if (pdev->posterTiles && !pdev->band.posterSurface &&
      pdev->band.tileIndex < pdev->posterTiles)
    return;
  record_page(pdev);
}

void spool_sheet_end(DriverPdev* pdev) { record_page(pdev); }

void spool_replay_document(DriverPdev* pdev) {
  if (!spooling(pdev)) return;
  if (pdev->spool.driverCollation) {
    collated_copies(pdev);
  } else if (pdev->spool.copyReplayPairs) {
    last_pair(pdev);
  }
}

void spool_end_document_record(DriverPdev* pdev) {
  if (spooling(pdev)) checked(pdev, spool_file_close_chunk(pdev, SPOOL_CHUNK_END));
}

BOOL spool_printer_info_record(DriverPdev* pdev, const WCHAR* portName) {
  if (!spooling(pdev)) return FALSE;
  PRINTER_INFO_2W* info = read_printer(pdev->printer);
  if (!info) {
    // Without the printer the second pass could not print the file.
    spool_fail(pdev);
    return FALSE;
  }
  WCHAR library[32];
  dialog_library(pdev->settings.priv, library, 32);
  const WCHAR* port = portName && portName[0] ? portName : info->pPortName;
  const WCHAR* texts[4] = {info->pPrinterName, pdev->documentName, port, library};
  std::size_t bytes = sizeof(DWORD);
  for (const WCHAR* t : texts) bytes += (wide_length(t) + 1) * sizeof(WCHAR);
  auto* payload = static_cast<BYTE*>(LocalAlloc(LPTR, bytes));
  BOOL ok = FALSE;
  if (payload) {
    const DWORD one = 1;
    std::memcpy(payload, &one, sizeof one);
    BYTE* at = payload + sizeof one;
    for (const WCHAR* t : texts) at = put_wide(at, t, wide_length(t));
    ok = spool_file_add_chunk(pdev, SPOOL_CHUNK_PRINTER_INFO, payload,
                              static_cast<DWORD>(bytes));
    LocalFree(payload);
  }
  LocalFree(info);
  return checked(pdev, ok) ? TRUE : FALSE;
}

BOOL spool_file_name_record(DriverPdev* pdev) {
  if (!spooling(pdev)) return FALSE;
  const SpoolState& spool = pdev->spool;
  constexpr std::size_t kChars = sizeof spool.tempFileName / sizeof(WCHAR);
  const std::size_t n = kl_wcsnlen(spool.tempFileName, kChars - 1);
  return checked(pdev, spool_file_add_chunk(pdev, SPOOL_CHUNK_FILE_NAME, spool.tempFileName,
                                            static_cast<DWORD>((n + 1) * sizeof(WCHAR))))
             ? TRUE
             : FALSE;
}

bool spool_write_failed(const DriverPdev* pdev) { return pdev->spool.writeFailed != 0; }
