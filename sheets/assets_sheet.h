#pragma once

#include <string_view>

#include "console/printer_port.h"

namespace parchmentwardenry {

// The 16-hyphen rule under "Equiptment List:"; the character sheet prints the same rule under
// "Thief Abilities:".
inline constexpr std::string_view sixteenHyphenRule = "----------------";

void printAssetsSheet(PrinterPort& printer);

}  // namespace parchmentwardenry
