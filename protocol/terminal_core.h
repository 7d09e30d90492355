#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/character_set.h"
#include "console/terminal.h"
#include "protocol/key_decoder.h"
#include "protocol/screen_renderer.h"
#include "protocol/tone_queue.h"

namespace parchmentwardenry {

// What the program's two terminals, the one it was started from and the web page's, share: the
// screen last shown and the renderer that draws it, the queued tones, the keys decoded from what
// was typed and when it was typed. Each brings its own wait for input, and its own clock.
class TerminalCore : public Terminal {
 public:
  using Clock = std::chrono::steady_clock;
  // Where the time comes from: the steady clock, or a test's own.
  using Now = Clock::time_point (*)();

  // Keeps a copy: what was last shown stays on view however long the console lives.
  void show(const Screen& screen) final { screen_ = screen; }
  // Decodes the next key, and waits for input as long as no key is whole.
  Key readKey() final;
  bool hasGraphicsMode() const final { return true; }

  // When the bytes held of an unfinished sequence are settled as they stand, a lone Esc among
  // them: the Esc wait after the last input. None while nothing is held.
  std::optional<Clock::time_point> deadline() const;

 protected:
  TerminalCore(Now now, TerminalTraits traits, const CharacterSet& set = CharacterSet::utf8());

  // Acts, before each key is decoded, on what comes first (the terminal's signals). False while
  // the keys reach no screen: one decoded then was typed at nothing, and is dropped.
  virtual bool takesKeys() { return true; }
  // Sends what the display holds, then waits for input until `deadline` (for ever without one)
  // and feeds what it reads.
  virtual void awaitInput(std::optional<Clock::time_point> deadline) = 0;

  // Input as it arrives.
  void feed(std::string_view typed);
  // Drops the keys decoded and the bytes held.
  void discardKeys() { decoder_.discard(); }
  // Appends to `out` what makes the terminal show the last screen; nothing before the first.
  void render(std::string& out);
  const std::optional<Screen>& screen() const { return screen_; }
  void forgetScreen() { screen_.reset(); }
  ScreenRenderer& renderer() { return renderer_; }
  ToneQueue& tones() { return tones_; }
  Clock::time_point currentTime() const { return now_(); }

 private:
  Now now_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  ToneQueue tones_;
  std::optional<Screen> screen_;
  Clock::time_point lastInput_ = now_();
};

}  // namespace parchmentwardenry
