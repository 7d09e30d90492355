#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The monster information sheet.
extern const SheetLayout monsterSheet;
inline constexpr auto printMonsterSheet = printSheet<monsterSheet>;

}  // namespace parchmentwardenry
