#pragma once

#include "console/console.h"
#include "shell/contact_details.h"

namespace parchmentwardenry {

// The colour display check: a blinking red box and the question whether it was seen; unless it
// was, the notice on ordering the edition for displays without colour. It ends the program.
class DisplayCheck {
 public:
  DisplayCheck(Console& console, const ContactDetails& contact)
      : console_(console), contact_(contact) {}

  // From the start: the screen is adjusted through graphics mode first.
  [[noreturn]] void run();
  // From the box test, at its text-mode step: below what the screen shows, which stays.
  [[noreturn]] void runFromTest();

 private:
  void boxTest();
  [[noreturn]] void showNotice();

  Console& console_;
  const ContactDetails& contact_;
};

}  // namespace parchmentwardenry
