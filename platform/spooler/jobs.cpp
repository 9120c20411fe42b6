// Jobs: the raw-job calls that deliver a job's bytes to the printer's port,
// and GetJobW.
//
// A handle holds at most one job:
//   none   --StartDocPrinterW-->  open   job row added (spooling, owned by
//                                        this process), temp file
//                                        "<output>.~job<id>" created beside
//                                        the port file; a read-only store
//                                        gives a job without a row
//   open   --StartPagePrinter-->  in page
//   in page--EndPagePrinter--->   open   page counted
//   open   --WritePrinter------>  open   bytes appended to the temp file
//   open   --EndDocPrinter or ClosePrinter--> none: the temp file is renamed
//          over the output, so the port file holds this job whole; the row
//          is removed (kept as printed with KEEPPRINTEDJOBS)
//   open   --AbortPrinter------>  none: temp file and row removed, the port
//          file keeps what it held
//   open   --the process dies-->  the next OpenPrinterW of the printer
//          removes the row and the temp file (dead_jobs.cpp)
// With KL_PORT_APPEND=1 in the environment (read at StartDocPrinterW, and
// inherited by child processes) a finished job is added to the end of its
// output instead of replacing it, as a printer takes one job after another:
// the passes of a manual two-sided job then stay in the port in order.
// Faults for tests: KlFault::SpoolerWrite fails a WritePrinter,
// KlFault::SpoolerWriteShort writes half and still returns TRUE, and
// KlFault::SpoolerGetJob fails GetJobW.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "kernel/fault.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"
#include "kernel/system_config.h"
#include "registry/host_path.h"
#include "registry/store.h"
#include "spooler/spooler_internal.h"

using namespace kl::spool;
using kl::store::Mode;
using kl::store::Stmt;

