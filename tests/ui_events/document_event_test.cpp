// KLUI64's DrvDocumentEvent called as GDI calls it: the settings record at
// CREATEDCPRE with the job interval and automatic sleep from the job
// history, the history kept at STARTDOC and ENDDOC (and waiting for a
// history lock another process holds), the device-context variable, and
// the PORT record.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "common/settings/driver_devmode.h"
#include "common/settings/user_store.h"
#include "gdi/gdi_types.h"
#include "kernel/environment.h"
#include "kernel/errors.h"
#include "kernel/sync.h"
#include "kernel/handles.h"
#include "kernel/mapping.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/processes.h"
#include "kernel/strings.h"
#include "kernel/wait.h"
#include "profile/profile.h"
#include "spooler/document_event.h"
#include "spooler/winspool.h"
#include "ui_module.h"

namespace {

// The entry of the history value "JIT" (u32 count, then entries of 364).
struct Entry {
  // The port path the entry belongs to. HalfHourJobsGiveSeventy seeds "c:\PORTS\office.prn" and
  // the module still uses that entry for the port it writes as "C:\ports\office.prn".
  char port[260];
  // Seconds from lastStart to the latest STARTDOC. ENDDOC moves it into history and sets it back
  // to 0.
  DWORD waiting;
  SYSTEMTIME lastStart;
  // The number of filled history slots. A stored value above 20 is read as 20.
  DWORD used;
  // Past intervals in seconds, oldest first. When all 20 are filled, ENDDOC drops history[0],
  // shifts the rest down and puts waiting at [19].
  DWORD history[20];
};
// 260 + 4 + 16 (eight WORDs of SYSTEMTIME) + 4 + 80 = 364, the stride the module uses between
// entries after the 4-byte count.
static_assert(sizeof(Entry) == 364);

// Gives the local time `seconds` before now, so a seeded lastStart makes the module measure an
// interval of about `seconds`. The tests allow a few extra seconds for their own run time.
SYSTEMTIME local_time_ago(long seconds) {
  std::time_t t = std::time(nullptr) - seconds;
  std::tm tm{};
  localtime_r(&t, &tm);
  SYSTEMTIME s{};
  // tm_year counts from 1900 and tm_mon from 0, but SYSTEMTIME wants the full year and months 1 to
  // 12. wDayOfWeek and wMilliseconds stay 0.
  s.wYear = static_cast<WORD>(tm.tm_year + 1900);
  s.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  s.wDay = static_cast<WORD>(tm.tm_mday);
  s.wHour = static_cast<WORD>(tm.tm_hour);
  s.wMinute = static_cast<WORD>(tm.tm_min);
  s.wSecond = static_cast<WORD>(tm.tm_sec);
  return s;
}

// Loads KLUI64 as a library and calls its DrvDocumentEvent directly on the fixture's printer, with
// a settings record built to pass the module's checks.
class DocumentEvents : public EventsFixture {
 protected:
  void SetUp() override {
    install_sample("KL600D.KMD");
    module_ = LoadLibraryW(kl_windows_path_of(KLUI64_PATH).c_str());
    ASSERT_NE(module_, nullptr);
    event_ = reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(module_, "DrvDocumentEvent"));
    ASSERT_NE(event_, nullptr);
    // The public size, the private size and the "PRIV" signature are the three marks
    // RecordsNotTheDriversAreLeftAlone spoils one at a time.
    record_.dm.dmSize = kDevmodePublicSize;
    record_.dm.dmDriverExtra = kDevmodePrivateSize;
    std::memcpy(record_.priv.signature, "PRIV", 4);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  INT send(INT event, HDC dc = nullptr, ULONG inSize = 0, PVOID in = nullptr, ULONG outSize = 0,
           PVOID out = nullptr) {
    return event_(printer(), dc, event, inSize, in, outSize, out);
  }
  // CREATEDCPRE with record_; the output record, or null.
  DEVMODEW* create_dc_pre() {
    // The third member points at record_.dm. The module writes into out the record it hands back:
    // &record_.dm when it takes the record over, null otherwise.
    DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, &record_.dm, FALSE};
    DEVMODEW* out = nullptr;
    EXPECT_EQ(send(DOCUMENTEVENT_CREATEDCPRE, nullptr, sizeof pre, &pre, sizeof out, &out), DOCUMENTEVENT_SUCCESS);
    return out;
  }
  // The first call passes no buffer and only learns the size. If the value is absent, needed stays
  // 0 and the result is empty.
  std::vector<BYTE> history() {
    DWORD type = 0, needed = 0;
    GetPrinterDataW(printer(), u"JIT", &type, nullptr, 0, &needed);
    std::vector<BYTE> v(needed);
    if (needed) GetPrinterDataW(printer(), u"JIT", &type, v.data(), needed, &needed);
    return v;
  }
  // Entry i begins after the 4-byte count, at 4 + i × 364. The caller must make sure v is long
  // enough.
  static Entry entry_of(const std::vector<BYTE>& v, std::size_t i) {
    Entry e{};
    std::memcpy(&e, v.data() + 4 + i * sizeof e, sizeof e);
    return e;
  }
  // Replaces the whole history with exactly one entry: count 1, then e.
  void seed(const Entry& e) {
    std::vector<BYTE> v(4 + sizeof e);
    const DWORD one = 1;
    std::memcpy(v.data(), &one, 4);
    std::memcpy(v.data() + 4, &e, sizeof e);
    set_binary(u"JIT", v.data(), static_cast<DWORD>(v.size()));
  }
  // An entry for the fixture's port with an empty history, whose last job started secondsAgo
  // seconds ago.
  static Entry office_entry(long secondsAgo) {
    Entry e{};
    std::strcpy(e.port, "c:\\PORTS\\office.prn");  // matched without regard to case
    e.lastStart = local_time_ago(secondsAgo);
    return e;
  }

