#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The dungeon master's room sheet.
extern const SheetLayout roomSheet;
// Prints it, one printLine call per printed line.
void printRoomSheet(PrinterPort& printer);

}  // namespace parchmentwardenry