namespace {

constexpr char16_t kDevicePortFolder[] = u"C:\\ports";
// Ids of jobs that have no row, far above any the table hands out.
constexpr DWORD kUnrecordedJobIds = 0x7FFF0000;

bool is_windows_path(const std::u16string& s) {
  if (s.find(u'\\') != std::u16string::npos) return true;
  return s.size() >= 3 && s[1] == u':' && (s[2] == u'/' || s[2] == u'\\');
}

// Where a job's bytes go: a path port is the file itself; a device port
// writes to C:\ports\<device>.prn; "NUL" discards.
DWORD output_path(const std::u16string& port, std::string* out, bool* discard) {
  *discard = false;
  if (same_name(port, u"NUL") || same_name(port, u"NUL:")) {
    *discard = true;
    return ERROR_SUCCESS;
  }
  std::u16string win = port;
  if (!is_windows_path(port)) {
    std::u16string device = port;
    while (!device.empty() && device.back() == u':') device.pop_back();
    if (device.empty()) return ERROR_INVALID_PARAMETER;
    for (auto& c : device)
      if (c < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos) c = u'_';
    kl::store::make_dirs(kl::store::host_path(kDevicePortFolder));
    win = std::u16string(kDevicePortFolder) + u"\\" + device + u".prn";
  }
  DWORD saved = GetLastError();
  if (!kl_resolve_path(win.c_str(), *out)) {
    DWORD rc = GetLastError();
    SetLastError(saved);
    return rc ? rc : ERROR_PATH_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

DWORD remove_job_row(DWORD id) {
  return kl::store::transact(Mode::Write, [&](sqlite3* db) {
    Stmt q(db, "DELETE FROM jobs WHERE id = ?1");
    q.bind(1, id);
    int rc = q.step();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(rc, Mode::Write);
  });
}

DWORD save_progress(const OpenJob& job, DWORD status) {
  return kl::store::transact(Mode::Write, [&](sqlite3* db) {
    Stmt q(db, "UPDATE jobs SET pages = ?2, size = ?3, status = ?4 WHERE id = ?1");
    q.bind(1, job.id).bind(2, job.pages).bind(3, static_cast<std::int64_t>(job.bytes)).bind(4, status);
    int rc = q.step();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(rc, Mode::Write);
  });
}

// The job's output and the temporary file beside it named by `tag`.
DWORD place_job(const DOC_INFO_1W& doc, const PrinterRow& row, const std::string& tag, OpenJob* job) {
  std::u16string target = doc.pOutputFile && *doc.pOutputFile ? std::u16string(doc.pOutputFile) : row.port;
  DWORD rc = output_path(target, &job->output_path, &job->discard);
  if (rc == ERROR_SUCCESS && !job->discard) job->temp_path = job->output_path + ".~job" + tag;
  return rc;
}

// Adds the job's row, owned by this process and naming its temporary file,
// so that the job can be cleared away should the process die.
DWORD add_job_row(std::int64_t printer, const DOC_INFO_1W& doc, const std::u16string& datatype, OpenJob* job) {
  return kl::store::transact(Mode::Write, [&](sqlite3* db) {
    PrinterRow row;
    DWORD r = load_printer(db, printer, &row);
    if (r != ERROR_SUCCESS) return r;
    Stmt q(db,
           "INSERT INTO jobs(printer, document, datatype, output, user, machine, status, submitted,"
           " owner_pid, owner_start) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    q.bind(1, row.id).bind(2, std::u16string(doc.pDocName ? doc.pDocName : u""));
    q.bind(3, datatype.empty() ? row.datatype : datatype);
    q.bind(4, std::u16string(doc.pOutputFile ? doc.pOutputFile : u""));
    q.bind(5, kl_user_name()).bind(6, u"\\\\" + kl_computer_name());
    q.bind(7, static_cast<std::int64_t>(JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING));
    q.bind(8, static_cast<std::int64_t>(std::time(nullptr)));
    q.bind(9, static_cast<std::int64_t>(::getpid())).bind_text(10, kl::spool::process_start(::getpid()));
    int s = q.step();
    if (s != SQLITE_DONE) return kl::store::error_from_sqlite(s, Mode::Write);
    job->id = static_cast<DWORD>(sqlite3_last_insert_rowid(db));
    r = place_job(doc, row, std::to_string(job->id), job);
    if (r != ERROR_SUCCESS) return r;
    Stmt temp(db, "UPDATE jobs SET temp_path = ?2 WHERE id = ?1");
    temp.bind(1, job->id).bind_text(2, job->temp_path);
    s = temp.step();
    return s == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(s, Mode::Write);
  });
}

// A read-only store cannot queue the job, but its bytes can still reach
// the output: the job runs without a row, with an id of its own range and
// a temporary file named after this process.
DWORD start_unrecorded_job(std::int64_t printer, const DOC_INFO_1W& doc, OpenJob* job) {
  static std::atomic<DWORD> next{0};
  PrinterRow row;
  DWORD rc = kl::store::transact(Mode::Read, [&](sqlite3* db) { return load_printer(db, printer, &row); });
  if (rc != ERROR_SUCCESS) return rc;
  job->recorded = false;
  job->id = kUnrecordedJobIds + ++next;
  return place_job(doc, row, std::to_string(::getpid()) + "-" + std::to_string(job->id), job);
}

// The handle and its open job, or a failure with ERROR_SPL_NO_STARTDOC.
bool job_of(HANDLE hPrinter, PrinterHandle* h) {
  if (!check_handle(hPrinter, 0, h)) return false;
  if (!h->job) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return false;
  }
  return true;
}

bool append_mode() {
  const char* v = std::getenv("KL_PORT_APPEND");
  return v && std::strcmp(v, "1") == 0;
}

// Adds the bytes of `from` to the end of `to` (created when missing).
DWORD append_file(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return kl_error_from_errno(errno);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (out < 0) {
    const DWORD rc = kl_error_from_errno(errno);
    ::close(in);
    return rc;
  }
  DWORD rc = ERROR_SUCCESS;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) rc = kl_error_from_errno(errno);
    if (n <= 0) break;
    rc = kl_write_all(out, buf, static_cast<size_t>(n));
    if (rc != ERROR_SUCCESS) break;
  }
  if (::close(out) != 0 && rc == ERROR_SUCCESS) rc = ERROR_WRITE_FAULT;
  ::close(in);
  return rc;
}

SYSTEMTIME system_time_of(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  return st;
}

}  // namespace

