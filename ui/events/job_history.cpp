// The job history ("JIT") and the automatic sleep time (job_history.h).
//
// A stored value is outside input: its count is believed only as far as
// its length holds whole entries, and an entry's count of history values
// is taken as at most 20.
#include "events/job_history.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/codepage.h"
#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/strings.h"
#include "kernel/system_time.h"
#include "kernel/wait.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

namespace {

constexpr const char16_t* kValueName = u"JIT";
constexpr DWORD kEntryBytes = sizeof(JobHistoryEntry);
// Long enough for any update; a lock held longer belongs to a process
// that is stuck, and the update is skipped as the other failures are.
constexpr DWORD kLockWaitMs = 10000;
constexpr DWORD kLongInterval = 3600;
constexpr DWORD kCap = 5940;
constexpr WORD kNetworkQueueBit = 0x8000;

struct PrinterNames {
  std::u16string printer;
  std::string port;    // ANSI, at most 259 characters
  std::string server;  // ANSI, at most 127; empty for a local printer
  std::u16string portWide, serverWide;
};

std::string ansi(const WCHAR* s, std::size_t max) {
  if (!s) return {};
  const int n = static_cast<int>(kl_wcsnlen(s, max));
  std::string out(static_cast<std::size_t>(n) * 2 + 1, '\0');
  const int got = WideCharToMultiByte(CP_ACP, 0, s, n, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  if (out.size() > max) out.resize(max);
  return out;
}

bool read_names(HANDLE printer, PrinterNames* names) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(printer, 2, buf.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  names->printer = info->pPrinterName ? info->pPrinterName : u"";
  names->port = ansi(info->pPortName, 259);
  names->server = ansi(info->pServerName, 127);
  names->portWide = info->pPortName ? info->pPortName : u"";
  names->serverWide = info->pServerName ? info->pServerName : u"";
  return true;
}

// Seconds since 1601, or -1 for fields that name no time.
long long seconds_of(const SYSTEMTIME& t) {
  FILETIME ft{};
  if (!SystemTimeToFileTime(&t, &ft)) return -1;
  return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) /
                                10000000ULL);
}

DWORD seconds_since(const SYSTEMTIME& then, const SYSTEMTIME& now) {
  const long long a = seconds_of(then), b = seconds_of(now);
  if (a < 0 || b < a) return 0;  // a damaged time or a clock set back
  return static_cast<DWORD>(std::min<long long>(b - a, 0xFFFFFFFFLL));
}

// Port names compare without regard to case.
bool same_port(const char* stored, const std::string& port) {
  std::size_t i = 0;
  for (; stored[i] && i < port.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(stored[i])) != std::tolower(static_cast<unsigned char>(port[i])))
      return false;
  return stored[i] == 0 && i == port.size();
}

// The stored value and where the port's entry is in it.
struct History {
  std::vector<BYTE> bytes;  // empty when the value is absent
  bool present = false;
  bool whole = false;       // every counted entry lies within the value
  long long found = -1;     // byte offset of the port's entry
};

History read_history(HANDLE printer, const std::string& port) {
  History h;
  DWORD type = 0, needed = 0;
  DWORD rc = GetPrinterDataW(printer, kValueName, &type, nullptr, 0, &needed);
  if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) return h;
  h.bytes.resize(needed);
  if (needed && GetPrinterDataW(printer, kValueName, &type, h.bytes.data(), needed, &needed) != ERROR_SUCCESS) {
    h.bytes.clear();
    return h;
  }
  h.bytes.resize(needed);
  h.present = true;
  if (h.bytes.size() < sizeof(DWORD)) return h;
  DWORD count = 0;
  std::memcpy(&count, h.bytes.data(), sizeof count);
  std::size_t at = sizeof(DWORD);
  for (DWORD i = 0; i < count; ++i, at += kEntryBytes) {
    if (at + kEntryBytes > h.bytes.size()) return h;  // ends before the entries it counts
    char name[sizeof JobHistoryEntry::port + 1] = {};
    std::memcpy(name, h.bytes.data() + at, sizeof JobHistoryEntry::port);
    if (same_port(name, port)) {
      h.found = static_cast<long long>(at);
      h.whole = true;
      return h;
    }
  }
  h.whole = true;
  return h;
}

JobHistoryEntry entry_at(const History& h) {
  JobHistoryEntry e{};
  std::memcpy(&e, h.bytes.data() + h.found, sizeof e);
  if (e.used > kJobHistoryValues) e.used = kJobHistoryValues;
  return e;
}

// GDI's handle is for printing only: the value is written through a
// handle of our own with the right to change the printer's data, when the
// user has that right; otherwise the update is lost, silently.
void write_history(HANDLE printer, const std::vector<BYTE>& bytes) {
  const DWORD size = static_cast<DWORD>(bytes.size());
  if (SetPrinterDataW(printer, kValueName, REG_BINARY, bytes.data(), size) == ERROR_SUCCESS) return;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(printer, 2, buf.data(), needed, &needed)) return;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE own = nullptr;
  if (!info->pPrinterName || !OpenPrinterW(info->pPrinterName, &own, &all)) return;
  SetPrinterDataW(own, kValueName, REG_BINARY, bytes.data(), size);
  ClosePrinter(own);
}

