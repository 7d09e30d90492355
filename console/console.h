#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console_fault.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "console/text_color.h"

namespace parchmentwardenry {

// The screen and keyboard: 80 columns by 25 rows, written at a cursor in a current colour, with
// input one answer line at a time. Texts are in code page 437.
class Console {
 public:
  static constexpr int maxAnswerLength = 255;
  static constexpr char bell = '\a';

  explicit Console(Terminal& terminal);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clearScreen();
  void setColor(TextColor foreground);
  void setColor(TextColor foreground, BackgroundColor background);
  void moveCursor(int row, int column);
  void writeText(std::string_view text);
  void endLine();
  std::string readAnswer();
  // Throws away the keys typed ahead of the next answer.
  void discardTypeAhead() { terminal_.discardTypeAhead(); }
  void setTextMode();
  void setGraphicsMode();

  // Writes "Error 5" and the fault's location on a new line and ends the program.
  [[noreturn]] void reportError(const ConsoleFault& fault);

 private:
  void put(std::uint8_t character);
  void advance();
  void nextRow();
  void scroll();
  void blankRow(int row);
  void switchMode(DisplayMode mode);
  void type(const Key& key, std::string& typed);
  void eraseLast(std::string& typed);
  Cell cellOf(std::uint8_t character) const;
  // Hands the screen as it now is to the terminal to show.
  void present();

  Terminal& terminal_;
  Screen screen_;
  TextColor foreground_ = defaultForeground;
  BackgroundColor background_ = defaultBackground;
  // Where each character of the answer being typed was echoed (kept in step when the screen
  // scrolls).
  std::vector<CursorPosition> echoed_;
};

// The answer that a line input gives for a typed line: leading blanks skipped; a quoted answer
// runs to its closing quote, any other to the first comma; trailing blanks are kept.
std::string answerOf(std::string_view typed);

// Whether an answer is exactly the letter, in upper or in lower case. `letter` is upper case.
inline bool isAnswer(std::string_view answer, char letter) {
  return answer.size() == 1 && (answer[0] == letter || answer[0] == letter - 'A' + 'a');
}

}  // namespace parchmentwardenry
