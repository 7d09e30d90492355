#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The random encounter table.
extern const SheetLayout encounterTable;

}  // namespace parchmentwardenry
