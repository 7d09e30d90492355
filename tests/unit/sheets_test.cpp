#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_fault.h"
#include "console/printer_port.h"
#include "sheets/assets_sheet.h"
#include "sheets/character_sheet.h"
#include "sheets/encounter_table.h"
#include "sheets/monster_sheet.h"
#include "sheets/room_sheet.h"
#include "sheets/spell_book.h"
#include "tests/support/clean_print.h"
#include "tests/support/scripted_printer.h"

namespace parchmentwardenry {
namespace {

using PrintSheet = std::function<void(PrinterPort&)>;

// `times` lines of `length` characters.
struct LineLengths {
  int length;
  int times = 1;
};

// Lines `first` to `last` (from 1) hold `mark` in exactly these columns (from 1) and nowhere else.
struct MarkColumns {
  int first;
  int last;
  char mark;
  std::vector<int> columns;
};

// Lines `first` to `last` have a field starting in each of these columns: a non-blank character
// at the margin or after two blanks.
struct FieldColumns {
  int first;
  int last;
  std::vector<int> columns;
};

struct SheetFigures {
  std::string name;
  PrintSheet print;
  std::vector<LineLengths> lengths;
  std::size_t characters;
  std::size_t bytes;
  char firstByte;
  std::string_view lastBytes;
  std::vector<MarkColumns> marks;
  std::vector<FieldColumns> fields = {};
};

std::vector<int> columnsFrom(int first, int last) {
  std::vector<int> columns;
  for (int column = first; column <= last; ++column) columns.push_back(column);
  return columns;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<int> monsterRowColons = {10, 14, 18, 23, 34, 44, 49, 55, 59, 65, 68, 77};
const std::vector<int> lowerSpellColons = {1, 3, 14, 16, 27, 29, 40, 42, 53, 55, 66, 68};
const std::vector<int> thiefColumns = {1, 15, 27, 44, 57, 70};
const std::vector<int> clericalColumns = {1, 18, 33, 47, 62};

const SheetFigures sheets[] = {
    {"character",
     [](PrinterPort& printer) {
       printCharacterSheet(printer, {"n", "y", "y", "y"});
     },
     {// base sheet
      {59},
      {48, 8},
      {0},
      {45, 2},
      {55},
      {64, 4},
      {65},
      {22},
      {0},
      {20, 2},
      {74},
      {48},
      {32},
      {72},
      {77},
      {79},
      {0},
      // racial, thief, clerical and psionic sections
      {17, 2},
      {57},
      {66},
      {63},
      {67},
      {0, 2},  //
      {16, 2},
      {79},
      {75},
      {12},
      {79},
      {77},  //
      {0},
      {21},
      {72},
      {74},
      {45},  //
      {0},
      {16},
      {52, 2},
      {63, 2}},
     2452,
     2562,
     'P',
     "_\r\n",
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
     {{73}, {16}, {73, 3}, {73, 55}},
     4323,
     4443,
     'E',
     ":\r\n",
     {{2, 2, '-', columnsFrom(1, 16)},
      {3, 3, '-', columnsFrom(1, 73)},
      {5, 5, '-', columnsFrom(1, 73)},
      {4, 4, ':', {17, 26, 35, 36, 55, 64, 73}},
      {6, 60, ':', {17, 26, 35, 36, 55, 64, 73}}}},
    {"room",
     testing::printing(roomSheet),
     {{0}, {29}, {71, 2}, {70}, {71, 53}},
     4004,
     4120,
     '\r',
     ":\r\n",
     {{3, 3, '-', columnsFrom(1, 71)},
      {5, 5, '-', columnsFrom(1, 70)},
      {4, 4, ':', {8, 22, 31, 41, 54, 71}},
      {6, 58, ':', {8, 22, 31, 41, 54, 71}}}},
    {"monster",
     testing::printing(monsterSheet),
     {{38}, {77, 2}, {77, 54}},
     4350,
     4464,
     ' ',
     ":\r\n",
     {{2, 2, ':', joined({5}, monsterRowColons)},
      {3, 3, ':', {77}},
      {3, 3, '-', columnsFrom(1, 76)},
      {4, 57, ':', monsterRowColons}}},
    {"encounter",
     testing::printing(encounterTable),
     {{22}, {77, 2}, {77, 51}},
     4103,
     4211,
     'R',
     ":\r\n",
     {{1, 1, ':', {}}, {2, 54, ':', {12, 29, 35, 47, 77}}}},
    {"spellBook",
     testing::printing(spellBook),
     {{78}, {68}, {75}, {74, 22}, {0}, {40}, {40, 19}, {0}},
     2649,
     2743,
     'S',
     "_\r\n\r\n",
     {{1, 2, '(', {15}},
      {2, 2, '-', columnsFrom(1, 11)},
      {3, 3, ':', {1, 14, 27, 40, 53, 66}},
      {4, 25, ':', lowerSpellColons},
      {27, 27, ':', {1, 14, 27, 40}},
      {28, 46, ':', {1, 3, 14, 16, 27, 29}}}},
};

void PrintTo(const SheetFigures& tested, std::ostream* out) {
  *out << tested.name;
}

std::string printed(const PrintSheet& print) {
  return testing::cleanPrint(print);
}

// The printed lines; nothing may follow the last line end.
std::vector<std::string> linesOf(std::string_view bytes) {
  const std::size_t end = bytes.rfind("\r\n");
  EXPECT_EQ(bytes.substr(end == std::string_view::npos ? 0 : end + 2), "")
      << "bytes after the last line end";
  return testing::linesOf(bytes);
}

std::vector<int> columnsHolding(const std::string& line, char mark) {
  std::vector<int> columns;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == mark) columns.push_back(static_cast<int>(i) + 1);
  }
  return columns;
}

bool startsField(const std::string& line, int column) {
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (at >= line.size() || line[at] == ' ') return false;
  return at == 0 || (at >= 2 && line.compare(at - 2, 2, "  ") == 0);
}

class SheetTest : public ::testing::TestWithParam<SheetFigures> {
 protected:
  const SheetFigures& sheet() const { return GetParam(); }
};

TEST_P(SheetTest, PrintsItsStatedLinesAndBytes) {
  const std::string bytes = printed(sheet().print);
  const std::vector<std::string> lines = linesOf(bytes);

  std::vector<std::size_t> expectedLengths;
  for (const LineLengths& run : sheet().lengths)
    expectedLengths.insert(expectedLengths.end(), run.times, run.length);
  std::vector<std::size_t> lengths;
  std::size_t characters = 0;
  for (const std::string& line : lines) {
    lengths.push_back(line.size());
    characters += line.size();
  }
  EXPECT_EQ(lengths, expectedLengths);
  EXPECT_EQ(characters, sheet().characters);
  EXPECT_EQ(bytes.size(), sheet().bytes);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.front(), sheet().firstByte);
  EXPECT_TRUE(bytes.ends_with(sheet().lastBytes));
}

