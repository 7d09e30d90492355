#pragma once

#include <chrono>
#include <optional>

#include "console/terminal.h"
#include "protocol/key_decoder.h"
#include "protocol/screen_renderer.h"
#include "protocol/tone_queue.h"

namespace parchmentwardenry {

// The web page's terminal emulator as the program's display, keyboard and speaker, spoken to as
// the terminal program speaks to a terminal. The screen is painted just before the program waits.
class PageTerminal : public Terminal {
 public:
  using Clock = std::chrono::steady_clock;
  // Where the time comes from: the steady clock, or a test's own.
  using Now = Clock::time_point (*)();

  explicit PageTerminal(Now now = [] { return Clock::now(); });

  void show(const Screen& screen) override { screen_ = screen; }
  Key readKey() override;
  void discardTypeAhead() override;
  void soundTone() override;
  bool hasGraphicsMode() const override { return true; }
  bool actOnSignalsAndTellBreak() override;

  // Paints what the program last showed; the page keeps it when the program ends.
  void paint();

 private:
  Now now_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  ToneQueue tones_;
  std::optional<Screen> screen_;
  Clock::time_point lastInput_ = now_();
};

}  // namespace parchmentwardenry
