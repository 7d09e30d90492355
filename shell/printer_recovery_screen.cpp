#include "shell/printer_recovery_screen.h"

#include <string>

#include "shell/recovery.h"

namespace parchmentwardenry {

namespace {

constexpr TextColor screenColor = 7;
constexpr int bells = 4;
constexpr int answerRow = 20;
constexpr int answerColumn = 10;

constexpr std::string_view bellText = "\a";
constexpr std::string_view checkPrinterText =
    "An untraped error has occured, please check your printer for problems such as no paper, being "
    "offline, etc. If "
    "you still have problems, Call:";
constexpr std::string_view letterText = "If you do not have a modem, please drop a letter to:";
constexpr std::string_view attentionText = "ATTN: Pward Problem";
constexpr std::string_view tryAgainText = "Try again";

}  // namespace

void PrinterRecoveryScreen::show() {
  // The fault was not expected: no key typed before this screen shows may answer it.
  console_.discardTypeAhead();
  bool tryAgain = false;
  asRecovery(console_, [&] {
    console_.clearScreen();
    console_.setColor(screenColor);
    for (int bell = 0; bell < bells; ++bell) showLine(bellText);
    showLine("");
    showLine(checkPrinterText);
    showLine("");
    showLine(dataLineText(contact_));
    showLine("");
    showLine("");
    showLine(letterText);
    showLine("");
    for (std::string_view line :
         {contact_.personName, contact_.streetLine, contact_.cityLine, contact_.postalCode}) {
      showLine(line);
    }
    showLine(attentionText);
    showLine("");
    showLine(tryAgainText);
    console_.moveCursor(answerRow, answerColumn);
    tryAgain = isAnswer(console_.readAnswer(), 'Y');
  });
  if (!tryAgain) displayCheck_.runFromTest();
}

void PrinterRecoveryScreen::showLine(std::string_view text) {
  if (!text.empty()) console_.writeText(text);
  console_.endLine();
}

}  // namespace parchmentwardenry
