#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/case_name.h"

namespace parchmentwardenry::e2e {
namespace {

using MenuTest = ProgramTest;

// The answers' rule is the console's and the menu's, tested there case by case: end to end, one
// answer that ends the program and one that does not are enough.
template <class Answer>
Answer named(const std::vector<Answer>& answers, std::string_view name) {
  const auto found = std::find_if(answers.begin(), answers.end(),
                                  [name](const Answer& answer) { return answer.name == name; });
  if (found == answers.end()) throw std::invalid_argument("no answer " + std::string(name));
  return *found;
}

TEST_F(MenuTest, DrawsEveryRowInItsColoursOnBlack) {
  PtySession& s = start();
  EXPECT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(s.cursorVisible());
}

// What the terminal shows after the answer is probed by typing one more key: its echo lands at
// the start of the answer only once the menu has been drawn again.
class UnknownAnswerTest : public ProgramTest,
                          public ::testing::WithParamInterface<testing::UnknownMenuAnswer> {};

TEST_P(UnknownAnswerTest, RedrawsTheIdenticalMenuWithoutTheAnswer) {
  PtySession& s = startAtMenu();
  const ExpectedScreen first = ExpectedScreen::of(s);
  const std::string& answer = GetParam().typed;
  s.type(answer);
  ASSERT_TRUE(
      waitForScreen(menuWithTyped(answer),
                    {menuAnswerAt.row, menuAnswerAt.column + static_cast<int>(answer.size())}));
  s.type("\r");
  s.type("q");
  ExpectedScreen probed = first;
  probed.put(menuAnswerAt.row, menuAnswerAt.column, "q", color::green);
  EXPECT_TRUE(waitForScreen(probed, {menuAnswerAt.row, menuAnswerAt.column + 1}));
  s.type("\x7f");
  EXPECT_TRUE(waitForScreen(first, menuAnswerAt));
}

INSTANTIATE_TEST_SUITE_P(Answers, UnknownAnswerTest,
                         ::testing::Values(named(testing::unknownMenuAnswers(), "LetterThenBlank")),
                         testing::caseName);

class ExitAnswerTest : public ProgramTest,
                       public ::testing::WithParamInterface<testing::ExitAnswer> {};

TEST_P(ExitAnswerTest, OnlyYesEndsTheProgramAndAnyOtherAnswerBringsTheMenuBack) {
  const testing::ExitAnswer& answer = GetParam();
  PtySession& s = startAtMenu();
  s.type("x\r");
  ASSERT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
  s.type(answer.typed + "\r");
  if (!answer.ends) {
    s.type("q");
    EXPECT_TRUE(waitForScreen(menuWithTyped("q"), {menuAnswerAt.row, menuAnswerAt.column + 1}));
    return;
  }
  EXPECT_TRUE(endsWith(0));
  EXPECT_TRUE(settingsRestored());
  EXPECT_TRUE(s.cursorVisible());
  // The last screen stays on view, the cursor below it for the shell's prompt.
  EXPECT_TRUE(exitQuestionScreen().put(12, 27, answer.typed, color::brightWhite).shownBy(s));
  EXPECT_EQ(s.cursor(), (CursorPosition{13, 1}));
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswerTest,
                         ::testing::Values(named(testing::exitAnswers(), "LowerY"),
                                           named(testing::exitAnswers(), "LowerN")),
                         testing::caseName);

}  // namespace
}  // namespace parchmentwardenry::e2e
