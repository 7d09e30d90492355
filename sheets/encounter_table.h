#pragma once

#include "console/printer_port.h"

namespace parchmentwardenry {

void printEncounterTable(PrinterPort& printer);

}  // namespace parchmentwardenry
