#pragma once

#include <functional>
#include <utility>

#include "console/terminal.h"

namespace parchmentwardenry::fuzzing {

// An in-memory terminal whose keys come from the fuzz target. Every screen the console shows is
// checked: the cursor in place and no control character where the last text went; the whole
// screen is checked as each answer is awaited.
class FuzzTerminal : public Terminal {
 public:
  // Gives the next key, or throws ProgramEnd{noMoreKeys} when the input has run out.
  using KeySource = std::function<Key()>;
  static constexpr int noMoreKeys = 99;

  explicit FuzzTerminal(KeySource keys) : keys_(std::move(keys)) {}

  void show(const Screen& screen) override;
  Key readKey() override;
  // The fuzz input's keys are typed as each is read, never ahead: there is nothing to discard.
  void discardTypeAhead() override {}
  void soundTone() override { ++tones_; }
  bool hasGraphicsMode() const override { return graphicsMode_; }
  bool pressed() override { return std::exchange(breakDown_, false); }

  void pressBreak() { breakDown_ = true; }
  void removeGraphicsMode() { graphicsMode_ = false; }
  // The show() call (counted from 1) that refuses with a ConsoleFault; 0 for none.
  void refuseShow(unsigned number) { refuseAtShow_ = number; }
  int tones() const { return tones_; }

 private:
  KeySource keys_;
  const Screen* shown_ = nullptr;
  unsigned shows_ = 0;
  unsigned refuseAtShow_ = 0;
  bool answerAwaited_ = true;  // the next key is the first of an answer
  bool refused_ = false;       // the last show() refused
  int tones_ = 0;
  bool graphicsMode_ = true;
  bool breakDown_ = false;
};

}  // namespace parchmentwardenry::fuzzing
