#pragma once

#include "console/break_key.h"
#include "console/key.h"
#include "console/screen.h"

namespace parchmentwardenry {

// What the console needs of the machine: a display that shows the screen model, a keyboard, a
// speaker and the break key.
class Terminal : public BreakKey {
 public:
  // The display is to look like `screen` from now on. It may hold its output until it waits.
  // A display that refuses the update throws ConsoleFault, which the console lets through to the
  // recovery its caller armed: that is how a screen that cannot be drawn reaches its recovery.
  virtual void show(const Screen& screen) = 0;
  // Waits for the next key; what the display holds back goes out first.
  virtual Key readKey() = 0;
  // Throws away the keys typed and not read yet, those the keyboard still holds included.
  virtual void discardTypeAhead() = 0;
  // Queues one 800 Hz tone of a quarter second; queued tones play in turn while the program goes
  // on.
  virtual void soundTone() = 0;
  virtual bool hasGraphicsMode() const = 0;
};

}  // namespace parchmentwardenry
