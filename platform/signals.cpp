#include "platform/signals.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace parchmentwardenry::signals {

namespace {

// The program's one piece of global mutable state: set by the handler, taken by the program.
std::atomic<unsigned> arrived{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

void note(int number) {
  for (const Disposition& signal : dispositions) {
    if (signal.number == number) arrived.fetch_or(signal.bit);
  }
}

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const Disposition& signal : dispositions) {
    if (signal.taken == Taken::noted) sigaddset(&set, signal.number);
  }
  return set;
}

using Handler = void (*)(int);

void setAction(int number, Handler handler) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

// The action the program gives a signal, as the table and the one rule say.
Handler actionFor(const Disposition& signal, const struct sigaction& found) {
  if (staysIgnored(signal, found.sa_handler == SIG_IGN)) return SIG_IGN;
  switch (signal.taken) {
    case Taken::noted:
      return note;
    case Taken::ignored:
      return SIG_IGN;
    case Taken::byDefault:
    case Taken::crashGuarded:
      break;
  }
  return SIG_DFL;
}

}  // namespace

void Handlers::install() {
  for (std::size_t i = 0; i < std::size(dispositions); ++i) {
    const Disposition& signal = dispositions[i];
    if (signal.taken == Taken::crashGuarded) continue;
    // Made again after the program is continued: the actions found first stay the ones to restore.
    if (!installed_) sigaction(signal.number, nullptr, &found_[i]);
    setAction(signal.number, actionFor(signal, found_[i]));
  }
  // A parent may have left them blocked; the waits take them only as they arrive.
  const sigset_t set = handledSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  installed_ = true;
}

void Handlers::uninstall() {
  for (std::size_t i = 0; i < std::size(dispositions); ++i) {
    const Disposition& signal = dispositions[i];
    // lp may end while the program is suspended: ignored meanwhile, its status would be lost.
    if (signal.taken == Taken::crashGuarded || signal.number == SIGCHLD) continue;
    sigaction(signal.number, &found_[i], nullptr);
  }
  installed_ = false;
}

unsigned take(unsigned which) {
  return arrived.fetch_and(~which) & which;
}

int numberOf(unsigned endingBit) {
  for (const Disposition& signal : dispositions) {
    if (signal.taken == Taken::noted && signal.bit == endingBit) return signal.number;
  }
  return 0;
}

void suspendProcess() {
  setAction(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

int pollWoken(pollfd* fds, nfds_t count, std::optional<std::chrono::milliseconds> timeout,
              unsigned wakeOn) {
  const sigset_t set = handledSet();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &set, &previous);
  int result = -1;
  int error = EINTR;
  if ((arrived.load() & wakeOn) == 0) {
    timespec wait{};
    if (timeout) {
      const auto ms = std::max<long long>(timeout->count(), 0);
      wait.tv_sec = static_cast<time_t>(ms / 1000);
      wait.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
    }
    result = ppoll(fds, count, timeout ? &wait : nullptr, &previous);
    error = errno;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return result;
}

}  // namespace parchmentwardenry::signals
