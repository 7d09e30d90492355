// Raw terminal bytes through the key decoder into the console's line input. The input gives the
// answers' position, then chunks of bytes, each with the idle time that follows it, so that a
// lone Esc is told from the start of a sequence as on a real terminal.
//
// Checked: every screen the console shows (cursor in place, no control character in a cell); the
// keys (printable characters only, never more keys than bytes); the echo of the typed line before
// Enter, on a screen that cannot scroll; and each answer (at most 255 characters, the typed
// line's first field whole: the answer-rule tests pin the rules case by case).

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "fuzz/failure.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_terminal.h"
#include "fuzz/screen_check.h"
#include "protocol/key_decoder.h"

namespace parchmentwardenry::fuzzing {

namespace {

using std::chrono::milliseconds;

// A chunk header: its low five bits give the chunk's length less one, its top three the idle time.
constexpr std::uint8_t chunkLengthMask = 0x1F;
constexpr int idleShift = 5;
constexpr milliseconds idleTimes[] = {milliseconds{0},   milliseconds{1},  milliseconds{20},
                                      milliseconds{49},  milliseconds{50}, milliseconds{51},
                                      milliseconds{300}, milliseconds{0}};
// Answers typed from this row or above cannot scroll the screen, so their echo is checked.
constexpr int lastUnscrolledRow = 20;
constexpr std::string_view prompt = "? ";

bool isTypable(std::uint8_t c) {
  return (c >= 0x20 && c < 0x7F) || c >= 0x80;
}

// The keys the decoder makes of the input's chunks, as the line input asks for them.
class ByteFeed {
 public:
  explicit ByteFeed(FuzzInput& input) : input_(input) {}

  Key next() {
    for (;;) {
      if (const auto key = decoder_.next()) return counted(*key);
      if (!idleSpent_) {
        idleSpent_ = true;
        if (const auto key = decoder_.next(idle_)) return counted(*key);
      }
      if (input_.empty()) {
        // The input ends in a pause longer than any Esc wait.
        if (const auto key = decoder_.next(KeyDecoder::escapeWait)) return counted(*key);
        throw ProgramEnd{FuzzTerminal::noMoreKeys};
      }
      const std::uint8_t header = input_.byte();
      const std::string_view chunk = input_.take((header & chunkLengthMask) + 1u);
      decoder_.feed(chunk);
      fed_ += chunk.size();
      idle_ = idleTimes[header >> idleShift];
      idleSpent_ = false;
    }
  }

 private:
  Key counted(const Key& key) {
    if (++keys_ > fed_) fail("the decoder made more keys than it was fed bytes");
    if (key.kind == Key::Kind::Character && !isTypable(key.character)) {
      fail("the decoder made a key of control character " + std::to_string(key.character));
    }
    return key;
  }

  FuzzInput& input_;
  KeyDecoder decoder_;
  milliseconds idle_{0};
  bool idleSpent_ = true;
  std::size_t fed_ = 0;
  std::size_t keys_ = 0;
};

// The answer is the typed line's first field, whole: after the blanks that lead the line, the
// text up to a comma, or from a quote up to the next quote; or up to the line's end.
void checkFirstField(const std::string& line, const std::string& answer) {
  const std::size_t lead = std::min(line.find_first_not_of(" \t\n"), line.size());
  const bool quoted = lead < line.size() && line[lead] == '"';
  const std::size_t from = lead + (quoted ? 1 : 0);
  if (line.compare(from, answer.size(), answer) != 0) {
    fail("the answer does not start where the typed line's first field does");
  }
  const char fieldEnd = quoted ? '"' : ',';
  if (answer.find(fieldEnd) != std::string::npos) fail("the answer runs past its field's end");
  const std::size_t after = from + answer.size();
  if (after < line.size() && line[after] != fieldEnd) fail("the answer stops inside its field");
}

class AnswerRun {
 public:
  explicit AnswerRun(FuzzInput& input)
      : row_(input.byte() % screenRows + 1),
        column_(input.byte() % screenColumns + 1),
        // Either every answer is typed on a cleared screen at the same place, or each follows the
        // last as the console leaves it.
        cleared_((input.byte() & 1) == 0),
        feed_(input) {}

  void run() {
    try {
      for (;;) answer();
    } catch (const ProgramEnd& end) {
      if (end.reason != FuzzTerminal::noMoreKeys) fail("the line input ended the program");
    }
  }

 private:
  void answer() {
    if (cleared_) {
      console_.clearScreen();
      console_.moveCursor(row_, column_);
    }
    line_.clear();
    const std::string answer = console_.readAnswer();
    if (answer.size() > Console::maxAnswerLength)
      fail("an answer of " + std::to_string(answer.size()));
    checkFirstField(line_, answer);
    checkScreen(console_.screen(), "after an answer");
  }

  Key nextKey() {
    const Key key = feed_.next();
    switch (key.kind) {
      case Key::Kind::Enter:
        if (cleared_ && row_ <= lastUnscrolledRow) checkEcho();
        break;
      case Key::Kind::Backspace:
      case Key::Kind::LeftArrow:
        if (!line_.empty()) line_.pop_back();
        break;
      case Key::Kind::Escape:
        line_.clear();
        break;
      case Key::Kind::Character:
        if (line_.size() < Console::maxAnswerLength) line_ += static_cast<char>(key.character);
        break;
    }
    return key;
  }

  // The screen holds the prompt and the typed line and nothing else, and the cursor follows them.
  void checkEcho() const {
    const Screen& screen = console_.screen();
    const ScreenText text = textOf(screen);
    // A prompt that would pass column 80 starts on the next row.
    const int start =
        (row_ - 1) * screenColumns + (column_ == screenColumns ? screenColumns : column_ - 1);
    const std::string echo = std::string(prompt) + line_;
    for (int cell = 0; cell < screenRows * screenColumns; ++cell) {
      const int at = cell - start;
      const char expected = at >= 0 && at < static_cast<int>(echo.size()) ? echo[at] : ' ';
      const int row = cell / screenColumns;
      const int column = cell % screenColumns;
      if (text.characters[row][column] != static_cast<std::uint8_t>(expected)) {
        fail("the echo differs at " + std::to_string(row + 1) + "," + std::to_string(column + 1));
      }
    }
    const int end = start + static_cast<int>(echo.size());
    const CursorPosition cursor{end / screenColumns + 1, end % screenColumns + 1};
    if (screen.cursor != cursor) fail("the cursor does not follow the typed line");
  }

  const int row_;
  const int column_;
  const bool cleared_;
  ByteFeed feed_;
  FuzzTerminal terminal_{[this] { return nextKey(); }};
  Console console_{terminal_};
  std::string line_;  // the line as the keys so far make it
};

}  // namespace

}  // namespace parchmentwardenry::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  parchmentwardenry::fuzzing::FuzzInput input(data, size);
  parchmentwardenry::fuzzing::AnswerRun(input).run();
  return 0;
}
