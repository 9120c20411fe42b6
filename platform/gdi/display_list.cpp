// Replaying a recorded page.
#include "gdi/display_list.h"

bool DisplayList::replay(const DrawTarget& target) const {
  for (const auto& c : commands_)
    if (!c->draw(target)) return false;
  return true;
}
