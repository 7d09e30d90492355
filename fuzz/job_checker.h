#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/printer_device.h"
#include "shell/sheet_kind.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/scripted_printer.h"

namespace parchmentwardenry::fuzzing {

// Splits what a scripted printer takes into print jobs and checks each job against the sheet that
// the screen named when the job began: a job cut short by a fault sent a beginning of that sheet's
// stream, a finished one the whole stream, each from the column the last job left.
class JobChecker {
 public:
  JobChecker(testing::ScriptedPrinter& printer, const testing::MemoryTerminal& terminal);

  // Checks the job the end of the program left open, if any.
  void finish() const;

 private:
  void taken(std::string_view offered, const PrinterReply& reply);
  void closed();
  void startJob();
  void check(bool whole) const;

  const testing::MemoryTerminal& terminal_;
  bool inJob_ = false;
  bool faulted_ = false;
  std::optional<SheetKind> kind_;
  int startColumn_ = 0;
  int column_ = 0;  // the printer's column
  std::string job_;
};

}  // namespace parchmentwardenry::fuzzing
