// INI bytes through the profile functions' parser: every query and edit
// must stay within the text, and writing back must be stable (what was
// written once reads and writes again to the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "profile/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kl::profile::IniFile ini = kl::profile::parse(bytes);
  for (const auto& section : ini.section_names()) {
    auto header = ini.find_section(section);
    if (!header) std::abort();
    for (const auto& key : ini.key_names(*header)) {
      auto at = ini.find_key(*header, key);
      if (!at) std::abort();
      (void)kl::profile::unquote(ini.lines[*at].value);
    }
  }
  std::string once = kl::profile::serialize(ini);
  std::string twice = kl::profile::serialize(kl::profile::parse(once));
  if (once != twice) std::abort();

  ini.set_value(u"Default Setting", u"SaveSetting", u"0");
  ini.set_value(u"New", u"k", u"\u65e5");
  ini.delete_key(u"FileList", u"PrintProcessor");
  ini.replace_section(u"Default Paper", {u"a=1", u"b=2"});
  ini.delete_section(u"Default Setting");
  kl::profile::IniFile again = kl::profile::parse(kl::profile::serialize(ini));
  auto header = again.find_section(u"New");
  if (!header || !again.find_key(*header, u"k")) std::abort();
  return 0;
}