  HMODULE module_ = nullptr;
  PFN_DrvDocumentEvent event_ = nullptr;
  DriverDevmode record_{};
};

TEST_F(DocumentEvents, FirstJobOnAPortStartsTheHistory) {
  // 0x18001 has bits above the low 15, and printProcessorFile[15] is its last character. The
  // checks below show the module cuts the id to 0x0001 and clears that character.
  record_.priv.macroId = 0x18001;
  record_.priv.printProcessorFile[15] = u'X';
  // A value left in the record is overwritten: with no history the interval becomes 0 and the
  // sleep time 99.
  record_.priv.jobInterval = 77;
  EXPECT_EQ(create_dc_pre(), &record_.dm);
  EXPECT_EQ(record_.priv.jobInterval, 0u);
  EXPECT_EQ(record_.priv.autoSleepTime, 99);
  EXPECT_EQ(record_.priv.macroId, 0x0001u);
  EXPECT_EQ(record_.priv.printProcessorFile[15], 0);
  // CREATEDCPRE only reads the history. The first entry for a port is written at ENDDOC.
  EXPECT_TRUE(history().empty());

  EXPECT_EQ(send(DOCUMENTEVENT_ENDDOC), DOCUMENTEVENT_SUCCESS);
  const std::vector<BYTE> v = history();
  ASSERT_EQ(v.size(), 4u + 364u);
  // The low byte of the little-endian count.
  EXPECT_EQ(v[0], 1);
  const Entry e = entry_of(v, 0);
  EXPECT_STREQ(e.port, "C:\\ports\\office.prn");
  EXPECT_EQ(e.used, 0u);
  EXPECT_EQ(e.waiting, 0u);
  // A plausible year shows lastStart was taken from the clock.
  EXPECT_GE(e.lastStart.wYear, 2024);
}

TEST_F(DocumentEvents, RecordsNotTheDriversAreLeftAlone) {
  struct Case {
    const char* what;
    void (*spoil)(DriverDevmode*);
  };
  const Case cases[] = {
      {"signature", [](DriverDevmode* r) { std::memcpy(r->priv.signature, "PRIX", 4); }},
      {"public size", [](DriverDevmode* r) { r->dm.dmSize = 156; }},
      {"private size", [](DriverDevmode* r) { r->dm.dmDriverExtra = 100; }},
  };
  for (const Case& c : cases) {
    // Each case spoils a copy, swaps it into record_ for the call, and swaps the fixture's record
    // back afterwards.
    DriverDevmode fresh = record_;
    fresh.priv.macroId = 0x18001;
    c.spoil(&fresh);
    const DriverDevmode before = fresh;
    std::swap(fresh, record_);
    EXPECT_EQ(create_dc_pre(), nullptr) << c.what;
    // Refused records must come back byte-for-byte as they went in.
    EXPECT_EQ(std::memcmp(&record_, &before, sizeof before), 0) << c.what;
    std::swap(fresh, record_);
  }
  record_.priv.sleepMode = 2;  // the driver's own, with a fixed sleep time: checked, not handed back
  record_.priv.macroId = 0x18001;
  EXPECT_EQ(create_dc_pre(), nullptr);
  // The record is not handed back, yet it was accepted, since the macro id is still cut to 15
  // bits.
  EXPECT_EQ(record_.priv.macroId, 0x0001u);
}

