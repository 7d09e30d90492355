#include "terminal/unix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/program_end.h"
#include "protocol/size_notice.h"
#include "system/signals.h"
#include "terminal/crash_guard.h"
#include "terminal/locale_character_set.h"
#include "terminal/terminal_traits.h"

namespace parchmentwardenry {

namespace {

constexpr int input = STDIN_FILENO;
constexpr int output = STDOUT_FILENO;
// How long a terminal that has stopped reading is waited for as it is given back (ms).
constexpr int leavingWait = 1000;

constexpr std::string_view autowrapOff = "\x1b[?7l";
constexpr std::string_view autowrapOn = "\x1b[?7h";
constexpr std::string_view attributesReset = "\x1b[0m";
constexpr std::string_view cursorShown = "\x1b[?25h";
// Plain colours, cursor hidden, the window cleared and the cursor home.
constexpr std::string_view noticeStart = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";

termios keyByKey(termios settings) {
  // The interrupt, quit and suspend keys keep their signals.
  settings.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Whether the terminal is the one that controls the program's session: the foreground of any
// other terminal is not the program's to ask (ENOTTY). Another session's terminal (the program
// started by setsid, say) is still read by that session's shell, and sends the program neither
// its keys' signals nor its hang-up.
bool controlsTheSession() {
  return tcgetpgrp(input) != -1;
}

// Whether another process group has the terminal's foreground, as the shell has it while the
// program is a background job. A terminal that has gone has none.
bool inTheBackground() {
  const pid_t foreground = tcgetpgrp(input);
  return foreground != -1 && foreground != getpgrp();
}

// Whether a shell can bring the program to the foreground: its parent is of its session, as the
// shell that started it as a job is. A program whose parent has gone (the subshell of
// `(parchmentwardenry </dev/tty &)`) is in a group the system calls orphaned: stopped, it would
// wait for ever.
bool aJobOfItsSession() {
  return getsid(getppid()) == getsid(0);
}

// In the background, the program stops, and its whole job with it, as a job that `fg` brings to
// the foreground, before it writes anything or changes the terminal. The terminal's own stop,
// SIGTTOU, stops nothing where it was found ignored or blocked; SIGSTOP cannot be. Continued in
// the background, by `bg`, it stops again. A signal that ends the program ends it meanwhile, by
// its action as found.
void waitForForeground() {
  while (inTheBackground() && aJobOfItsSession()) kill(0, SIGSTOP);
}

std::optional<WindowSize> windowSize() {
  winsize size{};
  if (ioctl(output, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return WindowSize{size.ws_col, size.ws_row};
}

// Whether one of `watched` is ready at this moment.
bool readyNow(std::span<pollfd> watched) {
  int ready = 0;
  do {
    ready = ::poll(watched.data(), watched.size(), 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// A serial line and some terminal programs report 0x0: a size not known, taken as big enough.
bool holdsTheScreen(WindowSize size) {
  if (size.columns == 0 && size.rows == 0) return true;
  return size.columns >= screenColumns && size.rows >= screenRows;
}

std::optional<std::string> unknownType() {
  const char* const type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return "the terminal type is not known: TERM is not set";
  if (std::string_view(type) == "dumb") {
    return "the terminal type (TERM) is \"dumb\", which cannot place the cursor or show colours";
  }
  return std::nullopt;
}

std::string failed(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::variant<UnixTerminal::Found, std::string> UnixTerminal::examine() {
  if (!isatty(input) || !isatty(output)) return "standard input and output must be a terminal";
  if (!controlsTheSession()) return "standard input is not the program's controlling terminal";
  if (inTheBackground() && !aJobOfItsSession())
    return "in the background, where no shell can bring it forward";
  if (auto reason = unknownType()) return *reason;
  const WindowSize size = windowSize().value_or(WindowSize{0, 0});
  if (!holdsTheScreen(size)) {
    return "the terminal is " + sizeText(size) + " (columns x rows); it must be at least " +
           sizeText({screenColumns, screenRows});
  }
  Found found{};
  if (tcgetattr(input, &found.settings) != 0) return failed("cannot read the terminal's settings");
  found.statusFlags = fcntl(output, F_GETFL);
  if (found.statusFlags < 0) return failed("cannot read the terminal's file status flags");
  if (!signals::openWakePipes())
    return failed("cannot open the pipes through which signals wake the program");
  found.characterSet = readLocaleCharacterSet();
  return found;
}

UnixTerminal::UnixTerminal(const Found& found)
    : TerminalCore([] { return Clock::now(); }, readTerminalTraits(output, found.characterSet),
                   found.characterSet),
      original_(found.settings) {
  // What the give-back below leaves on the terminal, and a line end after the last screen.
  const std::string crashBytes =
      std::string(attributesReset) + std::string(cursorShown) + std::string(autowrapOn) + "\r\n";
  crash_guard::install({input, original_, output, found.statusFlags, crashBytes});
  // First: started in the background, or continued there after the suspend key, the program
  // takes nothing over, and handles no signal, until it is in the foreground.
  setup_.add({waitForForeground, [] {}});
  setup_.add({crash_guard::arm, crash_guard::disarm});
  setup_.add({[this] { handlers_.install(); }, [this] { handlers_.uninstall(); }});
  // Before the file is made non-blocking, so that the file it shares with the shell is as found
  // for as long as the program waits for the foreground.
  setup_.add({[this] {
                const termios raw = keyByKey(original_);
                tcsetattr(input, TCSANOW, &raw);
              },
              [this] { tcsetattr(input, TCSANOW, &original_); }});
  // Output never blocks, so that a terminal that stops reading cannot hold off a signal.
  const int statusFlags = found.statusFlags;
  setup_.add({[statusFlags] { fcntl(output, F_SETFL, statusFlags | O_NONBLOCK); },
              [this, statusFlags] {
                writePending();
                fcntl(output, F_SETFL, statusFlags);
              }});
  setup_.add({[this] { pending_ += autowrapOff; }, [this] { pending_ += autowrapOn; }});
  // Nothing to make: the renderer sets the attributes and the cursor's visibility as each screen
  // needs them. Giving back still has to leave both as a shell expects.
  setup_.add({[] {}, [this] { (pending_ += attributesReset) += cursorShown; }});
  // No resize is told to a job in the background: the window may have changed while the program
  // waited for the foreground.
  checkWindow();
}

UnixTerminal::~UnixTerminal() {
  giveBack();
}

void UnixTerminal::giveBack() noexcept {
  // Once only: what follows it on the terminal, an error message, is the user's to read.
  if (std::exchange(givenBack_, true)) return;
  try {
    leaveScreen();
  } catch (const ProgramEnd&) {
    // The terminal has gone; there is nothing left to give back.
  }
  forgetScreen();
}

bool UnixTerminal::takesKeys() {
  serviceSignals(BreakKeyEnds::AtAnswerEnd);
  // Typed while the notice stands in for the screen, a key was typed at nothing.
  return !tooSmall_;
}

void UnixTerminal::awaitInput(std::optional<Clock::time_point> deadline) {
  // The break key waits for the answer's end; everything else is seen at once.
  pollfd keys{input, POLLIN, 0};
  if (waitOn(std::span(&keys, 1), deadline, ~unsigned{signals::Interrupt}) <= 0) return;
  if ((keys.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(keys.revents & POLLIN))
    throw ProgramEnd{EndReason::HangUp};
  readInput();
}

void UnixTerminal::discardTypeAhead() {
  tcflush(input, TCIFLUSH);
  discardKeys();
}

void UnixTerminal::soundTone() {
  tones().add(Clock::now());
}

bool UnixTerminal::actOnSignalsAndTellBreak() {
  serviceSignals(BreakKeyEnds::AtAnswerEnd);
  return signals::take(signals::Interrupt) != 0;
}

WaitResult UnixTerminal::waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = now() + timeout;
  for (;;) {
    serviceSignals(BreakKeyEnds::AtOnce);
    // A signal waiting to be taken ends the wait below before it polls: the time-out is told only
    // after a look that no signal cuts short, so also after one made once the program is
    // continued past the deadline.
    if (now() >= deadline) return readyNow(watched) ? WaitResult::Ready : WaitResult::TimedOut;
    // On the steady clock, each suspend puts the deadline off by the time stopped.
    if (waitOn(watched, deadline + suspended_, ~0u) > 0) return WaitResult::Ready;
  }
}

void UnixTerminal::playOutTones() {
  while (const auto end = tones().lastEnd()) {
    if (Clock::now() >= *end) break;
    waitOn({}, *end, signals::ending);
    serviceSignals(BreakKeyEnds::AtOnce);
  }
}

void UnixTerminal::endOnEndingSignal() {
  if (const unsigned ending = signals::take(signals::ending)) {
    throw ProgramEnd{EndReason::Signal, signals::numberOf(ending & -ending)};
  }
}

void UnixTerminal::serviceSignals(BreakKeyEnds breakKeyEnds) {
  endOnEndingSignal();
  if (breakKeyEnds == BreakKeyEnds::AtOnce && signals::take(signals::Interrupt))
    throw ProgramEnd{EndReason::BreakKey};
  if (signals::take(signals::Stop)) suspend();
  // Sent from outside, after a stop or after none: the program cannot tell which, and the time
  // stopped, if any, counts.
  if (signals::take(signals::Resume)) takeOverAgain();
  if (signals::take(signals::Resize)) checkWindow();
}

// The time stopped runs to the foreground: continued in the background, the program waits there
// as it takes the terminal over again.
void UnixTerminal::suspend() {
  leaveScreen();
  const Clock::time_point stopped = Clock::now();
  signals::suspendProcess();
  takeOverAgain();
  suspended_ += Clock::now() - stopped;
}

// Whoever stopped the program may have changed the terminal and its window meanwhile.
void UnixTerminal::takeOverAgain() {
  setup_.makeAll();
  renderer().invalidate();
  noticeShown_ = false;
  checkWindow();
}

// A window too small for the screen gets the notice in its place; one big enough again gets the
// whole screen painted afresh, as it stood when the window shrank: the keys typed meanwhile, read
// or not, are dropped.
void UnixTerminal::checkWindow() {
  const std::optional<WindowSize> size = windowSize();
  if (size && !holdsTheScreen(*size)) {
    tooSmall_ = size;
    noticeShown_ = false;
  } else if (std::exchange(tooSmall_, std::nullopt)) {
    discardTypeAhead();
  }
  renderer().invalidate();
}

void UnixTerminal::showNotice() {
  if (noticeShown_) return;
  pending_ += noticeStart;
  pending_ += smallWindowNotice(*tooSmall_);
  noticeShown_ = true;
}

void UnixTerminal::flush() {
  if (tooSmall_) {
    showNotice();
  } else {
    render(pending_);
  }
  pending_.append(static_cast<std::size_t>(tones().takeDue(Clock::now())), '\a');
  writePending();
}

void UnixTerminal::writePending() {
  const std::string bytes = std::exchange(pending_, {});
  writeAll(bytes);
}

// Leaves the last screen on view with the terminal's cursor where the console's stands, or at
// the start of the next row, so that what the shell writes next follows it.
void UnixTerminal::leaveScreen() {
  leaving_ = true;
  if (tooSmall_) {
    // The notice stays on view, and the shell goes on below it. Not drawn since the window shrank
    // or the program was continued, it is drawn now: the window may hold anything meanwhile.
    showNotice();
    pending_ += "\r\n";
    noticeShown_ = false;
  } else if (screen()) {
    render(pending_);
    pending_ += cursorMoveTo(screen()->cursor);
    if (screen()->cursor.column != 1) pending_ += "\r\n";
    renderer().invalidate();
  }
  pending_.append(static_cast<std::size_t>(tones().takeDue(Clock::now())), '\a');
  setup_.undoAll();
  writePending();
  leaving_ = false;
}

void UnixTerminal::readInput() {
  char bytes[4096];
  const ssize_t count = read(input, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) throw ProgramEnd{EndReason::HangUp};
  feed(std::string_view(bytes, static_cast<std::size_t>(count)));
}

int UnixTerminal::waitOn(std::span<pollfd> watched, std::optional<Clock::time_point> deadline,
                         unsigned wakeOn) {
  flush();
  if (const auto tone = tones().nextStart(); tone && (!deadline || *tone < *deadline))
    deadline = tone;
  std::optional<std::chrono::milliseconds> timeout;
  if (deadline) {
    timeout = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  }
  return signals::pollWoken(watched, timeout, wakeOn);
}

void UnixTerminal::writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(output, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      if (waitWritable() == OutputWait::Abandoned) return;
    } else if (!(written < 0 && errno == EINTR)) {
      if (leaving_) return;  // the terminal has gone: the rest of giving it back still runs
      throw ProgramEnd{EndReason::HangUp};
    }
  }
}

// Waits for the terminal to read what it was sent. While the program runs, an ending signal ends
// the wait; once it is giving the terminal back, a terminal that reads nothing for a while is left
// with what it has.
UnixTerminal::OutputWait UnixTerminal::waitWritable() {
  pollfd writable{output, POLLOUT, 0};
  if (leaving_) {
    return ::poll(&writable, 1, leavingWait) > 0 ? OutputWait::Writable : OutputWait::Abandoned;
  }
  if (signals::pollWoken(std::span(&writable, 1), std::nullopt, signals::ending) < 0)
    endOnEndingSignal();
  return OutputWait::Writable;
}

}  // namespace parchmentwardenry
