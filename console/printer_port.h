#pragma once

#include <string_view>

#include "console/break_key.h"
#include "console/printer_device.h"
#include "console/printer_fault.h"

namespace parchmentwardenry {

// The one printer of the run: sends text lines ended by carriage return and line feed, 80 columns
// wide, and turns the printer's status into a PrinterFault.
class PrinterPort {
 public:
  static constexpr int width = 80;

  PrinterPort(PrinterDevice& device, BreakKey& breakKey) : device_(device), breakKey_(breakKey) {}
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Sends the text and a line end. Throws PrinterFault at the first byte the printer refuses.
  void printLine(std::string_view text);
  // The sheet's last line has gone: the printer may take the job, named `jobName`, as a whole.
  // Throws PrinterFault when it refuses it; the break key ends the program first.
  void handOverJob(std::string_view jobName);
  // The job in progress has ended, whole or abandoned.
  void closeJob() { device_.closeJob(); }
  // Text bytes the printer accepted since the last line end.
  int column() const { return column_; }

 private:
  PrinterDevice& device_;
  BreakKey& breakKey_;
  int column_ = 0;
};

}  // namespace parchmentwardenry
