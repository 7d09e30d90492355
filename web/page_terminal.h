#pragma once

#include <optional>

#include "protocol/terminal_core.h"

namespace parchmentwardenry {

// The web page's terminal emulator as the program's display, keyboard and speaker, spoken to as
// the terminal program speaks to a terminal. The screen is painted just before the program waits.
class PageTerminal : public TerminalCore {
 public:
  explicit PageTerminal(Now now = [] { return Clock::now(); });

  void discardTypeAhead() override;
  void soundTone() override;
  bool actOnSignalsAndTellBreak() override;

  // Paints what the program last showed; the page keeps it when the program ends.
  void paint();

 private:
  void awaitInput(std::optional<Clock::time_point> deadline) override;
};

}  // namespace parchmentwardenry
