#pragma once

#include "console/printer_port.h"

namespace parchmentwardenry {

void printSpellBook(PrinterPort& printer);

}  // namespace parchmentwardenry
