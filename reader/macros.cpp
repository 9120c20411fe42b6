// Macro listing and storage.
#include "reader/macros.h"

#include <algorithm>

namespace kl::reader {

namespace {

// These are the limits on one macro's bytes, on the bytes of all macros together and on the number
// of macros.
constexpr std::size_t kMaxMacroBytes = 4u << 20;
constexpr std::size_t kMaxAllMacroBytes = 32u << 20;
constexpr std::size_t kMaxMacros = 64;

}  // namespace

// Values 0 to 10 index the table; 1038 is the only other value with a name.
const char* macro_control_name(long value) {
  static const char* const kNames[] = {
      "start macro definition", "end macro definition",  "execute macro",
      "call macro",             "enable overlay",        "disable overlay",
      "delete all macros",      "delete temporary macros", "delete macro",
      "make macro temporary",   "make macro permanent"};
  if (value == 1038) return "keep macro on the memory card";
  return value >= 0 && value <= 10 ? kNames[value] : "unknown macro control";
}

// Reset ends any definition in progress and clears the run and overlay choices; permanent macros
// and the card's copies stay.
void MacroStore::reset() {
  defining_ = false;
  id_ = 0;
  run_id_ = -1;
  overlay_id_ = -1;
  std::erase_if(macros_, [](const auto& m) { return !m.second.permanent; });
}

// Stream macros are searched before the card's, so a stream macro hides a card copy with the same
// ID.
const MacroStore::Macro* MacroStore::find(long id) const {
  if (auto it = macros_.find(id); it != macros_.end()) return &it->second;
  if (auto it = card_.find(id); it != card_.end()) return &it->second;
  return nullptr;
}

std::span<const std::uint8_t> MacroStore::run_bytes() const {
  const Macro* m = find(run_id_);
  if (m == nullptr) return {};
  return m->bytes;
}

std::span<const std::uint8_t> MacroStore::overlay_bytes() const {
  const Macro* m = overlay_id_ >= 0 ? find(overlay_id_) : nullptr;
  if (m == nullptr) return {};
  return m->bytes;
}

// Only "&f" commands are claimed; None lets the caller handle everything else.
MacroStore::Action MacroStore::handle(const PclToken& t, std::span<const std::uint8_t> in) {
  if (t.param != '&' || t.group != 'f') return Action::None;
  const bool list = listing_.wanted();
  if (t.letter == 'Y') {
    id_ = t.number;
    if (list) listing_.line(t.offset, describe_parameter(t) + "  macro ID " + std::to_string(t.number));
    return Action::Handled;
  }
  if (t.letter != 'X') return Action::None;
  // The end command lists the ID being defined, since a "&f#Y" inside the body may have changed
  // id_.
  if (list)
    listing_.line(t.offset, describe_parameter(t) + "  " + macro_control_name(t.number) + " " +
                                std::to_string(t.number == 1 ? defining_id_ : id_));
  switch (t.number) {
    case 0:
      // A nested start is reported, then restarts the definition at this point under the current
      // ID, dropping the earlier start.
      if (defining_) listing_.error(t.offset, "macro definition started inside the definition of macro " +
                                                  std::to_string(defining_id_));
      defining_ = true;
      defining_id_ = id_;
      definition_start_ = t.end;
      return Action::Handled;
    case 1: {
      if (!defining_) {
        listing_.error(t.offset, "end of macro definition without a start");
        return Action::Handled;
      }
      defining_ = false;
      // The end command itself begins at the ESC that opened its sequence.
      std::size_t stop = t.offset;
      while (stop > definition_start_ && in[stop] != 0x1B) --stop;
      // With 64 macros stored, a new ID is ignored without an error, but an existing ID may still
      // be redefined.
      if (macros_.size() < kMaxMacros || macros_.count(defining_id_)) {
        const std::size_t n = stop > definition_start_ ? stop - definition_start_ : 0;
        std::size_t kept = 0;
        // The old body of a macro being redefined is left out of the total, while card copies
        // count toward it.
        for (const auto& [id, m] : macros_) kept += id == defining_id_ ? 0 : m.bytes.size();
        for (const auto& [id, m] : card_) kept += m.bytes.size();
        if (n > kMaxMacroBytes || kept + n > kMaxAllMacroBytes) {
          listing_.error(t.offset, "macro of " + std::to_string(n) + " bytes is more than this reader keeps");
        } else {
          // A new or redefined macro is always temporary until a make-permanent command follows.
          Macro& m = macros_[defining_id_];
          m.bytes.assign(in.begin() + static_cast<long>(definition_start_),
                         in.begin() + static_cast<long>(definition_start_ + n));
          m.permanent = false;
        }
      }
      return Action::Handled;
    }
    case 2:
    case 3:
      // Execute and call inside a definition do nothing now; their bytes are stored in the body
      // and act when it is replayed.
      if (defining_) return Action::Handled;
      if (find(id_) == nullptr) {
        listing_.error(t.offset, "macro " + std::to_string(id_) + " is not defined in this stream");
        return Action::Handled;
      }
      run_id_ = id_;
      return Action::Run;
    case 4:
      // The overlay ID is not checked here; overlay_bytes() returns nothing for an ID that is not
      // found.
      if (!defining_) overlay_id_ = id_;
      return Action::Handled;
    case 5:
      if (!defining_) overlay_id_ = -1;
      return Action::Handled;
    case 6:
      // Delete all removes permanent macros too, but not the card's copies, which find() can still
      // reach.
      macros_.clear();
      return Action::Handled;
    case 7:
      std::erase_if(macros_, [](const auto& m) { return !m.second.permanent; });
      return Action::Handled;
    case 8:
      macros_.erase(id_);
      return Action::Handled;
    case 9:
    case 10:
      if (auto it = macros_.find(id_); it != macros_.end()) it->second.permanent = t.number == 10;
      return Action::Handled;
    case 1038:
      // The card keeps a copy, so later changes to the stream macro or deletion of it leave the
      // card version in place.
      if (auto it = macros_.find(id_); it != macros_.end()) {
        std::size_t onCard = 0;
        for (const auto& [id, m] : card_) onCard += id == id_ ? 0 : m.bytes.size();
        if ((card_.size() < kMaxMacros || card_.count(id_)) && onCard + it->second.bytes.size() <= kMaxAllMacroBytes)
          card_[id_] = it->second;
        else
          listing_.error(t.offset, "the memory card holds no more macros in this reader");
      }
      return Action::Handled;
    default:
      return Action::Handled;
  }
}

}  // namespace kl::reader
