// klprint printer: add, list, show and remove the printers of the system
// root, through the spooler's own calls.
//
// add copies the model description (.KMD), its file list (the same name
// with .DAT) and the data files that list names, where they lie beside the
// model, into the driver directory's version folder, registers the driver
// under the model's nickname and adds the printer. Its port is a file, by
// default C:\ports\<name>.prn; each job replaces that file. Without
// --model the built-in model is used, with a file list of the standard
// file names.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "host/watermark_file.h"
#include "file_bytes.h"
#include "model_warnings.h"
#include "common/model/model_check.h"
#include "common/model/model_loader.h"
#include "default_model.h"
#include "default_printer.h"
#include "printer_settings_support.h"
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "profile/profile.h"
#include "registry/store.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

namespace fs = std::filesystem;

namespace {

// Printed to stdout for --help and to stderr on misuse, and appended to add's argument errors, so
// all three stay in step with the options parsed below.
constexpr char kUsage[] =
    "usage: klprint printer add NAME [--model FILE.KMD] [--port PORT] [--processor winprint|KvPrint]\n"
    "       klprint printer list\n"
    "       klprint printer show NAME\n"
    "       klprint printer remove NAME\n";

// Windows-form path of the driver version folder; every file install_model writes lands here,
// turned into a host path through posix_of, and the spooler later finds the driver's files by
// these bare names.
constexpr char16_t kVersionFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// The FileList keys and the names used when a model brings no list.
struct FileListEntry {
  const char16_t* key;
  const char16_t* name;
};
// Serves twice: written as the [FileList] section when no list lies beside the model, and then
// walked again to find the data files to copy, where each name is the fallback for a key the
// installed list lacks.
constexpr FileListEntry kFileList[] = {
    {u"PrintProcessor", u"KLSPOOL.EXE"},          {u"LanguageResourcex64", u"KLLANG64.DLL"},
    {u"ModelResourcex64", u"KLMODL64.DLL"},       {u"OptionInformation", u"QOK52E.INI"},
    {u"ExDefaultInformation", u"QEK52E.DAT"},     {u"DefaultInformation", u"QDK52E.DAT"},
    {u"WatermarkInformation", u"QWK52E.INI"},     {u"COptionInformation", u"QCK52E.INI"},
    {u"PrinterInformation", u"QIK52E.DAT"},
};

// Returns 1 so callers can end with `return fail(...)` and pass the exit status straight up.
int fail(const std::string& message) {
  std::fprintf(stderr, "klprint printer: %s\n", message.c_str());
  return 1;
}

// Windows error code as text, with the store's own explanation when the
// store failed: could not be opened, was busy or is read-only.
std::string why(DWORD code) {
  std::string s = "error " + std::to_string(code);
  std::string store = kl::store::last_error();
  // Only these three codes carry the store's text, so an unrelated error never shows an old store
  // message; e.g. code 5 gives just "error 5".
  bool from_store = code == ERROR_CANTOPEN || code == ERROR_TIMEOUT || code == ERROR_WRITE_PROTECT;
  if (from_store && !store.empty()) s += " (" + store + ")";
  return s;
}

std::string posix_of(const std::u16string& win) {
  std::string out;
  // An empty string means the Windows path could not be mapped; callers test for it before
  // writing.
  return kl_map_path(win.c_str(), out) ? out : std::string();
}

std::u16string wide(const std::string& s) { return kl_utf8_to_utf16(s); }
std::string narrow(const WCHAR* s) { return s ? kl_utf16_to_utf8(s) : std::string(); }

bool read_file(const std::string& path, std::string* out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!read_file_bytes(path, bytes, error)) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// A file beside `dir` named `name` without regard to case.
std::string find_beside(const fs::path& dir, const std::u16string& name) {
  std::error_code ec;
  // An empty dir means the current directory; a directory that cannot be read leaves ec set and
  // the loop yields nothing, so the result is empty. The first case-insensitive match in iteration
  // order wins, e.g. "model.dat" matches "MODEL.DAT".
  for (const auto& e : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec))
    if (kl_wcsicmp(wide(e.path().filename().string()).c_str(), name.c_str()) == 0) return e.path().string();
  return {};
}

