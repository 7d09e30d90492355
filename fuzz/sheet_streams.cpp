#include "fuzz/sheet_streams.h"

#include <functional>

#include "console/printer_port.h"
#include "fuzz/failure.h"
#include "sheets/character_sheet.h"
#include "tests/support/clean_print.h"
#include "tests/support/golden.h"
#include "tests/support/printer_model.h"
#include "tests/support/sheet_jobs.h"

namespace parchmentwardenry::fuzzing {

namespace {

SheetForm formOf(SheetKind kind, const std::string& stream) {
  if (!stream.empty() && !stream.ends_with("\r\n")) {
    fail("a clean print does not end with a line end");
  }
  SheetForm form{kind, testing::linesOf(stream), stream};
  for (const std::string& line : form.lines) {
    if (line.size() >= PrinterPort::width) fail("a sheet line reaches 80 characters: " + line);
  }
  return form;
}

void expectLines(const SheetForm& form, std::size_t fewest, std::size_t most) {
  if (form.lines.size() < fewest || form.lines.size() > most) {
    fail("a sheet printed " + std::to_string(form.lines.size()) + " lines");
  }
}

std::vector<SheetForm> printAll() {
  std::vector<SheetForm> forms;
  // The sheets without questions, as the menu prints them; the character sheet in each form below.
  for (const testing::SheetJob& job : testing::sheetJobs()) {
    if (!job.answers.empty()) continue;
    forms.push_back(formOf(job.kind, testing::printedByMenu(job)));
    const std::size_t lines = testing::goldenLines(job.golden).size();
    expectLines(forms.back(), lines, lines);
  }
  const std::size_t fewestCharacterLines =
      testing::goldenLines(testing::sheetJob('c').golden).size();
  const std::size_t mostCharacterLines =
      testing::goldenLines(testing::characterWithAllSections().golden).size();
  for (unsigned sections = 0; sections < 16; ++sections) {
    const auto chosen = [&](unsigned bit, const char* yes, const char* no) {
      return std::string((sections & bit) ? yes : no);
    };
    // The racial section is for a character who is not human.
    const CharacterTraits traits{chosen(1, "N", "Y"), chosen(2, "Y", "N"), chosen(4, "y", "n"),
                                 chosen(8, "Y", "n")};
    forms.push_back(formOf(SheetKind::Character, testing::cleanPrint([&](PrinterPort& port) {
                             printCharacterSheet(port, traits);
                           })));
    expectLines(forms.back(), sections == 0 ? fewestCharacterLines : fewestCharacterLines + 1,
                sections == 15 ? mostCharacterLines : mostCharacterLines - 1);
  }
  return forms;
}

}  // namespace

const std::vector<SheetForm>& sheetForms() {
  static const std::vector<SheetForm> forms = printAll();
  return forms;
}

std::string streamFrom(int column, const std::vector<std::string>& lines) {
  testing::PrinterModel model(column);
  for (const std::string& line : lines) model.printLine(line);
  return model.bytes();
}

}  // namespace parchmentwardenry::fuzzing
