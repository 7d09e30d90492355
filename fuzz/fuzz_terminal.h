#pragma once

#include <functional>
#include <utility>

#include "console/terminal.h"
#include "tests/support/memory_terminal.h"

namespace parchmentwardenry::fuzzing {

// The tests' in-memory terminal with its keys from the fuzz target and its refusals from the fuzz
// input, counted in shows. Every screen the console shows is checked: the cursor in place and no
// control character where the last text went; the whole screen is checked as each answer is
// awaited.
class FuzzTerminal : public testing::MemoryTerminal {
 public:
  // Gives the next key, or throws ProgramEnd{noMoreKeys} when the input has run out.
  using KeySource = std::function<Key()>;

  explicit FuzzTerminal(KeySource source) : keys_(std::move(source)) {}

  void show(const Screen& screen) override;
  Key readKey() override;

  // The show() call (counted from 1) that refuses with a ConsoleFault; 0 for none.
  void refuseShow(unsigned number) { refuseAtShow_ = number; }

 private:
  KeySource keys_;
  unsigned shows_ = 0;
  unsigned refuseAtShow_ = 0;
  bool answerAwaited_ = true;  // the next key is the first of an answer
  bool refused_ = false;       // the last show() refused
};

}  // namespace parchmentwardenry::fuzzing
