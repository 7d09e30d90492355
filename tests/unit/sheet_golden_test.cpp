// Every byte of every sheet against golden data: the files in tests/golden hold each sheet's
// printed lines, one line of the file per printed line, written apart from the sheets' tables
// and checked by hand. A changed letter on either side fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/printer_port.h"
#include "sheets/assets_sheet.h"
#include "sheets/character_sheet.h"
#include "sheets/encounter_table.h"
#include "sheets/monster_sheet.h"
#include "sheets/room_sheet.h"
#include "sheets/spell_book.h"
#include "tests/support/case_name.h"
#include "tests/support/clean_print.h"

namespace parchmentwardenry {
namespace {

// The printer's bytes for a golden file: each of its lines ended by carriage return and line
// feed.
std::string golden(const std::string& name) {
  std::ifstream file(std::string(GOLDEN_DIR) + "/" + name + ".txt", std::ios::binary);
  EXPECT_TRUE(file) << "no golden file " << name;
  std::string bytes;
  for (std::string line; std::getline(file, line);) bytes += line + "\r\n";
  return bytes;
}

// The first line where two printouts part, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& found) {
  const std::vector<std::string> a = testing::linesOf(expected);
  const std::vector<std::string> b = testing::linesOf(found);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string left = i < a.size() ? a[i] : "(none)";
    const std::string right = i < b.size() ? b[i] : "(none)";
    if (left != right) {
      std::ostringstream out;
      out << "line " << i + 1 << ":\n  expected \"" << left << "\"\n  printed  \"" << right << "\"";
      return out.str();
    }
  }
  return "the lines agree; the bytes after the last line end differ";
}

struct GoldenSheet {
  std::string name;
  SheetLayout layout;
};

void PrintTo(const GoldenSheet& sheet, std::ostream* out) {
  *out << sheet.name;
}

class GoldenSheetTest : public ::testing::TestWithParam<GoldenSheet> {};

TEST_P(GoldenSheetTest, PrintsEveryByteOfItsGoldenData) {
  const std::string expected = golden(GetParam().name);
  const std::string printed = testing::cleanPrint(testing::printing(GetParam().layout));
  EXPECT_TRUE(printed == expected) << firstDifference(expected, printed);
}

INSTANTIATE_TEST_SUITE_P(Sheets, GoldenSheetTest,
                         ::testing::Values(GoldenSheet{"assets", assetsSheet},
                                           GoldenSheet{"room", roomSheet},
                                           GoldenSheet{"monster", monsterSheet},
                                           GoldenSheet{"encounter", encounterTable},
                                           GoldenSheet{"spell_book", spellBook}),
                         testing::caseName);

// The character sheet for each of the 16 choices of its four sections: bit 0 racial, 1 thief,
// 2 clerical, 3 psionic.
class GoldenCharacterSheetTest : public ::testing::TestWithParam<int> {};

TEST_P(GoldenCharacterSheetTest, PrintsTheGoldenBaseSheetAndTheChosenSections) {
  const int chosen = GetParam();
  const auto has = [chosen](int bit) { return (chosen & (1 << bit)) != 0; };
  const CharacterTraits traits{has(0) ? "n" : "y", has(1) ? "y" : "n", has(2) ? "Y" : "N",
                               has(3) ? "y" : "n"};
  std::string expected = golden("character_base");
  const char* const sections[] = {"character_racial", "character_thief", "character_clerical",
                                  "character_psionic"};
  for (int bit = 0; bit < 4; ++bit) {
    if (has(bit)) expected += golden(sections[bit]);
  }
  const std::string printed =
      testing::cleanPrint([&](PrinterPort& printer) { printCharacterSheet(printer, traits); });
  EXPECT_TRUE(printed == expected) << firstDifference(expected, printed);
}

std::string choiceName(const ::testing::TestParamInfo<int>& info) {
  constexpr const char* sectionNames[] = {"Racial", "Thief", "Clerical", "Psionic"};
  std::string name;
  for (int bit = 0; bit < 4; ++bit) {
    if (info.param & (1 << bit)) name += sectionNames[bit];
  }
  return name.empty() ? "BaseOnly" : name;
}

INSTANTIATE_TEST_SUITE_P(Choices, GoldenCharacterSheetTest, ::testing::Range(0, 16), choiceName);

}  // namespace
}  // namespace parchmentwardenry
