#pragma once

#include "console/console.h"
#include "console/printer_port.h"
#include "shell/printer_recovery_screen.h"
#include "shell/sheet_kind.h"

namespace parchmentwardenry {

// The frame around every sheet: the offer to abort, the sheet's questions and notice, the
// printing, and the recovery screen when the printer fails.
class PrintJob {
 public:
  PrintJob(Console& console, PrinterPort& printer, PrinterRecoveryScreen& recovery)
      : console_(console), printer_(printer), recovery_(recovery) {}

  // Returns when control goes back to the menu.
  void run(SheetKind kind);

 private:
  Console& console_;
  PrinterPort& printer_;
  PrinterRecoveryScreen& recovery_;
};

}  // namespace parchmentwardenry
