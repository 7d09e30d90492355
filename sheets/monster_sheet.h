#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The monster information sheet.
extern const SheetLayout monsterSheet;
// Prints it, one printLine call per printed line.
void printMonsterSheet(PrinterPort& printer);

}  // namespace parchmentwardenry
