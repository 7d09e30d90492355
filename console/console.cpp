#include "console/console.h"

#include <algorithm>
#include <string>

#include "console/program_end.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view answerPrompt = "? ";
constexpr std::string_view errorText = "Error ";

// What an answer's start skips.
constexpr std::string_view leadingBlanks = " \t\n";

}  // namespace

Console::Console(Terminal& terminal) : terminal_(terminal) {
  present();
}

void Console::present() {
  terminal_.show(screen_);
}

void Console::clearScreen() {
  for (int row = 1; row <= screenRows; ++row) blankRow(row);
  screen_.cursor = {};
  present();
}

void Console::setColor(TextColor foreground) {
  setColor(foreground, background_);
}

void Console::setColor(TextColor foreground, BackgroundColor background) {
  if (foreground < 0 || foreground > maxForeground || background < 0 ||
      background > maxBackground) {
    throw ConsoleFault("setColor " + std::to_string(foreground) + " on " +
                       std::to_string(background));
  }
  if (screen_.mode == DisplayMode::Graphics) throw ConsoleFault("setColor in graphics mode");
  foreground_ = foreground;
  background_ = background;
}

void Console::moveCursor(int row, int column) {
  if (row < 1 || row > screenRows || column < 1 || column > screenColumns) {
    throw ConsoleFault("moveCursor " + std::to_string(row) + "," + std::to_string(column));
  }
  screen_.cursor = {row, column};
  present();
}

void Console::writeText(std::string_view text) {
  endOnBreak(terminal_);
  const int length = static_cast<int>(text.size());
  if (length <= screenColumns && screen_.cursor.column + length - 1 > screenColumns) endLine();
  for (char c : text) {
    if (c == bell) {
      terminal_.soundTone();
    } else {
      put(static_cast<std::uint8_t>(c));
    }
  }
  present();
}

void Console::endLine() {
  screen_.cursor.column = 1;
  nextRow();
  present();
}

std::string Console::readAnswer() {
  writeText(answerPrompt);
  std::string typed;
  {
    // The cursor shows only while the answer is read, however reading ends.
    struct Reading {
      Screen& screen;
      std::vector<CursorPosition>& echoed;
      ~Reading() {
        screen.cursorVisible = false;
        echoed.clear();
      }
    } reading{screen_, echoed_};
    screen_.cursorVisible = true;
    present();
    for (Key key = terminal_.readKey(); key.kind != Key::Kind::Enter; key = terminal_.readKey()) {
      type(key, typed);
      present();
    }
  }
  endLine();
  return answerOf(typed);
}

void Console::type(const Key& key, std::string& typed) {
  switch (key.kind) {
    case Key::Kind::Backspace:
    case Key::Kind::LeftArrow:
      if (!typed.empty()) eraseLast(typed);
      break;
    case Key::Kind::Escape:
      while (!typed.empty()) eraseLast(typed);
      break;
    case Key::Kind::Character:
      if (typed.size() < maxAnswerLength) {
        typed.push_back(static_cast<char>(key.character));
        echoed_.push_back(screen_.cursor);
        put(key.character);
      }
      break;
    case Key::Kind::Enter:
      break;
  }
}

void Console::setTextMode() {
  switchMode(DisplayMode::Text);
}

void Console::setGraphicsMode() {
  if (screen_.mode != DisplayMode::Graphics && !terminal_.hasGraphicsMode()) {
    throw ConsoleFault("setGraphicsMode: the display has no graphics mode");
  }
  switchMode(DisplayMode::Graphics);
}

void Console::reportError(const ConsoleFault& fault) {
  // The report must be readable, so it is written on the text screen.
  if (screen_.mode == DisplayMode::Graphics) switchMode(DisplayMode::Text);
  screen_.cursorVisible = false;
  if (screen_.cursor.column != 1) endLine();
  const std::string report =
      std::string(errorText) + std::to_string(ConsoleFault::number) + " in " + fault.location();
  for (char c : report.substr(0, screenColumns - 1)) put(static_cast<std::uint8_t>(c));
  endLine();
  throw ProgramEnd{EndReason::ErrorReport};
}

Cell Console::cellOf(std::uint8_t character) const {
  return {character, static_cast<std::uint8_t>(foreground_),
          static_cast<std::uint8_t>(background_)};
}

void Console::put(std::uint8_t character) {
  screen_.at(screen_.cursor.row, screen_.cursor.column) = cellOf(character);
  advance();
}

void Console::advance() {
  if (++screen_.cursor.column > screenColumns) {
    screen_.cursor.column = 1;
    nextRow();
  }
}

void Console::nextRow() {
  if (screen_.cursor.row >= scrollingRows) {
    scroll();
    screen_.cursor.row = scrollingRows;
  } else {
    ++screen_.cursor.row;
  }
}

void Console::scroll() {
  std::copy(screen_.cells.begin() + 1, screen_.cells.begin() + scrollingRows,
            screen_.cells.begin());
  blankRow(scrollingRows);
  for (CursorPosition& position : echoed_) {
    if (position.row <= scrollingRows) --position.row;
  }
}

void Console::blankRow(int row) {
  for (int column = 1; column <= screenColumns; ++column) {
    screen_.at(row, column) = cellOf(' ');
  }
}

void Console::switchMode(DisplayMode mode) {
  if (screen_.mode == mode) return;
  screen_.mode = mode;
  foreground_ = defaultForeground;
  background_ = defaultBackground;
  clearScreen();
}

// Takes the last typed character off the line and the screen; the cursor goes back to where it
// stood.
void Console::eraseLast(std::string& typed) {
  typed.pop_back();
  const CursorPosition position = echoed_.back();
  echoed_.pop_back();
  if (position.row < 1) return;  // scrolled off the top
  screen_.at(position.row, position.column) = cellOf(' ');
  screen_.cursor = position;
}

std::string answerOf(std::string_view typed) {
  std::string_view rest =
      typed.substr(std::min(typed.find_first_not_of(leadingBlanks), typed.size()));
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

}  // namespace parchmentwardenry
