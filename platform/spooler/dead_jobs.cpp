// Jobs whose process died: a job's row records its owning process (its id
// and its start, since ids are reused) and its temporary file. A job
// process killed mid-job leaves both behind; the next OpenPrinterW of the
// printer removes the row and the file of every job whose owner is gone.
// The port file is left alone: a dead job never replaced it.
//
// The check reads first, so opening a printer with no dead jobs writes
// nothing; the removal never waits for another process's lock, as it can
// be done by the next open just as well.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "registry/store.h"
#include "spooler/spooler_internal.h"

namespace kl::spool {
namespace {

using kl::store::Mode;
using kl::store::Stmt;

struct JobTrace {
  std::int64_t id = 0;
  std::int64_t pid = 0;      // 0: recorded before owners were kept
  std::string start;
  std::string temp_path;
};

std::string boot_id() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

// The process's state and start time (clock ticks since boot) from its
// stat line; the command name before them may hold any character, so the
// fields are counted from its closing parenthesis.
bool read_stat(std::int64_t pid, char* state, std::string* start) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // After the name: state is field 3, start time field 22.
  for (int n = 3; n <= 22 && fields >> field; ++n) {
    if (n == 3) *state = field.empty() ? '?' : field[0];
    if (n == 22) *start = field;
  }
  return !start->empty();
}

bool alive(const JobTrace& job) {
  return job.pid > 0 && !job.start.empty() && job.start == process_start(job.pid);
}

// Only a file named as the job's own temporary file is removed, whatever
// the row says.
bool is_temp_file_of(const JobTrace& job) {
  const std::string tail = ".~job" + std::to_string(job.id);
  return job.temp_path.size() > tail.size() &&
         job.temp_path.compare(job.temp_path.size() - tail.size(), tail.size(), tail) == 0;
}

DWORD find_jobs(std::int64_t printer, std::vector<JobTrace>* out) {
  return kl::store::transact(Mode::Read, [&](sqlite3* db) {
    Stmt q(db,
           "SELECT id, owner_pid, owner_start, temp_path FROM jobs"
           " WHERE printer = ?1 AND (status & ?2) = 0");
    q.bind(1, printer).bind(2, static_cast<std::int64_t>(JOB_STATUS_PRINTED));
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      JobTrace t;
      t.id = q.int64(0);
      t.pid = q.int64(1);
      t.start = q.text(2);
      t.temp_path = q.text(3);
      out->push_back(t);
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(rc, Mode::Read);
  });
}

// Removes the rows still held by the same dead owner; `removed` gets the
// ones that went.
DWORD remove_rows(const std::vector<JobTrace>& dead, std::vector<JobTrace>* removed) {
  return kl::store::try_transact([&](sqlite3* db) {
    removed->clear();
    for (const JobTrace& job : dead) {
      Stmt q(db, "DELETE FROM jobs WHERE id = ?1 AND IFNULL(owner_pid, 0) = ?2 AND IFNULL(owner_start, '') = ?3");
      q.bind(1, job.id).bind(2, job.pid).bind_text(3, job.start);
      int rc = q.step();
      if (rc != SQLITE_DONE) return kl::store::error_from_sqlite(rc, Mode::Write);
      if (sqlite3_changes(db) > 0) removed->push_back(job);
    }
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
}

}  // namespace

std::string process_start(std::int64_t pid) {
  static const std::string boot = boot_id();
  char state = '?';
  std::string start;
  if (!read_stat(pid, &state, &start)) return {};
  if (state == 'Z' || state == 'X') return {};  // exited, not yet reaped
  return boot + " " + start;
}

void remove_dead_jobs(std::int64_t printer) {
  std::vector<JobTrace> jobs, dead, removed;
  if (find_jobs(printer, &jobs) != ERROR_SUCCESS) return;
  for (const JobTrace& job : jobs)
    if (!alive(job)) dead.push_back(job);
  if (dead.empty() || remove_rows(dead, &removed) != ERROR_SUCCESS) return;
  for (const JobTrace& job : removed)
    if (is_temp_file_of(job)) ::unlink(job.temp_path.c_str());
}

}  // namespace kl::spool
