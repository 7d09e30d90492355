#include "system/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "system/pipes.h"

namespace parchmentwardenry::signals {

namespace {

// The state signal handlers share with the program, here for the noted signals and in the crash
// guard for its own: what arrived, set by the handlers and taken by the program, and the pipes
// through which the handlers wake the waits.
std::atomic<unsigned> arrived{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// The self-pipes, written by the handlers and read by the waits: one for the handled signals, one
// for SIGCHLD, read by the spooler's wait alone. Neither end blocks: a handler never waits on a
// full pipe, whose reader has a wake-up pending anyway, and draining stops at an empty one. Opened
// once, never closed.
struct WakePipe {
  std::atomic<int> read{-1};
  std::atomic<int> write{-1};
};
static_assert(std::atomic<int>::is_always_lock_free);
WakePipe signalled;
WakePipe childEnded;

bool openOnce(WakePipe& pipe) {
  if (pipe.read >= 0) return true;
  auto ends = openPipe(NonBlocking::BothEnds);
  if (!ends) return false;
  pipe.write = ends->write.release();
  pipe.read = ends->read.release();
  return true;
}

void wake(const WakePipe& pipe) {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(pipe.write.load(), &byte, 1);
  errno = saved;
}

void drain(const WakePipe& pipe) {
  char bytes[64];
  const int saved = errno;
  while (::read(pipe.read.load(), bytes, sizeof bytes) > 0) {
  }
  errno = saved;
}

// What arrived is noted before the wait is woken: a wait that finds the pipe empty after it is
// drained finds the signal noted.
void note(int number) {
  for (const Disposition& signal : dispositions) {
    if (signal.number == number) arrived.fetch_or(signal.bit);
  }
  wake(signalled);
}

void noteChildEnded(int) {
  wake(childEnded);
}

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const Disposition& signal : dispositions) {
    if (signal.taken == Taken::Noted) sigaddset(&set, signal.number);
  }
  return set;
}

void setAction(int number, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(number, &action, nullptr);
}

// A child that only stops has not ended.
void handleChildEnds() {
  setAction(SIGCHLD, noteChildEnded, SA_RESTART | SA_NOCLDSTOP);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int pollTimeout(std::optional<std::chrono::milliseconds> timeout) {
  if (!timeout) return -1;
  return static_cast<int>(std::clamp<long long>(timeout->count(), 0, INT_MAX));
}

// Gives the signal the action that the table and the one rule say.
void takeOver(const Disposition& signal, const struct sigaction& found) {
  if (staysIgnored(signal, found.sa_handler == SIG_IGN)) {
    setAction(signal.number, SIG_IGN);
    return;
  }
  switch (signal.taken) {
    case Taken::Noted:
      setAction(signal.number, note);
      break;
    case Taken::Ignored:
      setAction(signal.number, SIG_IGN);
      break;
    case Taken::ChildEnds:
      handleChildEnds();
      break;
    case Taken::LeftAtDefault:
    case Taken::CrashGuarded:
      restoreDefaultAction(signal.number);
      break;
  }
}

}  // namespace

bool openWakePipes() {
  return openOnce(signalled) && openOnce(childEnded);
}

void Handlers::install() {
  for (std::size_t i = 0; i < std::size(dispositions); ++i) {
    const Disposition& signal = dispositions[i];
    if (signal.taken == Taken::CrashGuarded) continue;
    // Made again after the program is continued: the actions found first stay the ones to restore.
    if (!installed_) sigaction(signal.number, nullptr, &found_[i]);
    takeOver(signal, found_[i]);
  }
  // A parent may have left them blocked; the waits take them only as they arrive.
  const sigset_t set = handledSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  installed_ = true;
}

void Handlers::uninstall() {
  for (std::size_t i = 0; i < std::size(dispositions); ++i) {
    const Disposition& signal = dispositions[i];
    // lp may end while the program is suspended: ignored meanwhile, its status would be lost; at
    // its default, its end would wake no wait.
    if (signal.taken == Taken::CrashGuarded || signal.taken == Taken::ChildEnds) continue;
    sigaction(signal.number, &found_[i], nullptr);
  }
  installed_ = false;
}

unsigned take(unsigned which) {
  return arrived.fetch_and(~which) & which;
}

int numberOf(unsigned endingBit) {
  for (const Disposition& signal : dispositions) {
    if (signal.taken == Taken::Noted && signal.bit == endingBit) return signal.number;
  }
  return 0;
}

void restoreDefaultAction(int number) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(number, &byDefault, nullptr);
}

void suspendProcess() {
  restoreDefaultAction(SIGTSTP);
  raise(SIGTSTP);
}

int pollWoken(std::span<pollfd> fds, std::optional<std::chrono::milliseconds> timeout,
              unsigned wakeOn) {
  // A signal noted after this look writes to the pipe, which then ends the poll at once.
  if ((arrived.load() & wakeOn) != 0) {
    errno = EINTR;
    return -1;
  }
  std::vector<pollfd> watched(fds.begin(), fds.end());
  watched.push_back({signalled.read.load(), POLLIN, 0});
  const int ready = ::poll(watched.data(), watched.size(), pollTimeout(timeout));
  const int error = errno;
  const bool woken = ready < 0 || watched.back().revents != 0;
  if (woken) drain(signalled);
  if (ready < 0) {
    errno = error;
    return -1;
  }
  std::copy(watched.begin(), watched.end() - 1, fds.begin());
  const int fdsReady = ready - (watched.back().revents != 0 ? 1 : 0);
  if (fdsReady == 0 && woken) {
    errno = EINTR;
    return -1;
  }
  return fdsReady;
}

int watchChildEnds() {
  if (!openOnce(childEnded)) return -1;
  handleChildEnds();
  return childEnded.read;
}

void drainChildEnds() {
  drain(childEnded);
}

}  // namespace parchmentwardenry::signals
