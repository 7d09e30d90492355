#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The random encounter table.
extern const SheetLayout encounterTable;
// Prints it, one printLine call per printed line.
void printEncounterTable(PrinterPort& printer);

}  // namespace parchmentwardenry
