#pragma once

#include "console/console.h"

namespace parchmentwardenry {

// Runs a recovery screen. A console fault inside one has nowhere left to go: it ends the program
// with the error report.
template <class Body>
void asRecovery(Console& console, Body screen) {
  try {
    screen();
  } catch (const ConsoleFault& fault) {
    console.reportError(fault);
  }
}

}  // namespace parchmentwardenry
