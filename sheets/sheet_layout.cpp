#include "sheets/sheet_layout.h"

namespace parchmentwardenry {

void printLayout(PrinterPort& printer, SheetLayout layout) {
  for (const SheetLine& line : layout) {
    for (int printed = 0; printed < line.times; ++printed) printer.printLine(line.text);
  }
}

}  // namespace parchmentwardenry
