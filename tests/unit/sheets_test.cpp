// What a reader of each sheet relies on: printable lines shorter than the printer's width, and
// the rules, colons and fields that line up in their stated columns. The golden test fixes every
// byte; these say which of them the layout is about.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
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

using PrintSheet = std::function<void(PrinterPort&)>;

// Lines `first` to `last` (from 1) hold `mark` in exactly these columns (from 1) and nowhere else.
struct MarkColumns {
  // Every line of the range must exist: KeepsItsColumns asserts that `last` is no greater than the
  // number of printed lines.
  int first;
  int last;
  char mark;
  // Ascending and without repeats, because the list is compared whole with what columnsHolding
  // returns. An empty list means the mark may not appear at all, as for ':' in the first line of
  // the encounter table.
  std::vector<int> columns;
};

// Lines `first` to `last` have a field starting in each of these columns: a non-blank character
// at the margin or after two blanks.
struct FieldColumns {
  int first;
  int last;
  // Only these columns are tested. A field that starts elsewhere in the line is no failure, unlike
  // a stray mark under MarkColumns.
  std::vector<int> columns;
};

struct SheetFigures {
  std::string name;
  PrintSheet print;
  std::vector<MarkColumns> marks;
  // Defaulted so that a sheet checked by its marks alone can leave it out.
  std::vector<FieldColumns> fields = {};
};

std::vector<int> columnsFrom(int first, int last) {
  std::vector<int> columns;
  for (int column = first; column <= last; ++column) columns.push_back(column);
  return columns;
}

// Keeps the order of its arguments and does not sort, so every column of `a` must lie left of
// those of `b`.
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// These lists stand above `sheets` because its initializer copies them, and objects in one source
// file are initialized from top to bottom.
const std::vector<int> monsterRowColons = {10, 14, 18, 23, 34, 44, 49, 55, 59, 65, 68, 77};
const std::vector<int> lowerSpellColons = {1, 3, 14, 16, 27, 29, 40, 42, 53, 55, 66, 68};
const std::vector<int> thiefColumns = {1, 15, 27, 44, 57, 70};
const std::vector<int> clericalColumns = {1, 18, 33, 47, 62};

const SheetFigures sheets[] = {
    {"character",
     [](PrinterPort& printer) {
       // These answers print all four optional sections; for the racial one that takes "n". The
       // line numbers below count on every section being there.
       printCharacterSheet(printer, {"n", "y", "y", "y"});
     },
     {{12, 12, '-', joined(columnsFrom(1, 7), columnsFrom(32, 45))},
      {13, 13, ':', {10}},
      {14, 18, ':', {10, 57}},
      {22, 22, '-', columnsFrom(1, 20)},
      {31, 31, '-', columnsFrom(1, 17)},
      {39, 39, '-', columnsFrom(1, 16)}},
     {{1, 9, {32}},
      {11, 18, {32}},
      {40, 41, thiefColumns},
      {43, 44, thiefColumns},
      {47, 48, clericalColumns},
      {49, 49, {1, 18, 33}}}},
    {"assets",
     testing::printing(assetsSheet),
     {{2, 2, '-', columnsFrom(1, 16)},
      {3, 3, '-', columnsFrom(1, 73)},
      {5, 5, '-', columnsFrom(1, 73)},
      {4, 4, ':', {17, 26, 35, 36, 55, 64, 73}},
      {6, 60, ':', {17, 26, 35, 36, 55, 64, 73}}}},
    {"room",
     testing::printing(roomSheet),
     {{3, 3, '-', columnsFrom(1, 71)},
      {5, 5, '-', columnsFrom(1, 70)},
      {4, 4, ':', {8, 22, 31, 41, 54, 71}},
      {6, 58, ':', {8, 22, 31, 41, 54, 71}}}},
    {"monster",
     testing::printing(monsterSheet),
     {{2, 2, ':', joined({5}, monsterRowColons)},
      {3, 3, ':', {77}},
      {3, 3, '-', columnsFrom(1, 76)},
      {4, 57, ':', monsterRowColons}}},
    {"encounter",
     testing::printing(encounterTable),
     {{1, 1, ':', {}}, {2, 54, ':', {12, 29, 35, 47, 77}}}},
    {"spellBook",
     testing::printing(spellBook),
     {{1, 2, '(', {15}},
      {2, 2, '-', columnsFrom(1, 11)},
      {3, 3, ':', {1, 14, 27, 40, 53, 66}},
      {4, 25, ':', lowerSpellColons},
      {27, 27, ':', {1, 14, 27, 40}},
      {28, 46, ':', {1, 3, 14, 16, 27, 29}}}},
};