std::u16string safe_file_name(const std::u16string& name) {
  std::u16string out = name;
  // Control characters and the characters Windows forbids in file names become '_', length
  // unchanged; e.g. "a/b:c" gives "a_b_c".
  for (auto& c : out)
    if (c < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos) c = u'_';
  return out;
}

struct ModelFiles {
  std::u16string model_name;  // file name of the model description
  std::u16string list_name;   // its .DAT
  // Only the files really copied, in kFileList order; add lists them as the driver's dependent
  // files.
  std::vector<std::u16string> data_files;
  // Becomes the driver name; falls back to the model file's stem when the model has none.
  std::string nickname;
};

// Copies the model and its files into the driver directory.
bool install_model(const char* model_arg, ModelFiles* out, std::string* error) {
  std::string dest_dir = posix_of(kVersionFolder);
  std::error_code ec;
  fs::create_directories(dest_dir, ec);
  // Fails both when the folder cannot be mapped (empty path) and when it cannot be created.
  if (dest_dir.empty() || ec) {
    *error = "cannot create the driver directory";
    return false;
  }
  std::string text;
  fs::path model_path;
  if (model_arg) {
    model_path = model_arg;
    std::string why;
    if (!read_file(model_path.string(), &text, &why)) {
      *error = "cannot read the model " + why;
      return false;
    }
    // A text that is not a model at all stops here; lesser problems are only printed by
    // warn_bad_statements and the model still goes on.
    const ModelTextCheck check = check_model_text(text.data(), text.size());
    if (!check.isModel) {
      *error = model_path.string() + " is not a model description: " + check.problem;
      return false;
    }
    warn_bad_statements("klprint printer", model_path.string(), check);
    out->model_name = wide(model_path.filename().string());
  } else {
    text.assign(reinterpret_cast<const char*>(kDefaultModelText), kDefaultModelSize);
    out->model_name = wide(kDefaultModelFileName);
  }
  ModelError merr = ModelError::None;
  // The model is loaded only to learn its nickname and to prove it usable; it is freed right
  // after, so nothing of md outlives this block.
  ModelData* md = load_model_from_text(text.data(), text.size(), out->model_name.c_str(), &merr);
  if (!md) {
    *error = "the model " + narrow(out->model_name.c_str()) + " is not usable: " + model_error_text(merr);
    return false;
  }
  out->nickname = md->nickName ? md->nickName.get() : "";
  free_model_data(md);
  // E.g. a model file "X.KMD" without a nickname gives the driver name "X".
  if (out->nickname.empty()) out->nickname = fs::path(narrow(out->model_name.c_str())).stem().string();

  std::string dest_model = dest_dir + "/" + narrow(out->model_name.c_str());
  // Writes the text held in memory rather than copying the file, so the built-in model and a given
  // one take the same path into the driver folder.
  if (!std::ofstream(dest_model, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()))) {
    *error = "cannot write " + dest_model;
    return false;
  }
  // The list shares the model's stem: "X.KMD" gives "X.DAT".
  out->list_name = wide(fs::path(narrow(out->model_name.c_str())).stem().string() + ".DAT");
  std::u16string list_win = std::u16string(kVersionFolder) + u"\\" + out->list_name;
  // Only a given model can bring its own list; the built-in model always gets the standard one
  // written below.
  std::string list_src = model_arg ? find_beside(model_path.parent_path(), out->list_name) : std::string();
  if (!list_src.empty()) {
    fs::copy_file(list_src, posix_of(list_win), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = "cannot copy " + list_src + ": " + ec.message();
      return false;
    }
  } else {
    // Every key is written; the first failed write stops the install.
    for (const auto& e : kFileList)
      if (!WritePrivateProfileStringW(u"FileList", e.key, e.name, list_win.c_str())) {
        *error = "cannot write the file list " + narrow(list_win.c_str());
        return false;
      }
  }
  // The data files the list names, where they lie beside the model.
  for (const auto& e : kFileList) {
    WCHAR name[16];
    // Read back from the installed list, so a list copied from beside the model names its own
    // files, while a missing key falls back to the standard name.
    GetPrivateProfileStringW(u"FileList", e.key, e.name, name, 16, list_win.c_str());
    std::string src = model_arg ? find_beside(model_path.parent_path(), name) : std::string();
    if (src.empty()) continue;
    fs::copy_file(src, posix_of(std::u16string(kVersionFolder) + u"\\" + name), fs::copy_options::overwrite_existing,
                  ec);
    // A file that is absent or fails to copy is skipped without error; it is just not recorded as
    // a dependent file.
    if (!ec) out->data_files.push_back(name);
  }
  return true;
}

