#pragma once

#include <string_view>

#include "console/console.h"
#include "shell/contact_details.h"
#include "shell/display_check.h"

namespace parchmentwardenry {

// Shown after a printer fault in a job, and after a console fault from the menu's prompt on:
// check the printer, how to reach the maker, and "Try again".
class PrinterRecoveryScreen {
 public:
  PrinterRecoveryScreen(Console& console, const ContactDetails& contact, DisplayCheck& displayCheck)
      : console_(console), contact_(contact), displayCheck_(displayCheck) {}

  // Returns when the user tries again; any other answer goes on to the display check.
  void show();

 private:
  void showLine(std::string_view text);

  Console& console_;
  const ContactDetails& contact_;
  DisplayCheck& displayCheck_;
};

}  // namespace parchmentwardenry