TEST_P(SheetTest, SendsOnlyPrintableLinesShorterThanThePrinterWidth) {
  for (const std::string& line : linesOf(printed(sheet().print))) {
    EXPECT_LT(line.size(), static_cast<std::size_t>(PrinterPort::width)) << line;
    for (unsigned char c : line)
      EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << int{c} << " in " << line;
  }
}

TEST_P(SheetTest, KeepsItsColumns) {
  const std::vector<std::string> lines = linesOf(printed(sheet().print));
  for (const MarkColumns& rule : sheet().marks) {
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

// A fault inside line 20 and inside the next-to-last line: the printer keeps what it took before
// the refused byte, nothing more is sent, and printing the sheet again sends all of it.
TEST_P(SheetTest, FaultEndsTheSheetAndTheNextPrintIsWhole) {
  const std::string whole = printed(sheet().print);
  const std::vector<std::string> lines = linesOf(whole);
  for (const std::size_t faultLine : {std::size_t{20}, lines.size() - 1}) {
    SCOPED_TRACE("fault in line " + std::to_string(faultLine));
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i + 1 < faultLine; ++i) lineStart += lines[i].size() + 2;
    const std::size_t refused = lineStart + lines[faultLine - 1].size() / 2;

    testing::ScriptedPrinter printer;
    testing::ScriptedBreakKey breakKey;
    PrinterPort port(printer, breakKey);
    printer.answerAt(refused, printer_status::outOfPaper);
    try {
      sheet().print(port);
      ADD_FAILURE() << "no fault";
    } catch (const PrinterFault& fault) {
      EXPECT_EQ(fault.kind(), PrinterFault::Kind::OutOfPaper);
    }
    EXPECT_EQ(printer.received, whole.substr(0, refused));

    // The half-printed line is closed first only when the sheet's first line would not fit on it.
    const bool closesLine = port.column() + lines.front().size() > PrinterPort::width;
    sheet().print(port);
    EXPECT_EQ(printer.received, whole.substr(0, refused) + (closesLine ? "\r\n" : "") + whole);
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest, ::testing::ValuesIn(sheets),
                         [](const ::testing::TestParamInfo<SheetFigures>& tested) {
                           return tested.param.name;
                         });

}  // namespace
}  // namespace parchmentwardenry