int add(int argc, char** argv) {
  if (argc < 1) return fail("add needs a printer name\n" + std::string(kUsage));
  if (argv[0][0] == '-') return fail("a printer name cannot begin with '-'\n" + std::string(kUsage));
  std::u16string name = wide(argv[0]);
  const char* model = nullptr;
  std::u16string port, processor = u"winprint";
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    // Every option takes a value, checked before it is consumed; e.g. a trailing "--port" fails
    // here instead of reading past argv.
    if (i + 1 >= argc) return fail("option " + opt + " needs a value");
    if (opt == "--model") model = argv[++i];
    else if (opt == "--port") port = wide(argv[++i]);
    else if (opt == "--processor") processor = wide(argv[++i]);
    else return fail("unknown option " + opt + "\n" + kUsage);
  }
  // Compared without regard to case, so "KVPRINT" is accepted and passed on as typed.
  if (kl_wcsicmp(processor.c_str(), u"winprint") != 0 && kl_wcsicmp(processor.c_str(), u"KvPrint") != 0)
    return fail("the print processor must be winprint or KvPrint");
  HANDLE existing = nullptr;
  // Checked before anything is installed, so a duplicate name leaves the driver folder and driver
  // registrations untouched.
  if (OpenPrinterW(name.c_str(), &existing, nullptr)) {
    ClosePrinter(existing);
    return fail("a printer named " + std::string(argv[0]) + " exists already");
  }
  ModelFiles files;
  std::string error;
  if (!install_model(model, &files, &error)) return fail(error);

  // Builds the multi-string of dependent files: each name followed by a NUL, and the string's own
  // terminator supplies the closing second NUL, e.g. "X.DAT\0A.INI\0" plus terminator.
  std::u16string deps = files.list_name + u'\0';
  for (const auto& f : files.data_files) deps += f + u'\0';
  std::u16string driver = wide(files.nickname);
  // All pointers in d refer to locals that live until AddPrinterDriverW returns; the const_casts
  // only satisfy the LPWSTR fields.
  DRIVER_INFO_3W d{};
  d.pName = driver.data();
  d.pDriverPath = const_cast<LPWSTR>(u"KLGR64.DLL");
  d.pConfigFile = const_cast<LPWSTR>(u"KLUI64.DLL");
  d.pDataFile = files.model_name.data();
  d.pDependentFiles = deps.data();
  d.pDefaultDataType = const_cast<LPWSTR>(u"RAW");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) return fail("cannot add the driver: " + why(GetLastError()));

  // E.g. name "a/b" gives the port C:\ports\a_b.prn.
  if (port.empty()) port = u"C:\\ports\\" + safe_file_name(name) + u".prn";
  // A port that is a file gets its folder, so that the first job can land.
  if (port.find(u'\\') != std::u16string::npos) {
    std::string host = posix_of(port);
    std::error_code ec;
    if (!host.empty()) fs::create_directories(fs::path(host).parent_path(), ec);
  }
  PRINTER_INFO_2W p{};
  p.pPrinterName = name.data();
  p.pPortName = port.data();
  p.pDriverName = driver.data();
  p.pPrintProcessor = processor.data();
  p.pDatatype = const_cast<LPWSTR>(u"RAW");
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (!h) return fail("cannot add the printer: " + why(GetLastError()));
  // The printer's own settings: installed options and install-time defaults.
  if (!write_initial_printer_data(h, &error)) std::fprintf(stderr, "klprint printer: %s\n", error.c_str());
  ClosePrinter(h);
  // A fresh installation offers a few ready watermarks.
  install_ready_watermarks(watermark_file_path());
  std::printf("added printer %s (driver %s, port %s)\n", argv[0], files.nickname.c_str(), narrow(port.c_str()).c_str());
  return 0;
}

