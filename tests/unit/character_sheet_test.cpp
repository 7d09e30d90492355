#include "sheets/character_sheet.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/printer_port.h"
#include "tests/support/case_name.h"
#include "tests/support/clean_print.h"
#include "tests/support/golden.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/scripted_printer.h"
#include "tests/support/sheet_jobs.h"

namespace parchmentwardenry {
namespace {

using testing::linesOf;

// Each optional section: its heading, and the golden file of the lines it adds to the base sheet.
struct Section {
  std::string_view heading;
  const char* golden;
};
constexpr Section racial = {"Racial Abilities:", "character_racial"};
constexpr Section thief = {"Thief Abilities:", "character_thief"};
constexpr Section clerical = {"Clearical Abbilities:", "character_clerical"};
constexpr Section psionic = {"Psionic Ability:", "character_psionic"};
constexpr Section allSections[] = {racial, thief, clerical, psionic};

std::string printedFor(const CharacterTraits& traits) {
  return testing::cleanPrint([&](PrinterPort& port) { printCharacterSheet(port, traits); });
}

struct AnswerCase {
  std::string name;
  CharacterTraits traits;
  std::vector<Section> sections;  // the ones the answers choose, in the order printed
};

const AnswerCase answerCases[] = {
    {"allLowerCase", {"n", "y", "y", "y"}, {racial, thief, clerical, psionic}},
    {"allUpperCase", {"N", "Y", "Y", "Y"}, {racial, thief, clerical, psionic}},
    {"humanAndNothingElse", {"Y", "N", "N", "N"}, {}},
    {"lowerCaseOpposites", {"y", "n", "n", "n"}, {}},
    {"racialOnly", {"n", "N", "n", "N"}, {racial}},
    {"thiefOnly", {"Y", "Y", "N", "N"}, {thief}},
    {"clericalOnly", {"y", "n", "y", "n"}, {clerical}},
    {"psionicOnly", {"Y", "N", "N", "y"}, {psionic}},
    {"racialAndClerical", {"N", "n", "Y", "n"}, {racial, clerical}},
    {"thiefAndPsionic", {"y", "y", "n", "Y"}, {thief, psionic}},
    {"wordsChooseNothing", {"no", "yes", "yes", "YES"}, {}},
    {"trailingBlankChoosesNothing", {"N ", "y ", "Y ", "y "}, {}},
    {"leadingBlankChoosesNothing", {" n", " y", " Y", " y"}, {}},
    {"twoLettersChooseNothing", {"nn", "yY", "Yy", "yy"}, {}},
};

void PrintTo(const AnswerCase& tested, std::ostream* out) {
  *out << tested.name;
}

class CharacterSheetAnswersTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(CharacterSheetAnswersTest, PrintsTheBaseSheetAndTheChosenSectionsInOrder) {
  const AnswerCase& answers = GetParam();
  const std::string bytes = printedFor(answers.traits);
  const std::vector<std::string> lines = linesOf(bytes);

  const std::vector<std::string>& base = testing::sheetJob('c').golden;
  std::vector<std::string> expected = base;
  std::vector<std::string_view> expectedHeadings;
  for (const Section& section : answers.sections) {
    expected.push_back(section.golden);
    expectedHeadings.push_back(section.heading);
  }
  EXPECT_EQ(lines.size(), testing::goldenLines(expected).size());
  EXPECT_EQ(bytes.size(), testing::goldenBytes(expected).size());
  const std::size_t baseBytes = testing::goldenBytes(base).size();
  EXPECT_EQ(bytes.substr(0, baseBytes), printedFor({"Y", "N", "N", "N"}));
  std::vector<std::string_view> headings;
  for (std::size_t i = testing::goldenLines(base).size(); i < lines.size(); ++i) {
    for (const Section& section : allSections) {
      if (lines[i] == section.heading) headings.push_back(section.heading);
    }
  }
  EXPECT_EQ(headings, expectedHeadings);
}

INSTANTIATE_TEST_SUITE_P(Answers, CharacterSheetAnswersTest, ::testing::ValuesIn(answerCases),
                         testing::caseName);

// The questions on a console that the print job has left with its abort question on row 1 and
// the cursor at row 2, column 1.
class CharacterQuestionsTest : public ::testing::Test {
 protected:
  CharacterQuestionsTest() {
    console_.clearScreen();
    console_.writeText("One character sheet is about to be printed. Do you wish to abort?");
    console_.endLine();
  }

