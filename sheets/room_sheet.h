#pragma once

#include "console/printer_port.h"

namespace parchmentwardenry {

void printRoomSheet(PrinterPort& printer);

}  // namespace parchmentwardenry
