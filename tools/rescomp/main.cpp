// klrescomp: the resource compiler. Reads a resource source (.krc) and
// writes a C++ file that places the module's resource table in its
// ".klrsrc" section, where the platform's FindResourceW, LoadStringW and
// friends find it through the module handle. Built for the build machine
// and run by the CMake functions kl_resources() and kl_resource_module().
//
//   klrescomp SOURCE.krc --cpp OUT.cpp [--table OUT.bin] [--depfile OUT.d]
//
// Source format (also in resources/README.md). One statement per line;
// '#' where a token starts begins a comment. Numbers are decimal or 0x hex.
// Texts are double-quoted UTF-8 with the escapes \\ \" \n \r \t \0 \e (ESC)
// \xHH and \uHHHH. Paths are relative to the file that names them.
//
//   language 1033                  language of what follows (default 1033)
//   include "other.krc"            reads another source here
//
//   strings                        string table; ids 0..65535
//     391 "0"
//     4227 "ENGLISH"
//   end
//
//   dialog 145                     a dialog template (name: number or "NAME")
//     position 0 0 252 218         x y cx cy in dialog units
//     style WS_CHILD | DS_CONTROL  replaces the default (popup, caption,
//                                  system menu, modal frame)
//     exstyle WS_EX_CONTROLPARENT
//     caption "Basic"
//     font 8 "MS Shell Dlg"        sets DS_SETFONT
//     menu "NAME"   class "NAME"   optional
//     control 166 "Static" "" 10 10 120 90 style SS_OWNERDRAW
//     control 1 "Button" "OK" 10 100 50 14 style BS_DEFPUSHBUTTON | WS_TABSTOP
//     control 20 "Static" 13118 5 5 20 20 style SS_BITMAP hidden
//   end
//       A control is: id, class, text (or a number: a resource ordinal),
//       x y cx cy, then optionally "style EXPR", "exstyle EXPR" and
//       "hidden". WS_CHILD | WS_VISIBLE are always added ("hidden" drops
//       WS_VISIBLE). "Button", "Edit", "Static", "ListBox", "ScrollBar" and
//       "ComboBox" are stored as class ordinals 0x80..0x85.
//       EXPR is numbers and WS_/WS_EX_/DS_/BS_/ES_/SS_/LBS_/CBS_/SBS_ names
//       joined by '|'.
//
//   menu "MYPOPUP"
//     popup "Popup"
//       item 5001 "&Help"          flags: grayed disabled checked menubreak
//       separator                         menubarbreak help
//     end
//   end
//
//   bitmap 13118 "printer.bmp"     a BMP file, stored without its file header
//
//   rcdata 13500                   RCDATA, inline:
//     word 122 94 193 94             byte / word / dword: little-endian values
//     ansi "text\0"                  code page 1252 bytes, no terminator added
//     wide "text"                    UTF-16 units, no terminator added
//     file "part.bin"                a file's bytes
//   end
//   rcdata 13510 file "list.bin"   or from one file
//
//   data 261 272 file "grey272.bin"  any type (number, "NAME" or one of
//   data 258 1                       BITMAP MENU DIALOG RCDATA VERSION),
//     dword 1 2 3                    inline or from a file, as rcdata
//   end
//
// Names in quotes are stored upper-cased; "#123" is the number 123. A
// resource defined twice (same type, name and language) is an error.
#include <cstdio>
#include <fstream>
#include <string>

#include "source_reader.h"
#include "table_writer.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: klrescomp SOURCE.krc --cpp OUT.cpp [--table OUT.bin] [--depfile OUT.d]\n");
  return 2;
}

bool write_file(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::fprintf(stderr, "klrescomp: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// Make-style dependency file: the generated source depends on every input.
std::string depfile_text(const std::string& target, const std::vector<std::string>& inputs) {
  auto escape = [](const std::string& p) {
    std::string e;
    for (char c : p) {
      if (c == ' ' || c == '#' || c == '\\') e += '\\';
      if (c == '$') e += '$';
      e += c;
    }
    return e;
  };
  std::string s = escape(target) + ":";
  for (const std::string& in : inputs) s += " \\\n  " + escape(in);
  return s + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, cpp, table_path, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--cpp") {
      if (!value(cpp)) return usage();
    } else if (a == "--table") {
      if (!value(table_path)) return usage();
    } else if (a == "--depfile") {
      if (!value(depfile)) return usage();
    } else if (!a.empty() && a[0] != '-' && source.empty()) {
      source = a;
    } else {
      return usage();
    }
  }
  if (source.empty() || cpp.empty()) return usage();

  rescomp::ResourceSet set;
  std::string error;
  if (!rescomp::read_source(source, set, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  rescomp::Bytes table = rescomp::build_table(set);
  std::string text = rescomp::generated_source(table, source);
  if (!write_file(cpp, text.data(), text.size())) return 1;
  if (!table_path.empty() && !write_file(table_path, table.data(), table.size())) return 1;
  if (!depfile.empty()) {
    std::string dep = depfile_text(cpp, set.inputs);
    if (!write_file(depfile, dep.data(), dep.size())) return 1;
  }
  return 0;
}
