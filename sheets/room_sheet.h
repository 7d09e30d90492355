#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The dungeon master's room sheet.
extern const SheetLayout roomSheet;
inline constexpr auto printRoomSheet = printSheet<roomSheet>;

}  // namespace parchmentwardenry
