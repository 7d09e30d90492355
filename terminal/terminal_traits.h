#pragma once

#include "console/character_set.h"
#include "protocol/screen_renderer.h"

namespace parchmentwardenry {

// What the terminal on `output` can do, as its terminfo entry (through the system's terminfo
// library), COLORTERM and the locale's character set `set` tell. A terminal type with no entry
// gets the safest choice: blank cells written, and DEC Special Graphics for the lines.
TerminalTraits readTerminalTraits(int output, const CharacterSet& set);

}  // namespace parchmentwardenry
