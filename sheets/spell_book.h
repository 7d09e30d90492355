#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The spell book.
extern const SheetLayout spellBook;
inline constexpr auto printSpellBook = printSheet<spellBook>;

}  // namespace parchmentwardenry
