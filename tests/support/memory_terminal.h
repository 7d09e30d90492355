#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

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
    ++shows;
    if (refuseAtShow && shows == refuseAtShow) throw ConsoleFault("scripted refusal");
  }
  Key readKey() override {
    ++keysRead;
    if (keys.empty()) throw ProgramEnd{noMoreKeys};
    const Key key = keys.front();
    keys.pop_front();
    if (onKey) onKey(key);
    return key;
  }
  void soundTone() override { ++tones; }
  bool hasGraphicsMode() const override { return graphicsMode; }
  bool pressed() override { return std::exchange(breakDown, false); }

  // The status the program ends with when the script runs out of keys.
  static constexpr int noMoreKeys = 99;

  std::deque<Key> keys;
  std::function<void(const Key&)> onKey;
  const Screen* shown = nullptr;
  int shows = 0;
  int refuseAtShow = 0;  // the show() call (from 1) that refuses, 0 for none
  int keysRead = 0;
  int tones = 0;
  bool graphicsMode = true;
  bool breakDown = false;
};

// The text of one screen row, columns `from` to `to`, as code page 437 bytes.
inline std::string rowText(const Screen& screen, int row, int from = 1, int to = screenColumns) {
  std::string text;
  for (int column = from; column <= to; ++column) text += static_cast<char>(screen.at(row, column).character);
  return text;
}

}  // namespace parchmentwardenry::testing
