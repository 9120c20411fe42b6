// Editing the shared watermark file KLWMARK.INI (Windows directory) as the
// watermark editor does: the list section ":kvwatermark:" numbers the
// titles without gaps, each title's section holds its keys, and a bitmap
// definition keeps a private copy of its picture ("TmpFile", made with
// GetTempFileNameW, prefix "kv", in the editing user's temp folder).
//
// The file is shared by every user, so nothing it says is trusted:
//   - titles become section names and are refused when they hold CR, LF,
//     '[' , ']', '=' or NUL, start with ';', or have blanks at either end;
//     texts written as values have CR and LF made blanks;
//   - a TmpFile is deleted or overwritten only when it is a "kv*.tmp" file
//     directly in this user's own temp folder; any other path named there
//     (another user's file) is left alone, and a fresh copy is made.
#pragma once

#include <string>
#include <vector>

struct WatermarkDefinition {
  std::u16string title;
  std::u16string text;  // empty: a bitmap watermark
  std::u16string font = u"Arial";
  int size = 72;       // points, 1..400
  int style = 0;       // 0 regular, 1 italic, 2 bold, 3 bold italic
  int angle = 0;       // degrees, 0..359
  int darkness = 20;   // percent, 0..100
  bool autoCenter = true;
  int x = 0, y = 0;    // -100..100
  int scale = 100;     // bitmap zoom, 25..999
  std::u16string file; // the bitmap the user chose (a Windows path)
};

// C:\Windows\KLWMARK.INI, or empty.
std::u16string watermark_file_path();
// Empty when `title` may name a definition, else why not.
std::string watermark_title_problem(const std::u16string& title);
// The titles in number order.
std::vector<std::u16string> watermark_titles(const std::u16string& ini);
// Adds `d`, or replaces the definition of the same title (case-insensitive).
bool add_watermark(const std::u16string& ini, const WatermarkDefinition& d, std::string* error);
// Removes the definition and renumbers the list.
bool remove_watermark(const std::u16string& ini, const std::u16string& title, std::string* error);
// The ready definitions of a fresh installation (CONFIDENTIAL, DRAFT,
// COPY), each added when the file has no definition of its title.
void install_ready_watermarks(const std::u16string& ini);
// True when `path` is a temporary copy this user's editor made.
bool own_temp_copy(const std::u16string& path);