namespace kl::spool {

BOOL end_job(HANDLE hPrinter) {
  PrinterHandle h;
  if (!job_of(hPrinter, &h)) return FALSE;
  OpenJob job = *h.job;
  update_job(hPrinter, std::nullopt);
  DWORD rc = ERROR_SUCCESS;
  if (!job.discard) {
    if (::close(job.fd) != 0) rc = ERROR_WRITE_FAULT;
    if (rc == ERROR_SUCCESS && job.append) {
      rc = append_file(job.temp_path, job.output_path);
      if (rc == ERROR_SUCCESS) ::unlink(job.temp_path.c_str());
    } else if (rc == ERROR_SUCCESS && ::rename(job.temp_path.c_str(), job.output_path.c_str()) != 0) {
      rc = kl_error_from_errno(errno);
    }
    if (rc != ERROR_SUCCESS) ::unlink(job.temp_path.c_str());
  }
  if (!job.recorded) return result(rc);
  DWORD store_rc = kl::store::transact(Mode::Write, [&](sqlite3* db) {
    PrinterRow row;
    DWORD r = load_printer(db, h.printer, &row);
    bool keep = r == ERROR_SUCCESS && (row.attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
    if (keep) return save_progress(job, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
    return remove_job_row(job.id);
  });
  return result(rc != ERROR_SUCCESS ? rc : store_rc);
}

}  // namespace kl::spool

extern "C" DWORD StartDocPrinterW(HANDLE hPrinter, DWORD level, LPBYTE data) {
  PrinterHandle h;
  if (!check_handle(hPrinter, PRINTER_ACCESS_USE, &h)) return 0;
  if (h.server) return result(ERROR_INVALID_HANDLE), 0;
  if (level != 1) return result(ERROR_INVALID_LEVEL), 0;
  if (!data) return result(ERROR_INVALID_PARAMETER), 0;
  if (h.job) return result(ERROR_INVALID_PRINTER_STATE), 0;
  const auto& doc = *reinterpret_cast<const DOC_INFO_1W*>(data);
  std::u16string datatype = doc.pDatatype ? doc.pDatatype : u"";
  if (!datatype.empty() && !same_name(datatype, u"RAW")) return result(ERROR_INVALID_DATATYPE), 0;

  OpenJob job;
  job.append = append_mode();
  DWORD rc = add_job_row(h.printer, doc, datatype, &job);
  if (rc == ERROR_WRITE_PROTECT) rc = start_unrecorded_job(h.printer, doc, &job);
  if (rc != ERROR_SUCCESS) return result(rc), 0;
  if (!job.discard) {
    if (KlFaultHit(KlFault::FileOpen)) {
      rc = ERROR_ACCESS_DENIED;
    } else {
      job.fd = ::open(job.temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (job.fd < 0) rc = kl_error_from_errno(errno);
    }
  }
  if (rc != ERROR_SUCCESS) {
    if (job.recorded) remove_job_row(job.id);
    return result(rc), 0;
  }
  update_job(hPrinter, job);
  return job.id;
}

extern "C" BOOL StartPagePrinter(HANDLE hPrinter) {
  PrinterHandle h;
  if (!job_of(hPrinter, &h)) return FALSE;
  h.job->in_page = true;
  update_job(hPrinter, h.job);
  return TRUE;
}

extern "C" BOOL EndPagePrinter(HANDLE hPrinter) {
  PrinterHandle h;
  if (!job_of(hPrinter, &h)) return FALSE;
  if (h.job->in_page) ++h.job->pages;
  h.job->in_page = false;
  update_job(hPrinter, h.job);
  if (!h.job->recorded) return TRUE;
  return result(save_progress(*h.job, JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING));
}

extern "C" BOOL WritePrinter(HANDLE hPrinter, LPVOID buf, DWORD size, LPDWORD written) {
  if (!written) return result(ERROR_INVALID_PARAMETER);
  *written = 0;
  PrinterHandle h;
  if (!job_of(hPrinter, &h)) return FALSE;
  if (!buf && size) return result(ERROR_INVALID_PARAMETER);
  if (KlFaultHit(KlFault::SpoolerWrite)) return result(ERROR_WRITE_FAULT);
  DWORD take = KlFaultHit(KlFault::SpoolerWriteShort) ? size / 2 : size;
  if (!h.job->discard) {
    DWORD rc = kl_write_all(h.job->fd, static_cast<const BYTE*>(buf), take);
    if (rc != ERROR_SUCCESS) return result(rc);
  }
  h.job->bytes += take;
  update_job(hPrinter, h.job);
  *written = take;
  return TRUE;
}

extern "C" BOOL EndDocPrinter(HANDLE hPrinter) { return end_job(hPrinter); }

extern "C" BOOL AbortPrinter(HANDLE hPrinter) {
  PrinterHandle h;
  if (!job_of(hPrinter, &h)) return FALSE;
  update_job(hPrinter, std::nullopt);
  if (!h.job->discard) {
    ::close(h.job->fd);
    ::unlink(h.job->temp_path.c_str());
  }
  return h.job->recorded ? result(remove_job_row(h.job->id)) : TRUE;
}

extern "C" BOOL GetJobW(HANDLE hPrinter, DWORD jobId, DWORD level, LPBYTE buf, DWORD cb, LPDWORD needed) {
  PrinterHandle h;
  if (!check_handle(hPrinter, 0, &h)) return FALSE;
  if (h.server) return result(ERROR_INVALID_HANDLE);
  if (!needed) return result(ERROR_INVALID_PARAMETER);
  if (level != 1) return result(ERROR_INVALID_LEVEL);
  if (KlFaultHit(KlFault::SpoolerGetJob)) return result(ERROR_INVALID_PARAMETER);
  PrinterRow row;
  JOB_INFO_1W info{};
  std::u16string document, datatype, user, machine;
  std::int64_t submitted = 0;
  DWORD rc = kl::store::transact(Mode::Read, [&](sqlite3* db) {
    DWORD r = load_printer(db, h.printer, &row);
    if (r != ERROR_SUCCESS) return r;
    Stmt q(db,
           "SELECT document, datatype, user, machine, status, pages, submitted,"
           " (SELECT COUNT(*) FROM jobs j2 WHERE j2.printer = jobs.printer AND j2.id <= jobs.id)"
           " FROM jobs WHERE id = ?1 AND printer = ?2");
    q.bind(1, jobId).bind(2, row.id);
    int s = q.step();
    if (s == SQLITE_DONE) return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    if (s != SQLITE_ROW) return kl::store::error_from_sqlite(s, Mode::Read);
    document = q.u16(0);
    datatype = q.u16(1);
    user = q.u16(2);
    machine = q.u16(3);
    info.Status = static_cast<DWORD>(q.int64(4));
    info.TotalPages = static_cast<DWORD>(q.int64(5));
    info.PagesPrinted = info.Status & JOB_STATUS_PRINTED ? info.TotalPages : 0;
    submitted = q.int64(6);
    info.Position = static_cast<DWORD>(q.int64(7));
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  if (rc != ERROR_SUCCESS) return result(rc);
  return pack_into(buf, cb, needed, sizeof(JOB_INFO_1W), [&](Packer& p, BYTE* base) {
    JOB_INFO_1W out = info;
    out.JobId = jobId;
    out.pPrinterName = p.str(row.name);
    out.pMachineName = p.str(machine);
    out.pUserName = p.str(user);
    out.pDocument = p.str(document);
    out.pDatatype = p.str(datatype);
    out.pStatus = nullptr;
    out.Priority = 1;
    out.Submitted = system_time_of(submitted);
    if (base) std::memcpy(base, &out, sizeof out);
  });
}
