#include "fuzz/fuzz_terminal.h"

#include "console/console_fault.h"
#include "fuzz/failure.h"
#include "fuzz/screen_check.h"

namespace parchmentwardenry::fuzzing {

void FuzzTerminal::show(const Screen& screen) {
  checkNearCursor(screen, "on a shown screen");
  // The fault leaves any answer being read, and the cursor shows only while one is.
  if (std::exchange(refused_, false) && screen.cursorVisible) {
    fail("the cursor still shows after a refused screen update ended the answer");
  }
  shown = &screen;
  if (!screen.cursorVisible) answerAwaited_ = true;
  if (++shows_ == refuseAtShow_) {
    refused_ = true;
    throw ConsoleFault("refused by the fuzz input");
  }
}

// The keys come from the fuzz target; no screen is kept as each is read.
Key FuzzTerminal::readKey() {
  if (!shown) fail("a key was read before anything was shown");
  if (!shown->cursorVisible) fail("a key was read with the cursor hidden");
  if (answerAwaited_) checkScreen(*shown, "as an answer is awaited");
  const Key key = keys_();
  answerAwaited_ = key.kind == Key::Kind::Enter;
  return key;
}

}  // namespace parchmentwardenry::fuzzing
