#pragma once

#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

// The monster information sheet.
extern const SheetLayout monsterSheet;

}  // namespace parchmentwardenry
