#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console_fault.h"
#include "console/key.h"
#include "console/program_end.h"
#include "console/terminal.h"

namespace parchmentwardenry::testing {

// An in-memory display and keyboard: keys are scripted, the screen is read from the console.
class MemoryTerminal : public Terminal {
 public:
  // Each character of `line` as a key, then Enter.
  void typeLine(std::string_view line) {
    for (unsigned char c : line) keys.push_back(Key::of(c));
    keys.push_back(Key::enter());
  }

  void show(const Screen& screen) override {
    shown = &screen;
    if (refuseWhen && refuseWhen(screen)) {
      refuseWhen = nullptr;
      throw ConsoleFault("scripted refusal");
    }
  }
  Key readKey() override {
    ++keysRead;
    if (shown) screensAtRead.push_back(*shown);
    if (keys.empty()) throw ProgramEnd{noMoreKeys};
    const Key key = keys.front();
    keys.pop_front();
    if (onKey) onKey(key);
    return key;
  }
  void discardTypeAhead() override {
    if (shown) screensAtDiscard.push_back(*shown);
    if (typedAhead.empty()) return;
    const std::size_t discarded = std::min(typedAhead.front(), keys.size());
    typedAhead.pop_front();
    keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(discarded));
  }
  void soundTone() override { ++tones; }
  bool hasGraphicsMode() const override { return graphicsMode; }
  bool actOnSignalsAndTellBreak() override { return std::exchange(breakDown, false); }

  // The screen the console last handed over to be shown.
  const Screen& lastShown() const {
    if (!shown) throw std::logic_error("the console has shown nothing yet");
    return *shown;
  }

  // Why the program ends when the script runs out of keys: the terminal's input ended.
  static constexpr EndReason noMoreKeys = EndReason::HangUp;

  std::deque<Key> keys;
  // For each discard in turn, how many of the keys at the front of the queue it throws away:
  // those typed before the screen that discards began.
  std::deque<std::size_t> typedAhead;
  std::vector<Screen> screensAtDiscard;  // the screen as each discard came
  std::function<void(const Key&)> onKey;
  const Screen* shown = nullptr;
  std::vector<Screen> screensAtRead;              // the screen as each key was awaited
  std::function<bool(const Screen&)> refuseWhen;  // refuses the first screen it is true of
  int keysRead = 0;
  int tones = 0;
  bool graphicsMode = true;
  bool breakDown = false;
};

// The text of one screen row, columns `from` to `to`, as code page 437 bytes.
inline std::string rowText(const Screen& screen, int row, int from = 1, int to = screenColumns) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text += static_cast<char>(screen.at(row, column).character);
  return text;
}

// The first cell where two screens look different, or "" when they look the same (a blank
// looks the same whatever its foreground colour).
inline std::string screenDifference(const Screen& a, const Screen& b) {
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& x = a.at(row, column);
      const Cell& y = b.at(row, column);
      const bool blanks = x.character == ' ' && y.character == ' ';
      if (x.character == y.character && x.background == y.background &&
          (blanks || x.foreground == y.foreground)) {
        continue;
      }
      return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": '" +
             static_cast<char>(x.character) + "' in " + std::to_string(x.foreground) +
             " against '" + static_cast<char>(y.character) + "' in " + std::to_string(y.foreground);
    }
  }
  return "";
}

}  // namespace parchmentwardenry::testing
