#include "shell/main_menu.h"

#include <string>
#include <string_view>

#include "console/code_page_437.h"
#include "console/program_end.h"
#include "shell/sheet_table.h"

namespace parchmentwardenry {

namespace {

constexpr TextColor frameColor = 11;
constexpr TextColor titleColor = 14;
constexpr TextColor labelColor = 12;
constexpr TextColor entryColor = 15;
constexpr TextColor betweenColor = 7;
constexpr TextColor promptColor = 1;
constexpr TextColor answerColor = 2;
constexpr TextColor exitColor = 28;  // light red, blinking

constexpr int titleColumn = 30;
constexpr int labelColumn = 4;
constexpr int entryColumn = 7;
constexpr int rightBorderColumn = 79;
constexpr int firstEntryRow = 2;
constexpr int answerRow = 11;
constexpr int answerColumn = 29;
constexpr int exitQuestionRow = 12;
constexpr int sureColumn = 12;
constexpr int exitAnswerColumn = 25;

constexpr std::string_view title = "Parchmentwardenry";
constexpr auto topBorder =
    codePage437("┌──────────────────────────[ Parchmentwardenry ]──────────────────────────────┐");
constexpr auto sideBorder = codePage437("│");
constexpr auto bottomBorder =
    codePage437("└─────────────────────────────────────────────────────────────────────────────┘");
constexpr std::string_view promptText = "Enter Letter of your choice ";
constexpr std::string_view exitText = "Exit to DOS";
constexpr std::string_view sureText = " Are you Sure";

constexpr char exitLetter = 'X';

}  // namespace

void MainMenu::run() {
  for (;;) {
    prepareScreen();
    // The recovery target a console fault goes to: the display check while the frame is drawn;
    // from the prompt on, through the chosen job, the printer's recovery screen, which a printer
    // fault in the job shows too.
    try {
      drawFrame();
    } catch (const ConsoleFault&) {
      displayCheck_.run();
    }
    try {
      chooseAndRun();
    } catch (const ConsoleFault&) {
      recovery_.show();
    }
  }
}

void MainMenu::prepareScreen() {
  try {
    console_.clearScreen();
    console_.setTextMode();
    console_.setColor(frameColor);
  } catch (const ConsoleFault& fault) {
    console_.reportError(ConsoleFault("the menu's " + fault.location()));
  }
}

void MainMenu::drawFrame() {
  console_.writeText(topBorder);
  console_.endLine();
  console_.moveCursor(1, titleColumn);
  console_.setColor(titleColor);
  console_.writeText(title);
  console_.endLine();
  console_.setColor(frameColor);
  console_.writeText(sideBorder);
  console_.endLine();
  // The sheets in the menu's order from row 2, the exit last.
  int row = firstEntryRow;
  for (const SheetEntry& sheet : sheetTable())
    drawRow(row++, sheet.letter, sheet.menuText, sideBorder);
  drawRow(row, exitLetter, exitText, bottomBorder);
  console_.setColor(betweenColor);
}

// Each piece ends its line and the next is placed anew: the line end after the right border is
// what brings the cursor to the next row, which `nextRowStart` begins (its left border, or the
// bottom border after the last row).
void MainMenu::drawRow(int row, char letter, std::string_view text, std::string_view nextRowStart) {
  console_.setColor(labelColor);
  console_.moveCursor(row, labelColumn);
  console_.writeText(std::string{letter, ':'});
  console_.endLine();
  console_.moveCursor(row, entryColumn);
  console_.setColor(entryColor);
  console_.writeText(text);
  console_.endLine();
  console_.moveCursor(row, rightBorderColumn);
  console_.setColor(frameColor);
  console_.writeText(sideBorder);
  console_.endLine();
  console_.writeText(nextRowStart);
  console_.endLine();
}

void MainMenu::chooseAndRun() {
  console_.setColor(promptColor);
  console_.endLine();
  console_.writeText(promptText);
  console_.endLine();
  console_.moveCursor(answerRow, answerColumn);
  console_.setColor(answerColor);
  const std::string answer = console_.readAnswer();
  console_.setColor(betweenColor);
  for (const SheetEntry& sheet : sheetTable()) {
    if (isAnswer(answer, sheet.letter)) return job_.run(sheet.kind);
  }
  if (isAnswer(answer, exitLetter)) return askExit();
  console_.clearScreen();
}

void MainMenu::askExit() {
  console_.setColor(exitColor);
  console_.writeText(exitText);
  console_.endLine();
  console_.moveCursor(exitQuestionRow, sureColumn);
  console_.setColor(entryColor);
  console_.writeText(sureText);
  console_.endLine();
  console_.moveCursor(exitQuestionRow, exitAnswerColumn);
  if (isAnswer(console_.readAnswer(), 'Y')) throw ProgramEnd{EndReason::ExitConfirmed};
  console_.clearScreen();
}

}  // namespace parchmentwardenry