void store_entry(HANDLE printer, History* h, const JobHistoryEntry& e) {
  std::memcpy(h->bytes.data() + h->found, &e, sizeof e);
  write_history(printer, h->bytes);
}

JobHistoryEntry new_entry(const std::string& port, const SYSTEMTIME& now) {
  JobHistoryEntry e{};
  std::memcpy(e.port, port.data(), std::min(port.size(), sizeof e.port - 1));
  e.lastStart = now;
  return e;
}

void append_entry(HANDLE printer, History* h, const JobHistoryEntry& e) {
  if (!h->present || !h->whole || h->bytes.size() < sizeof(DWORD)) {
    std::vector<BYTE> one(sizeof(DWORD) + kEntryBytes);
    const DWORD count = 1;
    std::memcpy(one.data(), &count, sizeof count);
    std::memcpy(one.data() + sizeof count, &e, sizeof e);
    write_history(printer, one);
    return;
  }
  DWORD count = 0;
  std::memcpy(&count, h->bytes.data(), sizeof count);
  // The entries counted, then the new one; bytes past them are dropped.
  h->bytes.resize(sizeof(DWORD) + static_cast<std::size_t>(count) * kEntryBytes);
  ++count;
  std::memcpy(h->bytes.data(), &count, sizeof count);
  const auto* raw = reinterpret_cast<const BYTE*>(&e);
  h->bytes.insert(h->bytes.end(), raw, raw + sizeof e);
  write_history(printer, h->bytes);
}

// Runs `update` with the printer's history lock held; skipped when the
// lock cannot be had.
template <class Fn>
void locked(const PrinterNames& names, Fn update) {
  WCHAR lockName[MAX_PATH];
  job_history_lock_name(names.printer.c_str(), lockName, MAX_PATH);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, lockName);
  if (!mutex) return;
  if (WaitForSingleObject(mutex, kLockWaitMs) == WAIT_OBJECT_0) {
    update();
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
}

bool network_name(const std::u16string& s) {
  return s.size() >= 2 && ((s[0] == u'\\' && s[1] == u'\\') || (s[0] == u'/' && s[1] == u'/'));
}

}  // namespace

void job_history_lock_name(LPCWSTR printerName, LPWSTR out, std::size_t cap) {
  std::u16string name = u"KLUI64 job history ";
  name += printerName ? printerName : u"";
  kl_wcscpy(out, cap, name.substr(0, cap ? cap - 1 : 0).c_str());
}

WORD automatic_sleep(DWORD interval, const DWORD* history, DWORD count) {
  long long a = interval;
  long long c = 0;
  if (a > kLongInterval) {
    if (count == 0) return 5;
    if (history[count - 1] > kLongInterval) return 1;
    c = a >= kCap ? 1 : 0;
    if (a > kCap) a = kCap;
  } else if (a < 600) {
    return 99;
  }
  for (DWORD i = count; i-- > 0;) {
    const DWORD v = history[i];
    if (v < kCap) {
      a += v;
      if (v <= 60) --c;
    } else {
      if (c >= 4 && c <= 32766) return 1;
      ++c;
      a += kCap;
    }
  }
  const long long r = 100 - a / (60LL * (count + 1));
  return static_cast<WORD>(r > 99 ? 99 : r);
}

void job_history_start(HANDLE printer) {
  PrinterNames names;
  if (!read_names(printer, &names) || !names.server.empty()) return;
  locked(names, [&] {
    History h = read_history(printer, names.port);
    if (h.found < 0) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    JobHistoryEntry e = entry_at(h);
    e.waiting = seconds_since(e.lastStart, now);
    store_entry(printer, &h, e);
  });
}

void job_history_end(HANDLE printer) {
  PrinterNames names;
  if (!read_names(printer, &names) || !names.server.empty()) return;
  locked(names, [&] {
    History h = read_history(printer, names.port);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (h.found < 0) {
      append_entry(printer, &h, new_entry(names.port, now));
      return;
    }
    JobHistoryEntry e = entry_at(h);
    e.lastStart = now;
    if (e.waiting != 0) {
      if (e.used == kJobHistoryValues) {
        std::memmove(e.history, e.history + 1, (kJobHistoryValues - 1) * sizeof(DWORD));
        e.history[kJobHistoryValues - 1] = e.waiting;
      } else {
        e.history[e.used++] = e.waiting;
      }
      e.waiting = 0;
    }
    store_entry(printer, &h, e);
  });
}

void job_history_read(HANDLE printer, DWORD* jobInterval, WORD* autoSleepTime) {
  *jobInterval = 0;
  *autoSleepTime = 99;
  PrinterNames names;
  if (!read_names(printer, &names)) return;
  History h = read_history(printer, names.port);
  if (h.found >= 0) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const JobHistoryEntry e = entry_at(h);
    *jobInterval = seconds_since(e.lastStart, now);
    *autoSleepTime = automatic_sleep(*jobInterval, e.history, e.used);
  }
  if (network_name(names.portWide) || network_name(names.serverWide)) {
    *autoSleepTime = static_cast<WORD>(*autoSleepTime | kNetworkQueueBit);
  } else {
    *autoSleepTime = static_cast<WORD>(*autoSleepTime & ~kNetworkQueueBit);
  }
}
