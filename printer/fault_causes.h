#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/character_set.h"

namespace parchmentwardenry {

// Why the printer faults of the run happened, in the system's words ("printout.txt: Permission
// denied"), each distinct cause once, in the order first met. The screens never show them: they
// are written out after the terminal is given back.
class FaultCauses {
 public:
  void add(std::string_view cause);
  // One line each, after the program's name, in the terminal's character set `set`. False when
  // they could not all be written.
  bool writeTo(std::FILE* out, const CharacterSet& set) const;

 private:
  std::vector<std::string> causes_;
};

// `text` with every control character (C0, DEL and C1), every format character (Unicode's
// category Cf: U+200B, U+202E, U+2066 ...) and every byte that starts no well-formed UTF-8
// character replaced by '?'.
std::string shownSafely(std::string_view text);

}  // namespace parchmentwardenry
