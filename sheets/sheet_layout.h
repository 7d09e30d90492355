#pragma once

#include <span>
#include <string_view>

#include "console/printer_port.h"

namespace parchmentwardenry {

// One line of a sheet's layout: its text (empty for a blank line) and how often it is printed.
struct SheetLine {
  std::string_view text;
  int times = 1;
};

using SheetLayout = std::span<const SheetLine>;

// Prints each line of the layout its number of times, one printLine call per printed line.
void printLayout(PrinterPort& printer, SheetLayout layout);

// The print operation of a sheet that is its layout alone, as every sheet but the character
// sheet is.
template <const SheetLayout& layout>
void printSheet(PrinterPort& printer) {
  printLayout(printer, layout);
}

}  // namespace parchmentwardenry