int list() {
  DWORD needed = 0, count = 0;
  // First call only learns the buffer size; the buffer is at least one byte so data() is never
  // null for the second call.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed ? needed : 1);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &count))
    return fail("cannot list the printers: " + why(GetLastError()));
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  // One tab-separated line per printer: name, driver, port.
  for (DWORD i = 0; i < count; ++i)
    std::printf("%s\t%s\t%s\n", narrow(info[i].pPrinterName).c_str(), narrow(info[i].pDriverName).c_str(),
                narrow(info[i].pPortName).c_str());
  return 0;
}

std::string format_value(DWORD type, const std::vector<BYTE>& data) {
  char line[64];
  // A REG_DWORD of any length other than 4 falls through to the hex dump; e.g. bytes 10 00 00 00
  // give "REG_DWORD 16 (0x00000010)".
  if ((type == REG_DWORD) && data.size() == 4) {
    DWORD v;
    std::memcpy(&v, data.data(), 4);
    std::snprintf(line, sizeof line, "REG_DWORD %u (0x%08X)", v, v);
    return line;
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // Byte count halved into UTF-16 units, an odd trailing byte dropped; c_str stops at the first
    // NUL, so a stored terminator is not printed.
    std::u16string s(data.size() / 2, u'\0');
    std::memcpy(s.data(), data.data(), s.size() * 2);
    return std::string(type == REG_SZ ? "REG_SZ \"" : "REG_EXPAND_SZ \"") + kl_utf16_to_utf8(s.c_str()) + "\"";
  }
  std::string out = (type == REG_BINARY ? "REG_BINARY " : "type " + std::to_string(type) + " ") +
                    std::to_string(data.size()) + " bytes:";
  // At most the first 64 bytes are shown as hex, with "..." marking more.
  for (size_t i = 0; i < data.size() && i < 64; ++i) {
    std::snprintf(line, sizeof line, " %02X", data[i]);
    out += line;
  }
  if (data.size() > 64) out += " ...";
  return out;
}

