// The EMF spool file source.
#include "host/spool_page_source.h"

#include <cstring>
#include <fstream>

#include "common/settings/devmode_merge.h"
#include "gdi/emf_spool.h"
#include "host/metafile_page.h"

// One pass over the whole file. Page records keep only their offset and size in the file. Settings
// records keep a copy of their bytes, tagged with how many pages came before them.
bool SpoolPageSource::open(const std::string& path, std::string* error) {
  path_ = path;
  std::vector<BYTE> file;
  if (!emf::read_file(path, &file, error)) return false;
  emf::SpoolReader reader;
  emf::ReadError read_error;
  if (!reader.open(file, &read_error)) {
    *error = path + ": " + emf::describe_spool(read_error);
    return false;
  }
  emf::SpoolItem item;
  while (reader.next(&item, &read_error)) {
    if (item.kind == emf::SpoolItemKind::Page)
      pages_.push_back(PageAt{static_cast<std::size_t>(item.bytes.data() - file.data()), item.bytes.size()});
    else
      devmodes_.push_back(DevmodeAt{static_cast<int>(pages_.size()), {item.bytes.begin(), item.bytes.end()}});
  }
  // next() stops both at the end of the file and on a damaged record; only a filled message marks
  // the damage.
  if (!read_error.message.empty()) {
    *error = path + ": " + emf::describe_spool(read_error);
    return false;
  }
  if (pages_.empty()) {
    *error = path + ": the spool file has no pages";
    return false;
  }
  return true;
}

bool SpoolPageSource::draw_page(int index, HDC dc, const PageInfo& page, std::string* error) {
  if (index < 0 || index >= page_count()) {
    *error = "no page " + std::to_string(index + 1) + " in " + path_;
    return false;
  }
  const PageAt& at = pages_[static_cast<std::size_t>(index)];
  // The page is read again by its recorded offset and size, so the spool file is not held between
  // pages. A shortened or rewritten file fails here.
  std::vector<BYTE> bytes(at.size);
  std::ifstream in(path_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(at.offset));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    *error = path_ + ": the page could not be read again (the file changed?)";
    return false;
  }
  std::string why;
  if (!play_metafile_page(bytes, dc, page, &why, &notes_)) {
    *error = path_ + ": page " + std::to_string(index + 1) + ": " + why;
    return false;
  }
  return true;
}

void SpoolPageSource::settings_changes(const DriverDevmode& job, int first_page,
                                       std::vector<SettingsChange>* out) const {
  for (const DevmodeAt& d : devmodes_) {
    if (d.before_page >= page_count()) continue;  // settings after the last page change nothing
    // Settings found after k pages apply from job page first_page + k. For example, a record after
    // two pages with first_page 1 changes page 3 onward.
    SettingsChange change{first_page + d.before_page, job};
    // Aligned for DEVMODEW; the reader checked dmSize + dmDriverExtra.
    std::vector<DWORD> aligned(d.bytes.size() / 4 + 1, 0);
    std::memcpy(aligned.data(), d.bytes.data(), d.bytes.size());
    // Each change starts from the job's settings, and a record that fails to merge is dropped.
    if (merge_devmode(&change.settings, reinterpret_cast<const DEVMODEW*>(aligned.data()), nullptr, nullptr))
      out->push_back(std::move(change));
  }
}
