#pragma once

#include <string>
#include <string_view>

#include "console/character_set.h"
#include "protocol/screen_renderer.h"

namespace parchmentwardenry {

// What the terminal on `output` can do, as its terminfo entry (through the system's terminfo
// library), COLORTERM, GNU screen's STY and tmux's TMUX, and the locale's character set `set`
// tell. A terminal type with no entry gets the safest choice: blank cells written, and DEC Special
// Graphics for the lines.
TerminalTraits readTerminalTraits(int output, const CharacterSet& set);

// A terminfo string without its padding ("$<2>", "$<5*/>"): a terminal of today needs none, and
// sent as text it would show on the screen.
std::string withoutPadding(std::string_view capability);

}  // namespace parchmentwardenry
