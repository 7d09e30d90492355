#pragma once

#include <string>
#include <vector>

#include "shell/sheet_kind.h"

namespace parchmentwardenry::fuzzing {

// One form of a sheet: the lines it prints, and its bytes from a printer at column 0.
struct SheetForm {
  SheetKind kind;
  std::vector<std::string> lines;
  std::string stream;
};

// Every sheet as a clean print through the printer port gives it: the character sheet in each of
// its sixteen forms (one for each choice of its four sections), the other sheets in their one form.
const std::vector<SheetForm>& sheetForms();

// The bytes that printing `lines` sends to a printer whose column stands at `column` first, by
// the printer's line rules: a line that would pass column 80 from there starts with a line end,
// a line end follows wherever the column reaches 80, and every line ends with one.
std::string streamFrom(int column, const std::vector<std::string>& lines);

}  // namespace parchmentwardenry::fuzzing
