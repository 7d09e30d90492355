#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_port.h"
#include "sheets/sheet_layout.h"
#include "tests/support/scripted_printer.h"

namespace parchmentwardenry::testing {

// The operation that prints a sheet's layout.
inline std::function<void(PrinterPort&)> printing(SheetLayout layout) {
  return [layout](PrinterPort& port) { printLayout(port, layout); };
}

// What a print operation sends to a printer that takes every byte, from the left margin.
inline std::string cleanPrint(const std::function<void(PrinterPort&)>& print) {
  ScriptedPrinter printer;
  ScriptedBreakKey breakKey;
  PrinterPort port(printer, breakKey);
  print(port);
  return printer.received;
}

// The lines of printed bytes, each without its carriage return and line feed; what follows the
// last line end is left out.
inline std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t end; (end = bytes.find("\r\n")) != std::string_view::npos;) {
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

}  // namespace parchmentwardenry::testing
