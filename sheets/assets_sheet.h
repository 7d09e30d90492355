#pragma once

#include <string_view>

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The 16-hyphen rule under "Equiptment List:"; the character sheet prints the same rule under
// "Thief Abilities:".
inline constexpr std::string_view sixteenHyphenRule = "----------------";

// The player's assets sheet: the equipment list.
extern const SheetLayout assetsSheet;

}  // namespace parchmentwardenry