TEST_F(DocumentEvents, HalfHourJobsGiveSeventy) {
  Entry e = office_entry(1800);
  e.used = 10;
  // Ten stored intervals plus the new one make eleven values in the average.
  for (DWORD i = 0; i < 10; ++i) e.history[i] = 1800;
  seed(e);
  ASSERT_EQ(create_dc_pre(), &record_.dm);
  // The new interval is the seconds since lastStart: 1800 plus however long the test took.
  EXPECT_GE(record_.priv.jobInterval, 1800u);
  EXPECT_LE(record_.priv.jobInterval, 1805u);
  EXPECT_EQ(record_.priv.autoSleepTime, 70);  // 100 - (11 x 1800) / (60 x 11)
}

TEST_F(DocumentEvents, StartAndEndMoveTheIntervalIntoTheHistory) {
  Entry e = office_entry(600);
  e.used = 20;
  // The values 100 to 119 make each slot's shift visible after ENDDOC.
  for (DWORD i = 0; i < 20; ++i) e.history[i] = 100 + i;
  seed(e);
  // STARTDOC records the seconds since lastStart (about 600) in waiting.
  send(DOCUMENTEVENT_STARTDOC);
  Entry started = entry_of(history(), 0);
  EXPECT_GE(started.waiting, 600u);
  EXPECT_LE(started.waiting, 605u);
  send(DOCUMENTEVENT_ENDDOC);
  const Entry ended = entry_of(history(), 0);
  EXPECT_EQ(ended.waiting, 0u);
  EXPECT_EQ(ended.used, 20u);
  EXPECT_EQ(ended.history[0], 101u);  // the oldest dropped
  EXPECT_EQ(ended.history[18], 119u);
  EXPECT_EQ(ended.history[19], started.waiting);
}

TEST_F(DocumentEvents, DamagedHistoryIsReplacedOrBounded) {
  // A count beyond the stored entries: replaced by one new entry.
  std::vector<BYTE> v(4 + 364, 0);
  // The count claims 5 entries, but the value has room for only one.
  v[0] = 5;
  set_binary(u"JIT", v.data(), static_cast<DWORD>(v.size()));
  send(DOCUMENTEVENT_ENDDOC);
  std::vector<BYTE> now = history();
  ASSERT_EQ(now.size(), 4u + 364u);
  EXPECT_EQ(now[0], 1);
  EXPECT_STREQ(entry_of(now, 0).port, "C:\\ports\\office.prn");
  // A history count beyond 20 reads as 20.
  Entry e = office_entry(1800);
  // With the count read as 20 over a zeroed history, the sleep time must still stay between 1 and
  // 99.
  e.used = 0xFFFFFFFF;
  seed(e);
  ASSERT_EQ(create_dc_pre(), &record_.dm);
  EXPECT_GE(record_.priv.autoSleepTime, 1);
  EXPECT_LE(record_.priv.autoSleepTime, 99);
}

TEST_F(DocumentEvents, DeviceContextVariableLivesFromCreateToDelete) {
  // An arbitrary handle value, so its text form can be checked exactly.
  HDC dc = reinterpret_cast<HDC>(static_cast<ULONG_PTR>(0x12AB0));
  send(DOCUMENTEVENT_CREATEDCPOST, dc);
  char16_t name[32];
  // The variable name is "0x" followed by the printer handle's high and low 32 bits, each as 8 hex
  // digits.
  wsprintfW(name, u"0x%08X%08X", static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(printer()) >> 32),
            static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(printer())));
  WCHAR value[81] = {};
  ASSERT_GT(GetEnvironmentVariableW(name, value, 81), 0u);
  EXPECT_EQ(std::u16string(value), u"0x0000000000012AB0");
  send(DOCUMENTEVENT_DELETEDC, dc);
  EXPECT_EQ(GetEnvironmentVariableW(name, value, 81), 0u);
}

TEST_F(DocumentEvents, PortRecordHoldsTheDocumentsOutput) {
  const DOCINFOW doc{sizeof(DOCINFOW), u"doc", u"C:\\out\\job.prn", nullptr, 0};
  const DOCINFOW* given = &doc;
  // For STARTDOC the in-buffer holds a pointer to the DOCINFOW, not the structure itself.
  send(DOCUMENTEVENT_STARTDOC, nullptr, sizeof given, &given);
  char16_t name[32];
  // The mapping's name is the low 32 bits of the printer handle in lowercase hex, followed by
  // "PORT".
  wsprintfW(name, u"%xPORT", static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(printer())));
  HANDLE m = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
  ASSERT_NE(m, nullptr);
  const std::u16string text = u"C:\\out\\job.prn";
  // For the 14-character name this is 38 bytes: an 8-byte header, 28 bytes of text, then a 2-byte
  // terminator.
  const SIZE_T size = 2 * text.size() + 10;
  // A view one byte larger than the mapping fails, which pins the mapping's size exactly.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, size + 1), nullptr);  // exactly 2 x length + 10
  const auto* view = static_cast<const BYTE*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, size));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(view + 8)), text);
  UnmapViewOfFile(view);
  CloseHandle(m);
  send(DOCUMENTEVENT_ENDDOCPOST);  // the document is over: the record goes
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name), nullptr);
  // Without an output name there is no record.
  const DOCINFOW plain{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  given = &plain;
  send(DOCUMENTEVENT_STARTDOC, nullptr, sizeof given, &given);
  // The record from the first document was already removed at ENDDOCPOST, so this shows STARTDOC
  // made no new one.
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name), nullptr);
}

