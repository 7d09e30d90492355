#pragma once

#include "console/console.h"

namespace parchmentwardenry {

// Runs a recovery screen. A console fault inside one has nowhere left to go: it ends the program
// with the error report.
template <class Screen>
void asRecovery(Console& console, Screen screen) {
  try {
    screen();
  } catch (const ConsoleFault& fault) {
    console.reportError(fault);
  }
}

// Whether an answer is exactly one of the two forms of a letter.
inline bool isLetter(const std::string& answer, char upper, char lower) {
  return answer == std::string(1, upper) || answer == std::string(1, lower);
}
inline bool isYes(const std::string& answer) {
  return isLetter(answer, 'Y', 'y');
}

}  // namespace parchmentwardenry
