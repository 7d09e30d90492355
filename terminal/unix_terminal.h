#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/size_notice.h"
#include "protocol/terminal_core.h"
#include "system/signals.h"
#include "system/waiter.h"
#include "terminal/terminal_setup.h"

namespace parchmentwardenry {

// The terminal the program was started from, as the program's display, keyboard and speaker.
// The program's screen is its top-left 80x25, on the normal screen; output goes out in one write
// just before the program waits or ends.
class UnixTerminal : public TerminalCore, public Waiter {
 public:
  using Clock = Waiter::Clock;
  // The terminal as found at start-up, to be given back so, and the character set its locale
  // names.
  struct Found {
    termios settings;
    int statusFlags;
    CharacterSet characterSet;
  };
  // The terminal to take over, or why the program cannot run here: no terminal, or not the one
  // that controls the program's session, the background of a terminal where no shell can bring
  // the program to the foreground, a terminal type that is not known or cannot place the cursor,
  // a window too small, settings that cannot be read, or no descriptors left for the pipes that
  // signals wake the program with.
  static std::variant<Found, std::string> examine();

  // Takes the terminal over: keys unechoed and unbuffered, signals handled, and the terminal given
  // back even when the program dies of a fault.
  explicit UnixTerminal(const Found& found);
  // Gives the terminal back as it was found, leaving the last screen on view.
  ~UnixTerminal() override;
  UnixTerminal(const UnixTerminal&) = delete;
  UnixTerminal& operator=(const UnixTerminal&) = delete;

  void discardTypeAhead() override;
  void soundTone() override;
  bool actOnSignalsAndTellBreak() override;
  Clock::time_point now() const override { return Clock::now() - suspended_; }
  using Waiter::waitReady;
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override;

  // Lets the queued tones play out before the program ends.
  void playOutTones();
  // Gives the terminal back as it was found, with the last screen left on view; nothing when it
  // has gone or was given back already.
  void giveBack() noexcept;

 private:
  // When the break key ends the program: after the answer being typed, or at once.
  enum class BreakKeyEnds { AtAnswerEnd, AtOnce };
  enum class OutputWait { Writable, Abandoned };

  bool takesKeys() override;
  void awaitInput(std::optional<Clock::time_point> deadline) override;
  void endOnEndingSignal();
  void serviceSignals(BreakKeyEnds breakKeyEnds);
  void suspend();
  void takeOverAgain();
  void checkWindow();
  void showNotice();
  void flush();
  void leaveScreen();
  void readInput();
  // Polls `watched` until one is ready, a signal arrives or `deadline` (or the next tone) comes.
  int waitOn(std::span<pollfd> watched, std::optional<Clock::time_point> deadline, unsigned wakeOn);
  void writePending();
  void writeAll(std::string_view bytes);
  OutputWait waitWritable();

  termios original_{};
  signals::Handlers handlers_;
  TerminalSetup setup_;
  // Output held until the program next waits or ends, to go out in one write.
  std::string pending_;
  bool leaving_ = false;  // giving the terminal back
  bool givenBack_ = false;
  // The window's size while it is too small for the screen, which a notice then replaces.
  std::optional<WindowSize> tooSmall_;
  bool noticeShown_ = false;
  // How long the program has been stopped by its own suspend, which now() leaves out.
  Clock::duration suspended_{};
};

}  // namespace parchmentwardenry
