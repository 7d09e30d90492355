#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/case_name.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {
namespace {

const std::string keptContent = "an earlier job's line\r\n";

class ConfirmationTest : public ProgramTest, public ::testing::WithParamInterface<SheetJob> {};

// Lower case aborted with "y", upper case with "Y": the question, then the menu, nothing printed.
TEST_P(ConfirmationTest, BothLettersAskOnRowOneAndYesAbortsWithoutPrinting) {
  const SheetJob& job = GetParam();
  writeFile(printout(), keptContent);
  PtySession& s = startAtMenu();
  for (const bool upper : {false, true}) {
    const auto cased = [upper](char c) {
      return std::string(1, upper ? static_cast<char>(std::toupper(c)) : c);
    };
    SCOPED_TRACE("letter " + cased(job.letter));
    s.type(cased(job.letter) + "\r");
    ASSERT_TRUE(waitForScreen(confirmationScreen(job), {1, job.answerColumn + 2}));
    const testing::PromptPlace& place = job.prompt;
    EXPECT_EQ(
        toUtf8(s.rowText(1).substr(static_cast<std::size_t>(place.column - 1), place.text.size())),
        place.text);
    s.type(cased('y') + "\r");
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  }
  EXPECT_EQ(readFile(printout()), keptContent);
}

INSTANTIATE_TEST_SUITE_P(Sheets, ConfirmationTest, ::testing::ValuesIn(sheetJobs()),
                         testing::caseName);

class PrintTest : public ProgramTest, public ::testing::WithParamInterface<SheetJob> {};

TEST_P(PrintTest, NoAppendsExactlyTheSheetAndTheMenuReturns) {
  const SheetJob& job = GetParam();
  writeFile(printout(), keptContent);
  startAtMenu();
  ASSERT_TRUE(printSheet(job.letter, job.answers));
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));

  const std::string content = readFile(printout());
  ASSERT_TRUE(content.starts_with(keptContent)) << "the earlier content was not kept";
  const std::string sheet = content.substr(keptContent.size());
  EXPECT_EQ(sheet, testing::goldenBytes(job.golden));
}

INSTANTIATE_TEST_SUITE_P(Sheets, PrintTest, ::testing::ValuesIn(testing::jobsAndAllSections()),
                         testing::caseName);

using CharacterQuestionsInTheProgramTest = ProgramTest;

TEST_F(CharacterQuestionsInTheProgramTest, AskedOnRowsTwoToFiveAndAgainAfterAnEmptyAnswer) {
  const char* const questions[] = {"Is your character a human?", "Is your character a thief?",
                                   "Is your character a cleric?", "Is your character a psionic"};
  const std::vector<std::string>& answers = characterWithAllSections().answers;
  PtySession& s = startAtMenu();
  s.type("c\r");
  ASSERT_TRUE(waitForScreen(confirmationScreen(sheetJob('c')), {1, 67}));
  s.type("n\r");
  ExpectedScreen screen = confirmationScreen(sheetJob('c')).put(1, 67, "n", color::brightWhite);
  for (int i = 0; i < 4; ++i) {
    const CursorPosition at = traitAnswerAt[i];
    screen.put(at.row, 1, questions[i], color::brightWhite);
    screen.put(at.row, at.column - 2, "? ", color::lightGreen);
    ASSERT_TRUE(waitForScreen(screen, at)) << "question " << i + 1;
    if (i == 1) {
      // An empty answer writes the question again below and reads again at the same place.
      s.type("\r");
      ExpectedScreen repeated = screen;
      repeated.put(at.row + 1, 1, questions[i], color::brightWhite);
      ASSERT_TRUE(waitForScreen(repeated, at)) << "question 2 asked again";
    }
    s.type(answers[i] + "\r");
    screen.put(at.row, at.column, answers[i], color::lightGreen);
  }
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_EQ(readFile(printout()).size(),
            testing::goldenBytes(characterWithAllSections().golden).size());
}

}  // namespace
}  // namespace parchmentwardenry::e2e
