#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The random encounter table.
extern const SheetLayout encounterTable;
inline constexpr auto printEncounterTable = printSheet<encounterTable>;

}  // namespace parchmentwardenry
