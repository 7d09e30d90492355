#pragma once

#include <string>

#include "console/console.h"
#include "console/printer_port.h"

namespace parchmentwardenry {

// The four answers that choose the character sheet's optional sections, each as typed.
struct CharacterTraits {
  std::string humanAnswer;
  std::string thiefAnswer;
  std::string clericAnswer;
  std::string psionicAnswer;
};

CharacterTraits askCharacterTraits(Console& console);
void printCharacterSheet(PrinterPort& printer, const CharacterTraits& traits);

}  // namespace parchmentwardenry
