#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The spell book.
extern const SheetLayout spellBook;
// Prints it, one printLine call per printed line.
void printSpellBook(PrinterPort& printer);

}  // namespace parchmentwardenry
