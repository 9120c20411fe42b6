// PCL macros: "\e&f#Y" sets the macro ID, "\e&f#X" controls it (0 start and
// 1 end a definition, 2 execute, 3 call, 4 enable and 5 disable automatic
// overlay, 6 to 8 delete, 9 and 10 make temporary or permanent). The bytes
// of a definition are kept (up to a limit) so that a later execute or call
// can be replayed onto the page; while a definition is open the commands are
// stored, not printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "reader/listing.h"
#include "reader/pcl_tokenizer.h"

namespace kl::reader {

class MacroStore {
 public:
  explicit MacroStore(Listing& listing) : listing_(listing) {}

  enum class Action { None, Handled, Run };

  // Handles a \e&f parameter. Returns Run when the macro whose bytes
  // run_bytes() gives is to be replayed now.
  Action handle(const PclToken& t, std::span<const std::uint8_t> in);
  bool defining() const { return defining_; }
  std::span<const std::uint8_t> run_bytes() const;
  long current_id() const { return id_; }
  void reset();

 private:
  Listing& listing_;
  long id_ = 0;
  bool defining_ = false;
  long defining_id_ = 0;
  std::size_t definition_start_ = 0;
  std::map<long, std::vector<std::uint8_t>> macros_;
  long run_id_ = -1;
};

const char* macro_control_name(long value);

}  // namespace kl::reader
