#pragma once

#include "console/printer_port.h"

namespace parchmentwardenry {

void printMonsterSheet(PrinterPort& printer);

}  // namespace parchmentwardenry
