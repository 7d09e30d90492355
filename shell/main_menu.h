#pragma once

#include <string_view>

#include "console/console.h"
#include "console/printer_port.h"
#include "shell/contact_details.h"
#include "shell/display_check.h"
#include "shell/print_job.h"
#include "shell/printer_recovery_screen.h"

namespace parchmentwardenry {

// The program's entry and its one loop: the framed menu of sheets, and the exit question.
class MainMenu {
 public:
  MainMenu(Console& console, PrinterPort& printer, const ContactDetails& contact)
      : console_(console),
        displayCheck_(console, contact),
        recovery_(console, contact, displayCheck_),
        job_(console, printer, recovery_) {}

  // Never returns: the program ends by a ProgramEnd thrown from within.
  [[noreturn]] void run();

 private:
  void prepareScreen();
  void drawFrame();
  void drawRow(int row, char letter, std::string_view text, std::string_view nextRowStart);
  void chooseAndRun();
  void askExit();

  Console& console_;
  DisplayCheck displayCheck_;
  PrinterRecoveryScreen recovery_;
  PrintJob job_;
};

}  // namespace parchmentwardenry
