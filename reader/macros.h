// PCL macros: "\e&f#Y" sets the macro ID, "\e&f#X" controls it (0 start and
// 1 end a definition, 2 execute, 3 call, 4 enable and 5 disable automatic
// overlay, 6 to 8 delete, 9 and 10 make temporary or permanent; this
// printer family adds 1038, keep the macro on the memory card). The bytes
// of a definition are kept (up to a limit) so that a later execute, call or
// overlay can be replayed onto the page; while a definition is open the
// commands are stored, not printed.
//
// Lifetimes as the printer keeps them: a new macro is temporary; a printer
// reset deletes the temporary ones and ends the overlay; permanent macros
// and the card's copies stay for later jobs of the stream. A call looks in
// memory first, then on the card.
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
  // The overlay macro's bytes; empty when no overlay is on or it is gone.
  std::span<const std::uint8_t> overlay_bytes() const;
  long overlay_id() const { return overlay_id_; }
  // A printer reset.
  void reset();

 private:
  Listing& listing_;
  long id_ = 0;
  bool defining_ = false;
  long defining_id_ = 0;
  std::size_t definition_start_ = 0;
  struct Macro {
    std::vector<std::uint8_t> bytes;
    bool permanent = false;
  };
  const Macro* find(long id) const;
  std::map<long, Macro> macros_;
  std::map<long, Macro> card_;
  long run_id_ = -1;
  long overlay_id_ = -1;
};

const char* macro_control_name(long value);

}  // namespace kl::reader