TEST_F(DocumentEvents, SavedMacrosAreListedTenToAKey) {
  std::u16string folder;
  ASSERT_TRUE(user_store_folder(folder));
  const std::u16string ini = folder + u"\\QOK52E.INI";
  // Ten ids with 7 missing, so adding 7 pushes 10 and 11 onto later keys.
  ASSERT_TRUE(WritePrivateProfileStringW(u"MACROS", u"IDLIST0", u"1,2,3,4,5,6,8,9,10,11", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"MACROS", u"IDLIST1", u"12x,99", ini.c_str()));  // "x" ends the key's list
  ASSERT_TRUE(WritePrivateProfileStringW(u"MACROCONFIG", u"B7", u"old", ini.c_str()));
  // These fields name macro 7, called "Letterhead", in the option file QOK52E.INI, which
  // CREATEDCPRE then records there.
  record_.priv.macroMode = 0x02;
  record_.priv.macroId = 0x18007;  // 15 bits: 7
  record_.priv.extraFlags = 0x2;
  kl_wcscpy(record_.priv.optionInfoFile, 16, u"QOK52E.INI");
  kl_wcscpy(record_.priv.macroName, 24, u"Letterhead");
  create_dc_pre();
  auto value = [&](const char16_t* section, const char16_t* key) {
    WCHAR text[256] = {};
    GetPrivateProfileStringW(section, key, u"(none)", text, 256, ini.c_str());
    return std::u16string(text);
  };
  // The ids are rewritten in order, ten to a key. "12x" reads as 12, and the 99 after it is
  // dropped.
  EXPECT_EQ(value(u"MACROS", u"IDLIST0"), u"1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(value(u"MACROS", u"IDLIST1"), u"11,12");
  EXPECT_EQ(value(u"MACROCONFIG", u"7"), u"Letterhead");
  // Recording the macro under key "7" removes the older "B7" key.
  EXPECT_EQ(value(u"MACROCONFIG", u"B7"), u"(none)");
  // Listed already: the list stays as it is.
  ASSERT_TRUE(WritePrivateProfileStringW(u"MACROS", u"IDLIST1", u"11, 12", ini.c_str()));
  create_dc_pre();
  EXPECT_EQ(value(u"MACROS", u"IDLIST1"), u"11, 12");
}

// Another process holds the history lock (named "KLUI64 job history " and
// the printer's name): the end of this job waits for it, then lands.
TEST_F(DocumentEvents, HistoryUpdateWaitsForAnotherProcesssLock) {
  const std::string marker = root_.posix("held");
  // The arguments are the mutex name (the lock name plus the printer name "Office"), the marker
  // path, and a hold time of 1500 ms.
  std::u16string line = u"hold_lock \"KLUI64 job history Office\" \"" + kl_utf8_to_utf16(marker) + u"\" 1500";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(kl_windows_path_of(HOLD_LOCK_PATH).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                             nullptr, nullptr, nullptr, &pi))
      << GetLastError();
  struct stat st{};
  // Waits up to 500 × 10 ms for the marker, which the helper writes only once it owns the mutex.
  for (int i = 0; i < 500 && ::stat(marker.c_str(), &st) != 0; ++i) Sleep(10);
  ASSERT_EQ(::stat(marker.c_str(), &st), 0) << "the other process never took the lock";
  std::atomic<bool> done{false};
  // ENDDOC runs on its own thread, so this thread can watch it block.
  std::thread end([&] {
    event_(printer(), nullptr, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr);
    done = true;
  });
  // 300 ms into the helper's 1500 ms hold, ENDDOC has neither returned nor written anything.
  Sleep(300);
  EXPECT_FALSE(done.load());
  EXPECT_TRUE(history().empty());
  // The helper ends after its hold, which releases the mutex and lets ENDDOC finish.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  end.join();
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  // Exit code 0 means the helper got the mutex and held it. It returns 1 if it could not.
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(history().size(), 4u + 364u);
}

}  // namespace
