#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The player's assets sheet: the equipment list.
extern const SheetLayout assetsSheet;
inline constexpr auto printAssetsSheet = printSheet<assetsSheet>;

}  // namespace parchmentwardenry