int show(const char* name_arg) {
  std::u16string name = wide(name_arg);
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) return fail("no printer named " + std::string(name_arg) + ": " + why(GetLastError()));
  DWORD needed = 0;
  // Same two-call size query as list.
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> pbuf(needed ? needed : 1);
  if (!GetPrinterW(h, 2, pbuf.data(), needed, &needed)) {
    ClosePrinter(h);
    return fail("cannot read the printer: " + why(GetLastError()));
  }
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(pbuf.data());
  std::printf("printer           %s\n", narrow(p->pPrinterName).c_str());
  std::printf("port              %s\n", narrow(p->pPortName).c_str());
  std::printf("print processor   %s\n", narrow(p->pPrintProcessor).c_str());
  std::printf("data type         %s\n", narrow(p->pDatatype).c_str());
  std::printf("settings record   %s\n", p->pDevMode ? "stored" : "none");

  GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> dbuf(needed ? needed : 1);
  // A driver that cannot be read is still named, from the printer's own record, with the error
  // beside it.
  if (GetPrinterDriverW(h, nullptr, 3, dbuf.data(), needed, &needed)) {
    const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(dbuf.data());
    std::printf("driver            %s\n", narrow(d->pName).c_str());
    std::printf("graphics driver   %s\n", narrow(d->pDriverPath).c_str());
    std::printf("interface driver  %s\n", narrow(d->pConfigFile).c_str());
    std::printf("model             %s\n", narrow(d->pDataFile).c_str());
    if (d->pHelpFile) std::printf("help file         %s\n", narrow(d->pHelpFile).c_str());
    // Walks the NUL-separated dependent files until the empty string that ends the list.
    for (const WCHAR* f = d->pDependentFiles; f && *f; f += kl_wcslen(f) + 1)
      std::printf("dependent file    %s\n", narrow(f).c_str());
  } else {
    std::printf("driver            %s (not installed: %s)\n", narrow(p->pDriverName).c_str(), why(GetLastError()).c_str());
  }

  std::printf("printer data:\n");
  DWORD name_max = 0, data_max = 0;
  // An index-0 query with zero-size buffers only reports the largest value name and data sizes, so
  // the buffers below fit every value; the name size is in bytes, hence /2 plus one WCHAR for the
  // terminator.
  if (EnumPrinterDataW(h, 0, nullptr, 0, &name_max, nullptr, nullptr, 0, &data_max) != ERROR_SUCCESS) {
    std::printf("  (none)\n");
  } else {
    std::vector<WCHAR> vname(name_max / 2 + 1);
    std::vector<BYTE> data(data_max + 1);
    // Runs until the spooler reports anything but success, which ends the enumeration.
    for (DWORD i = 0;; ++i) {
      DWORD type = 0, nb = 0, db = 0;
      DWORD rc = EnumPrinterDataW(h, i, vname.data(), static_cast<DWORD>(vname.size() * 2), &nb, &type, data.data(),
                                  static_cast<DWORD>(data.size()), &db);
      if (rc != ERROR_SUCCESS) break;
      std::printf("  %-18s %s\n", narrow(vname.data()).c_str(),
                  format_value(type, std::vector<BYTE>(data.begin(), data.begin() + db)).c_str());
    }
  }
  ClosePrinter(h);
  return 0;
}

int remove_printer(const char* name_arg) {
  std::u16string name = wide(name_arg);
  // Full access is what DeletePrinter needs on the handle.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.c_str(), &h, &all)) return fail("no printer named " + std::string(name_arg) + ": " + why(GetLastError()));
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed ? needed : 1);
  std::u16string driver;
  // The driver name is read before the printer is deleted, since the handle is the only way to it;
  // if this read fails the driver is left alone.
  if (GetPrinterW(h, 2, buf.data(), needed, &needed))
    driver = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDriverName;
  BOOL ok = DeletePrinter(h);
  // Saved before ClosePrinter, which could replace the last error.
  DWORD err = GetLastError();
  ClosePrinter(h);
  if (!ok) return fail("cannot remove the printer: " + why(err));
  // The driver goes with its last printer; its files stay for reuse.
  if (!driver.empty()) DeletePrinterDriverW(nullptr, nullptr, driver.c_str());
  std::printf("removed printer %s\n", name_arg);
  return 0;
}

}  // namespace

// argv[1] is the verb; exit status 2 means a usage error and 1 a failure. A --help or -h anywhere
// wins before the verb is checked.
int run_printer(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string verb = argv[1];
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  bool known = verb == "add" || verb == "list" || verb == "show" || verb == "remove";
  // list takes no arguments, show and remove exactly one name; add checks its own arguments.
  if (!known || (verb == "list" && argc != 2) || ((verb == "show" || verb == "remove") && argc != 3)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Must succeed before any spooler call, as every verb reads or writes the system root.
  if (!ensure_system_root()) return fail("no system root: set KL_SYSTEM_ROOT or HOME");
  // add sees only the words after the verb, so its argv[0] is the printer name.
  if (verb == "add") return add(argc - 2, argv + 2);
  if (verb == "list") return list();
  if (verb == "show") return show(argv[2]);
  return remove_printer(argv[2]);
}