// GoogleTest finds this through the argument's namespace and shows the sheet's name instead of the
// struct's raw bytes.
void PrintTo(const SheetFigures& tested, std::ostream* out) {
  *out << tested.name;
}

std::string printed(const PrintSheet& print) {
  return testing::cleanPrint(print);
}

// The printed lines; nothing may follow the last line end.
std::vector<std::string> linesOf(std::string_view bytes) {
  // With no line end at all the whole text counts as left over, so only an empty printout passes.
  // The check is not fatal, and the lines are still returned.
  const std::size_t end = bytes.rfind("\r\n");
  EXPECT_EQ(bytes.substr(end == std::string_view::npos ? 0 : end + 2), "")
      << "bytes after the last line end";
  // The qualifier matters: a plain linesOf would call this function again without end.
  return testing::linesOf(bytes);
}

std::vector<int> columnsHolding(const std::string& line, char mark) {
  std::vector<int> columns;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == mark) columns.push_back(static_cast<int>(i) + 1);
  }
  return columns;
}

// For column 32 the character at index 31 must not be blank and indexes 29 and 30 must be. A line
// too short fails, and so does column 2, which has no room for two blanks before it.
bool startsField(const std::string& line, int column) {
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (at >= line.size() || line[at] == ' ') return false;
  return at == 0 || (at >= 2 && line.compare(at - 2, 2, "  ") == 0);
}

class SheetTest : public ::testing::TestWithParam<SheetFigures> {
 protected:
  const SheetFigures& sheet() const { return GetParam(); }
};

TEST_P(SheetTest, SendsOnlyPrintableLinesShorterThanThePrinterWidth) {
  for (const std::string& line : linesOf(printed(sheet().print))) {
    EXPECT_LT(line.size(), static_cast<std::size_t>(PrinterPort::width)) << line;
    // Unsigned, so that a byte above 0x7F is reported as 128 to 255 and not as a negative number.
    for (unsigned char c : line)
      EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << int{c} << " in " << line;
  }
}

TEST_P(SheetTest, KeepsItsColumns) {
  const std::vector<std::string> lines = linesOf(printed(sheet().print));
  for (const MarkColumns& rule : sheet().marks) {
    // Fatal, since the loop below would otherwise index past the end of `lines`.
    ASSERT_LE(static_cast<std::size_t>(rule.last), lines.size());
    for (int number = rule.first; number <= rule.last; ++number) {
      EXPECT_EQ(columnsHolding(lines[number - 1], rule.mark), rule.columns)
          << "'" << rule.mark << "' in line " << number << ": " << lines[number - 1];
    }
  }
  for (const FieldColumns& rule : sheet().fields) {
    ASSERT_LE(static_cast<std::size_t>(rule.last), lines.size());
    for (int number = rule.first; number <= rule.last; ++number) {
      for (int column : rule.columns) {
        EXPECT_TRUE(startsField(lines[number - 1], column))
            << "column " << column << " of line " << number << ": " << lines[number - 1];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest, ::testing::ValuesIn(sheets), testing::caseName);

}  // namespace
}  // namespace parchmentwardenry
