#pragma once

#include <string_view>

#include "tests/e2e/built_contact.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/program_screens.h"

namespace parchmentwardenry::e2e {

namespace color = testing::color;
using testing::characterWithAllSections;
using testing::confirmationScreen;
using testing::exitQuestionScreen;
using testing::menuScreen;
using testing::sheetJob;
using testing::SheetJob;
using testing::sheetJobs;

inline constexpr CursorPosition menuAnswerAt{11, 31};
inline constexpr CursorPosition recoveryAnswerAt{20, 12};
// Where the character sheet reads its four answers.
inline constexpr CursorPosition traitAnswerAt[] = {{2, 28}, {3, 28}, {4, 29}, {5, 31}};

// The menu with `typed` echoed at its answer, not yet entered.
inline ExpectedScreen menuWithTyped(std::string_view typed) {
  return menuScreen().put(menuAnswerAt.row, menuAnswerAt.column, typed, color::green);
}

// The room sheet's question answered "n", and the notice that stands while the sheet prints.
inline ExpectedScreen roomSheetPrintingScreen() {
  ExpectedScreen screen = confirmationScreen(sheetJob('d'));
  screen.put(1, 70, "n", color::brightWhite);
  screen.put(2, 1, "Printing... Please Wait.", color::green);
  return screen;
}

// The contact lines this build of the program shows.
struct Contact : testing::Contact {
  Contact()
      : testing::Contact{built_contact::name, built_contact::street, built_contact::city,
                         built_contact::postalCode, built_contact::dataPhone} {}
};
using testing::putAddress;
using testing::putDisplayCheck;
using testing::putNonColourNotice;
using testing::recoveryScreen;
inline ExpectedScreen recoveryScreen() {
  return recoveryScreen(Contact{});
}
inline void putAddress(ExpectedScreen& screen, int firstRow) {
  putAddress(screen, firstRow, Contact{});
}

inline ExpectedScreen displayCheckBelowRecovery() {
  return testing::displayCheckBelowRecovery(Contact{});
}
inline ExpectedScreen noticeAfterScrolling() {
  return testing::noticeAfterScrolling(Contact{});
}

}  // namespace parchmentwardenry::e2e
