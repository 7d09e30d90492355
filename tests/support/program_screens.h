#pragma once

// Header only: the unit, end-to-end and fuzz tests all hold the program's screens and sheets
// against these, and the end-to-end tests link none of the program's code.

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/expected_screen.h"
#include "tests/support/sheet_jobs.h"

namespace parchmentwardenry::testing {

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

// The main menu as it stands while its answer is read.
inline ExpectedScreen menuScreen();
// The menu with the exit question on row 12.
inline ExpectedScreen exitQuestionScreen();

// The cleared screen with the job's confirmation question and its prompt on row 1.
inline ExpectedScreen confirmationScreen(const SheetJob& job);

// The maker's contact lines a build shows.
struct Contact {
  std::string name;
  std::string street;
  std::string city;
  std::string postalCode;
  std::string dataPhone;
};
// The printer-error recovery screen while its answer is read; 20 rows from the top.
inline ExpectedScreen recoveryScreen(const Contact& contact);
// The four address lines of the maker, in white, from `firstRow` down.
inline void putAddress(ExpectedScreen& screen, int firstRow, const Contact& contact);
// The display check's blinking box on `row`, its question two rows below and its prompt below that,
// with the answer typed at it.
inline void putDisplayCheck(ExpectedScreen& screen, int row, std::string_view answer = {});
// The non-colour notice from `firstRow`, down to the second row of its last text.
inline void putNonColourNotice(ExpectedScreen& screen, int firstRow, const Contact& contact);

// The recovery screen after the answer "n", rows 1-20, then the display check below it.
inline ExpectedScreen displayCheckBelowRecovery(const Contact& contact);
// After the answer "n" to that check: the notice has scrolled rows 1-24 up thirteen times.
inline ExpectedScreen noticeAfterScrolling(const Contact& contact);

namespace detail {

struct MenuRow {
  std::string_view label;
  std::string_view text;
};
inline constexpr MenuRow menuRows[] = {
    {"A:", "Print one Player's Assets Sheet"},
    {"C:", "Print one Character Sheet"},
    {"D:", "Print one Dungeon Master's Room Info Sheet"},
    {"M:", "Print one Monster Information Sheet"},
    {"R:", "Print one Random Encounter Chart"},
    {"S:", "Print one Spell Book"},
    {"X:", "Exit to DOS"},
};

// A frame's row: its corners and `count` of its line between them; `title` after the first
// `before` of them.
inline std::u32string frameRow(char32_t left, char32_t line, char32_t right, std::size_t count,
                               std::u32string_view title = {}, std::size_t before = 0) {
  std::u32string row(1, left);
  row.append(before, line);
  row.append(title);
  row.append(count - before - title.size(), line);
  row.push_back(right);
  return row;
}

}  // namespace detail

inline ExpectedScreen menuScreen() {
  ExpectedScreen screen;
  screen.put(1, 1, detail::frameRow(U'┌', U'─', U'┐', 77, U"[ Parchmentwardenry ]", 26),
             color::lightCyan);
  screen.put(1, 30, "Parchmentwardenry", color::yellow);
  int row = 2;
  for (const detail::MenuRow& entry : detail::menuRows) {
    screen.put(row, 1, U'│', color::lightCyan);
    screen.put(row, 4, entry.label, color::lightRed);
    screen.put(row, 7, entry.text, color::brightWhite);
    screen.put(row, 79, U'│', color::lightCyan);
    ++row;
  }
  screen.put(9, 1, detail::frameRow(U'└', U'─', U'┘', 77), color::lightCyan);
  screen.put(11, 1, "Enter Letter of your choice ", color::blue);
  screen.put(11, 29, "? ", color::green);
  return screen;
}

inline ExpectedScreen exitQuestionScreen() {
  ExpectedScreen screen = menuScreen();
  screen.put(11, 31, "x", color::green);
  screen.put(12, 1, "Exit to DOS", color::lightRed, true);
  screen.put(12, 12, " Are you Sure", color::brightWhite);
  screen.put(12, 25, "? ", color::brightWhite);
  return screen;
}

inline ExpectedScreen confirmationScreen(const SheetJob& job) {
  ExpectedScreen screen;
  screen.put(1, 1, job.confirmation, color::lightCyan);
  screen.put(1, job.answerColumn, "? ", color::brightWhite);
  return screen;
}

inline ExpectedScreen recoveryScreen(const Contact& contact) {
  const std::string message =
      "An untraped error has occured, please check your printer for problems such as no paper, "
      "being offline, etc. If you still have problems, Call:";
  ExpectedScreen screen;
  screen.put(6, 1, message.substr(0, 80), color::white);
  screen.put(7, 1, message.substr(80), color::white);
  screen.put(9, 1, "(DATA) " + contact.dataPhone + ". and Leave a message to " + contact.name,
             color::white);
  screen.put(12, 1, "If you do not have a modem, please drop a letter to:", color::white);
  putAddress(screen, 14, contact);
  screen.put(18, 1, "ATTN: Pward Problem", color::white);
  screen.put(20, 1, "Try again? ", color::white);
  return screen;
}

inline void putAddress(ExpectedScreen& screen, int firstRow, const Contact& contact) {
  screen.put(firstRow, 1, contact.name, color::white);
  screen.put(firstRow + 1, 1, contact.street, color::white);
  screen.put(firstRow + 2, 1, contact.city, color::white);
  screen.put(firstRow + 3, 1, contact.postalCode, color::white);
}

inline void putDisplayCheck(ExpectedScreen& screen, int row, std::string_view answer) {
  screen.put(row, 1, U"███", color::red, true);
  screen.put(row + 2, 1, "Did your screen just display a flashing box?", color::white);
  screen.put(row + 3, 1, "? ", color::white);
  screen.put(row + 3, 3, answer, color::white);
}

inline void putNonColourNotice(ExpectedScreen& screen, int firstRow, const Contact& contact) {
  const std::u32string last =
      U"The charge is for a diskette (5¼ inch ONLY please), and the time it takes to "
      U"restructure the program.";
  screen.put(firstRow, 1, "This program was designed for at least CGA color ability", color::white);
  screen.put(firstRow + 1, 1, "For a Non-Color version, please send $10 dollars to:", color::white);
  putAddress(screen, firstRow + 2, contact);
  screen.put(firstRow + 6, 1, "ATTN:Pward Non-Color", color::white);
  screen.put(firstRow + 10, 1, last.substr(0, 80), color::white);
  screen.put(firstRow + 11, 1, last.substr(80), color::white);
}

inline ExpectedScreen displayCheckBelowRecovery(const Contact& contact) {
  ExpectedScreen screen = recoveryScreen(contact);
  screen.put(20, 12, "n", color::white);
  putDisplayCheck(screen, 21);
  return screen;
}

inline ExpectedScreen noticeAfterScrolling(const Contact& contact) {
  ExpectedScreen screen;
  putAddress(screen, 1, contact);
  screen.put(5, 1, "ATTN: Pward Problem", color::white);
  screen.put(7, 1, "Try again? n", color::white);
  putDisplayCheck(screen, 8, "n");
  putNonColourNotice(screen, 12, contact);
  return screen;
}

}  // namespace parchmentwardenry::testing
