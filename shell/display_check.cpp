#include "shell/display_check.h"

#include "console/code_page_437.h"
#include "console/program_end.h"
#include "shell/recovery.h"

namespace parchmentwardenry {

namespace {

constexpr TextColor boxColor = 20;  // red, blinking
constexpr TextColor textColor = 7;
constexpr BackgroundColor textBackground = 0;
constexpr int blankRowsBeforeCharge = 3;

constexpr std::string_view adjustingText = "Now adjusting the Screen to show color.......";
constexpr std::string_view questionText = "Did your screen just display a flashing box?";
constexpr std::string_view designedText =
    "This program was designed for at least CGA color ability";
constexpr std::string_view orderText = "For a Non-Color version, please send $10 dollars to:";
constexpr std::string_view attentionText = "ATTN:Pward Non-Color";

constexpr auto boxText = codePage437("███");
constexpr auto chargeText = codePage437(
    "The charge is for a diskette (5¼ inch ONLY please), and the time it takes to restructure "
    "the program.");

}  // namespace

void DisplayCheck::run() {
  // Its answers end the program: no key typed before the check begins may give them.
  console_.discardTypeAhead();
  asRecovery(console_, [this] {
    console_.writeText(adjustingText);
    console_.endLine();
    console_.setGraphicsMode();
    boxTest();
  });
  throw ProgramEnd{EndReason::DisplayCheckEnded};
}

void DisplayCheck::runFromTest() {
  console_.discardTypeAhead();
  asRecovery(console_, [this] { boxTest(); });
  throw ProgramEnd{EndReason::DisplayCheckEnded};
}

// Asks until the box was not seen; a yes shows the box and the question again below.
void DisplayCheck::boxTest() {
  for (;;) {
    console_.setTextMode();
    console_.setColor(boxColor);
    console_.writeText(boxText);
    console_.endLine();
    console_.setColor(textColor, textBackground);
    console_.endLine();
    console_.writeText(questionText);
    console_.endLine();
    if (!isAnswer(console_.readAnswer(), 'Y')) showNotice();
  }
}

void DisplayCheck::showNotice() {
  for (std::string_view line : {designedText, orderText, contact_.personName, contact_.streetLine,
                                contact_.cityLine, contact_.postalCode, attentionText}) {
    console_.writeText(line);
    console_.endLine();
  }
  for (int blank = 0; blank < blankRowsBeforeCharge; ++blank) console_.endLine();
  console_.writeText(chargeText);
  console_.endLine();
  throw ProgramEnd{EndReason::DisplayCheckEnded};
}

}  // namespace parchmentwardenry