  std::string row(int number, int from, int to) const {
    return testing::rowText(terminal_.lastShown(), number, from, to);
  }
  int colorAt(int number, int column) const {
    return terminal_.lastShown().at(number, column).foreground;
  }

  testing::MemoryTerminal terminal_;
  Console console_{terminal_};
};

TEST_F(CharacterQuestionsTest, AsksEachQuestionOnItsRowAndReadsTheAnswerAtItsPosition) {
  for (const char* line : {"n", "y", "N", "Y"}) terminal_.typeLine(line);

  const CharacterTraits traits = askCharacterTraits(console_);

  EXPECT_EQ(traits.humanAnswer, "n");
  EXPECT_EQ(traits.thiefAnswer, "y");
  EXPECT_EQ(traits.clericAnswer, "N");
  EXPECT_EQ(traits.psionicAnswer, "Y");
  // The prompt "? " covers the question mark of the first two questions.
  EXPECT_EQ(row(2, 1, 29), "Is your character a human? n ");
  EXPECT_EQ(row(3, 1, 29), "Is your character a thief? y ");
  EXPECT_EQ(row(4, 1, 30), "Is your character a cleric? N ");
  EXPECT_EQ(row(5, 1, 32), "Is your character a psionic ? Y ");
  EXPECT_EQ(row(6, 1, 80), std::string(80, ' '));
  EXPECT_EQ(terminal_.lastShown().cursor, (CursorPosition{6, 1}));

  // Question texts in colour 15, the prompt and the answer in colour 10.
  struct Asked {
    int row;
    int lastTextColumn;
    int promptColumn;
  };
  for (const Asked asked :
       {Asked{2, 25, 26}, Asked{3, 25, 26}, Asked{4, 26, 27}, Asked{5, 27, 29}}) {
    SCOPED_TRACE("row " + std::to_string(asked.row));
    EXPECT_EQ(colorAt(asked.row, 1), 15);
    EXPECT_EQ(colorAt(asked.row, asked.lastTextColumn), 15);
    for (int column = asked.promptColumn; column <= asked.promptColumn + 2; ++column) {
      EXPECT_EQ(colorAt(asked.row, column), 10) << "column " << column;
    }
  }
}

TEST_F(CharacterQuestionsTest, AsksAgainAfterAnEmptyAnswer) {
  for (const char* line : {"n", "", "y", "y", "n"}) terminal_.typeLine(line);
  std::string rowFourWhileReread;
  CursorPosition cursorWhileReread;
  terminal_.onKey = [&](const Key&) {
    // Keys: n, Enter, Enter, then the first key of the repeated answer.
    if (terminal_.keysRead == 4) {
      rowFourWhileReread = row(4, 1, 80);
      cursorWhileReread = terminal_.lastShown().cursor;
    }
  };

  const CharacterTraits traits = askCharacterTraits(console_);

  EXPECT_EQ(traits.thiefAnswer, "y");
  EXPECT_EQ(traits.clericAnswer, "y");
  EXPECT_EQ(traits.psionicAnswer, "n");
  EXPECT_EQ(rowFourWhileReread, "Is your character a thief?" + std::string(54, ' '));
  EXPECT_EQ(cursorWhileReread, (CursorPosition{3, 28}));
  EXPECT_EQ(row(3, 1, 29), "Is your character a thief? y ");
  // The third question then takes row 4 over the repeated text.
  EXPECT_EQ(row(4, 1, 30), "Is your character a cleric? y ");
  EXPECT_EQ(row(5, 1, 32), "Is your character a psionic ? n ");
}

}  // namespace
}  // namespace parchmentwardenry
