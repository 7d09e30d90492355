#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/built_contact.h"
#include "tests/e2e/expected_screen.h"
#include "tests/e2e/pty_session.h"

namespace parchmentwardenry::e2e {

// Palette numbers the program's screens use.
namespace color {
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int red = 4;
inline constexpr int white = 7;
inline constexpr int lightGreen = 10;
inline constexpr int lightCyan = 11;
inline constexpr int lightRed = 12;
inline constexpr int yellow = 14;
inline constexpr int brightWhite = 15;
}  // namespace color

inline constexpr CursorPosition menuAnswerAt{11, 31};

// The main menu as it stands while its answer is read.
ExpectedScreen menuScreen();
// The menu with the exit question on row 12.
ExpectedScreen exitQuestionScreen();

// One sheet's print job as the menu starts it and as it reaches the printer.
struct SheetJob {
  std::string name;
  char letter;
  std::string confirmation;
  int answerColumn;
  std::size_t lines;
  std::size_t bytes;
};
void PrintTo(const SheetJob& job, std::ostream* out);
const std::vector<SheetJob>& sheetJobs();
const SheetJob& sheetJob(char letter);
// The cleared screen with the job's confirmation question and its prompt on row 1.
ExpectedScreen confirmationScreen(const SheetJob& job);

struct Contact {
  std::string name = built_contact::name;
  std::string street = built_contact::street;
  std::string city = built_contact::city;
  std::string postalCode = built_contact::postalCode;
  std::string dataPhone = built_contact::dataPhone;
};
// The printer-error recovery screen while its answer is read; 20 rows from the top.
ExpectedScreen recoveryScreen(const Contact& contact = {});
// The four address lines of the maker, in white, from `firstRow` down.
void putAddress(ExpectedScreen& screen, int firstRow, const Contact& contact = {});
inline constexpr CursorPosition recoveryAnswerAt{20, 12};

}  // namespace parchmentwardenry::e2e
